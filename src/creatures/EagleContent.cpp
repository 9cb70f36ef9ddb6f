/*
 * Builds a working eagle on a scene object from a JSON tuning file. Configure switches the object
 * off, adds its components one after another, links them by pointer, fills in the tuning and then
 * restores the object's active state. The small readers before it fetch sections, names, sheets
 * and clips, and give an empty value for whatever the file leaves out, so a partial file still
 * yields an eagle with its defaults. Sheets and sounds that can't be had are gathered in one
 * Missing record on the way and reported together at the end.
 */
#include "creatures/EagleContent.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "archer/ArcherContent.h"
#include "creatures/Eagle.h"
#include "engine/Engine.h"
#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "sheets/BoxAnimator.h"
#include "sheets/SheetLoader.h"

namespace Lyren::EagleContent {

namespace {

namespace AC = ArcherContent;

// Gives a reference, not a copy: either into `j`, which must outlive it, or to one shared empty
// object. Callers can therefore look keys up in the result without checking whether the section
// exists.
const nlohmann::json& Section(const nlohmann::json& j, const char* key) {
    static const nlohmann::json empty = nlohmann::json::object();
    return j.is_object() && j.contains(key) && j[key].is_object() ? j[key] : empty;
}

// An absent key is quietly "", while a value of the wrong type is logged first; callers take "" as
// not set in both cases.
std::string Text(const nlohmann::json& j, const char* key, const std::string& file) {
    if (!j.is_object() || !j.contains(key)) return "";
    if (!j[key].is_string()) {
        eng::LogErrorF("{}: {}: expected a name", file, key);
        return "";
    }
    return j[key].get<std::string>();
}

// What the eagle asked for and didn't get, gathered for one line.
struct Missing {
    std::vector<std::string> sheets, sounds;
};

std::string List(const std::vector<std::string>& names) {
    if (names.empty()) return "all there";
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// The rate is written through `rate` even when the sheet itself can't be loaded, with the value
// already there handed in as the fallback. A null `rate` means that none is read.
const Vanta::Sheet* Sheet(const nlohmann::json& sheets, const char* key, float* rate,
                          const std::string& file, Missing& missing) {
    const nlohmann::json& s = Section(sheets, key);
    if (rate) *rate = AC::Number(s, "rate", *rate, file);
    const std::string path = Text(s, "sheet", file);
    // An unnamed sheet is listed by its key, as in "hurt (not named)"; one that is named but
    // doesn't load is listed by its path.
    if (path.empty()) {
        missing.sheets.push_back(fmt::format("{} (not named)", key));
        return nullptr;
    }
    const Vanta::Sheet* sheet = Vanta::Sheets::Get(path);
    if (!sheet) missing.sheets.push_back(path);
    return sheet;
}

// Unlike a sheet, a sound without a name is not counted as missing; only a name the library has no
// clip for is.
eng::ClipPtr Sound(eng::Engine& e, const std::string& name, Missing& missing) {
    if (name.empty()) return nullptr;
    eng::ClipPtr clip = e.GetModule<eng::AudioLibrary>().Get(name);
    if (!clip) missing.sounds.push_back(name);
    return clip;
}

}  // namespace

Eagle* Configure(eng::Object& o, const std::string& file) {
    eng::Engine& e = o.engine();
    nlohmann::json j = nlohmann::json::object();
    eng::ReadJsonAsset(file, j, "eagle tuning");

    const bool wasActive = o.activeSelf();
    o.SetActive(false);  // every link is made before anything wakes

    const std::string layer = Text(j, "layer", file);
    if (!layer.empty()) {
        // A negative index means the name is unknown, and the object then stays on the layer it
        // had.
        if (int l = e.layers.NameToLayer(layer); l >= 0)
            o.layer = l;
        else
            eng::LogErrorF("{}: layer: no physics layer is named '{}'", file, layer);
    }

    auto* renderer = o.AddComponent<eng::SpriteRenderer>();
    const std::string sorting = Text(j, "sortingLayer", file);
    if (!sorting.empty()) renderer->sortingLayer = sorting;
    renderer->sortingOrder = int(AC::Number(j, "sortingOrder", 0, file));

    // Perched it stays put; in flight it is moved by velocity, untouched by gravity.
    auto* body = o.AddComponent<eng::Rigidbody2D>();
    body->SetBodyType(eng::RigidbodyType2D::Kinematic);
    body->SetGravityScale(0);
    auto* box = o.AddComponent<eng::BoxCollider2D>();
    const nlohmann::json& col = Section(j, "collider");
    // The collider's own size and offset are handed in as the fallbacks.
    box->size = AC::Vector(col, "size", box->size, file);
    box->offset = AC::Vector(col, "offset", box->offset, file);

    auto* source = o.AddComponent<eng::AudioSource>();
    source->outputGroup = "SFX";

    // Before the eagle, so a sheet that ends in a frame is seen as ended in the same frame.
    auto* animator = o.AddComponent<Vanta::BoxAnimator>();
    animator->spriteRenderer = renderer;
    animator->rigidBody = body;

    auto* eagle = o.AddComponent<Eagle>();
    eagle->animator = animator;
    eagle->aSource = source;
    eagle->speed = AC::Number(j, "speed", eagle->speed, file);
    eagle->timeCurve = AC::CurveField(j, "timeCurve", eagle->timeCurve, file);
    eagle->flashCurve = AC::CurveField(j, "flashCurve", eagle->flashCurve, file);

    Missing missing;
    const nlohmann::json& sheets = Section(j, "sheets");
    eagle->s_idle = Sheet(sheets, "idle", &eagle->idleRate, file, missing);
    eagle->s_squawk = Sheet(sheets, "squawk", &eagle->squawkRate, file, missing);
    eagle->s_hurt = Sheet(sheets, "hurt", &eagle->hurtRate, file, missing);
    eagle->s_fly = Sheet(sheets, "fly", &eagle->flyRate, file, missing);
    eagle->s_swoop = Sheet(sheets, "swoop", nullptr, file, missing);

    const nlohmann::json& sounds = Section(j, "sounds");
    eagle->a_squawk = Sound(e, Text(sounds, "squawk", file), missing);
    eagle->a_cry = Sound(e, Text(sounds, "cry", file), missing);
    eagle->a_hit = Sound(e, Text(sounds, "hit", file), missing);
    // `sounds` is an object even when the file has no such section, and indexing a const JSON
    // object needs the key to exist, so the test for it comes first.
    if (sounds.contains("flaps") && sounds["flaps"].is_array()) {
        // A clip that isn't found is left out, so `a_flaps` holds no null entries.
        for (const nlohmann::json& name : sounds["flaps"])
            if (!name.is_string())
                eng::LogErrorF("{}: sounds.flaps: expected names", file);
            else if (eng::ClipPtr c = Sound(e, name.get<std::string>(), missing))
                eagle->a_flaps.push_back(c);
    }

    if (!missing.sheets.empty() || !missing.sounds.empty())
        eng::LogWarningF(
            "{}: the eagle goes on without what isn't there yet (sheets: {}; sounds: {}); it shows "
            "nothing in a state without a sheet and is silent without a sound",
            file, List(missing.sheets), List(missing.sounds));

    o.SetActive(wasActive);
    return eagle;
}

}  // namespace Lyren::EagleContent

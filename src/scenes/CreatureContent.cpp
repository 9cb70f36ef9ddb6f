/*
 * Assembles the caged creature and its cage out of one tuning file, which is read once and shared
 * by both builders. The small readers at the top turn a key into a text, a sheet or a drawn
 * picture, and let a missing entry fall back instead of stopping the scene. Both objects are
 * created switched off, and the builders return the component that the play scene works with.
 */
#include "scenes/CreatureContent.h"

#include <nlohmann/json.hpp>

#include "archer/ArcherContent.h"
#include "creatures/Cage.h"
#include "creatures/Creature.h"
#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "frame/PictureSize.h"
#include "scenes/Content.h"
#include "sound/SoundHub.h"

namespace Lyren::Scenes {

namespace {
const char* kFile = "creatures/creature.json";

// Read on first use and kept for the life of the program, so later edits to the file need a
// restart. A failed read or a file that isn't an object leaves an empty object, and every lookup
// then takes its fallback.
const nlohmann::json& Tuning() {
    static const nlohmann::json j = [] {
        nlohmann::json t = nlohmann::json::object();
        if (!eng::ReadJsonAsset(kFile, t, "creature tuning") || !t.is_object())
            t = nlohmann::json::object();
        return t;
    }();
    return j;
}

// A missing key gives an empty text silently; a value of another type gives the same but is
// logged.
std::string Text(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) return {};
    if (!it->is_string()) {
        eng::LogErrorF("{}: {}: expected a text", kFile, key);
        return {};
    }
    return it->get<std::string>();
}

// An absent key means no picture was asked for and passes quietly. A named sheet that yields no
// frames is logged.
std::vector<eng::SpritePtr> Frames(const nlohmann::json& j, const char* key) {
    std::string path = Text(j, key);
    if (path.empty()) return {};
    auto frames = LoadFrames(path);
    if (frames.empty()) eng::LogErrorF("{}: {}: the picture {} can't be read", kFile, key, path);
    return frames;
}

// The renderer is added even when no frame was found, with a null sprite, so whoever needs the
// picture's size must test the sprite first.
eng::SpriteRenderer* Picture(eng::Object* o, const nlohmann::json& j, const char* key,
                             const std::string& layer, int order) {
    auto frames = Frames(j, key);
    auto* r = o->AddComponent<eng::SpriteRenderer>(frames.empty() ? nullptr : frames.front());
    r->sortingLayer = layer;
    r->sortingOrder = order;
    return r;
}

// The number travels as a float and loses its fraction: 2.9 becomes 2.
int Whole(const nlohmann::json& j, const char* key, int fallback) {
    return int(ArcherContent::Number(j, key, float(fallback), kFile));
}
}  // namespace

Creature* BuildCreature(eng::Engine& e, eng::Object* camera) {
    namespace AC = ArcherContent;
    const nlohmann::json& j = Tuning();
    eng::Object* o = e.CreateObject("Creature");
    o->SetActive(false);
    const std::string layer = eng::ValueOr(j, "layer", "Character", kFile);
    auto* r = Picture(o, j, "idleSprite", layer, Whole(j, "order", 1));
    auto* body = o->AddComponent<eng::Rigidbody2D>();
    body->SetBodyType(eng::RigidbodyType2D::Kinematic);
    body->SetFreezeRotation(true);
    auto* box = o->AddComponent<eng::BoxCollider2D>();
    const nlohmann::json trigger = eng::ValueOr(j, "trigger", nlohmann::json::object(), kFile);
    // With the fallback numbers the box is 0.16 high and centred 0.08 up, so it reaches from the
    // object's origin, 0, to 0.16 above it.
    box->size = AC::Vector(trigger, "size", {0.16f, 0.16f}, kFile);
    box->offset = AC::Vector(trigger, "centre", {0, 0.08f}, kFile);
    box->isTrigger = true;

    auto* c = o->AddComponent<Creature>();
    c->renderer = r;
    c->idleSprite = r->sprite;
    // The first frame is the jump and the last one the fall; a sheet of one frame serves as both.
    auto leap = Frames(j, "leapSprite");
    if (!leap.empty()) {
        c->jumpSprite = leap.front();
        c->fallSprite = leap.back();
    }
    // Each fallback here is the component's own starting value, so a key left out of the file
    // changes nothing.
    c->direction = AC::Vector(j, "direction", c->direction, kFile);
    c->power = AC::Number(j, "power", c->power, kFile);
    c->lifeSpan = AC::Number(j, "lifeSpan", c->lifeSpan, kFile);
    c->idleFrameRate = AC::Number(j, "idleFrameRate", c->idleFrameRate, kFile);
    c->aggressive = eng::ValueOr(j, "aggressive", false, kFile);
    c->curve = AC::CurveField(j, "curve", eng::Curve::Linear(0, 0, 1, 1), kFile);
    if (SoundHub::current) c->successClip = SoundHub::current->Clip(Text(j, "successClip"));

    if (camera) {
        const nlohmann::json shade = eng::ValueOr(j, "shade", nlohmann::json::object(), kFile);
        eng::Object* s = e.CreateObject("Rescue Shade", camera);
        s->localPosition = {0, 0, 1};
        auto* sr = Picture(s, shade, "sprite", eng::ValueOr(shade, "layer", "Foreground", kFile),
                           Whole(shade, "order", 40));
        eng::Rgba colour = eng::Rgba::black();
        if (std::string hex = Text(shade, "colour"); !hex.empty())
            if (!eng::Rgba::FromHex(hex.c_str(), colour))
                eng::LogErrorF("{}: shade: '{}' is not a colour", kFile, hex);
        // Cleared after the colour text is read, so the shade starts unseen whatever that text
        // holds.
        colour.a = 0;
        sr->color = colour;
        // Stretched over the whole view.
        if (sr->sprite) {
            // A view 3.2 wide over a sprite 0.16 wide gives a scale of 20. Each axis has its own
            // factor, so the picture's proportions aren't kept.
            const eng::Vec2 view = ViewSize(), size = sr->sprite->size();
            s->localScale = {view.x / size.x, view.y / size.y, 1};
        }
        c->shade = sr;
    }
    // Its waiting picture and a fresh tween, now that its parts are in place.
    c->Reset();
    return c;
}

// The fallback orders put the creature, at 1, between the cage's back at 0 and its front at 2,
// with the chain behind them all at -1. Changing one of them in the file means checking the
// others, as they share a layer by default.
Cage* BuildCage(eng::Engine& e) {
    const nlohmann::json cage = eng::ValueOr(Tuning(), "cage", nlohmann::json::object(), kFile);
    const std::string layer = eng::ValueOr(cage, "layer", "Character", kFile);
    eng::Object* o = e.CreateObject("Cage");
    o->SetActive(false);
    Picture(o, cage, "back", layer, Whole(cage, "backOrder", 0));
    auto* c = o->AddComponent<Cage>();
    eng::Object* front = e.CreateObject("Cage Front", o);
    c->fgRenderer = Picture(front, cage, "front", layer, Whole(cage, "frontOrder", 2));
    eng::Object* chain = e.CreateObject("Chain", o);
    c->chain = Picture(chain, cage, "chain", layer, Whole(cage, "chainOrder", -1));
    c->chain->drawMode = eng::SpriteRenderer::DrawMode::Tiled;
    if (SoundHub::current) c->a_rattle = SoundHub::current->Clip(Text(cage, "rattle"));
    return c;
}

}  // namespace Lyren::Scenes

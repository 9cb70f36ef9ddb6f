/*
 * Turns a backdrop's JSON file into scenery objects. Registering a template only stores a builder
 * under its name; when that runs, or when the clear colour is asked for, the parsed description
 * comes from a cache that reads the file the first time. The builder makes a root with a
 * Background, hangs the visible parts under it and puts the ambient sounds on the root itself. A
 * picture that can't be found leaves out the part that needs it, not the whole backdrop. The
 * followers are made without a scroller and stay put until one is set.
 */
#include "world/scenery/SceneryContent.h"

#include <algorithm>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/SpriteRenderer.h"
#include "frame/hub/GameSystem.h"
#include "sheets/BoxAnimator.h"
#include "sheets/SheetLoader.h"
#include "world/records/DataLibrary.h"
#include "world/scenery/BackdropWrap.h"
#include "world/scenery/Background.h"
#include "world/scenery/FallingLeaf.h"
#include "world/scenery/LightBeam.h"
#include "world/scenery/LightShine.h"
#include "world/scenery/Mist.h"

namespace Lyren::SceneryContent {

namespace {

using json = nlohmann::json;

// One drawn sprite: its sheet under scenery/, its place relative to the parent, its sorting order
// and its tint.
struct Picture {
    std::string sheet;
    eng::Vec2 at;
    int order = 0;
    eng::Rgba tint = eng::Rgba::white();
};

struct Depth {
    std::string name;
    Picture picture;
    float screenShift = 0;
    bool wrap = false;
    int repeats = 3;  // how many periods the wrapped strip is tall
};

struct MistBand {
    Picture picture;
    float speed = -0.1f;
};

struct Ambient {
    std::string clip;
    float volume = 1;
};

// The parsed file, holding plain data and no engine objects, so one copy can serve every build of
// the same template.
struct Backdrop {
    std::string file;
    // False when the file couldn't be read; Build then makes just a bare root.
    bool readable = false;
    std::string sortingLayer = "Background";
    eng::Rgba clear = eng::Rgba::black();
    float screenShift = 0;
    std::vector<Depth> depths;
    std::optional<Picture> firstScreen;
    std::vector<MistBand> mist;
    struct Leaves {
        std::string sheet;
        int count = 0, order = 0;
        float frameRate = 8;
        eng::Rgba tint = eng::Rgba::white();
    } leaves;
    struct Beams {
        std::string top, bottom;
        eng::Rgba colour = eng::Rgba::white();
        float alpha = 1;
        int order = 0;
        std::vector<eng::Vec2> places;
    } beams;
    std::vector<Picture> shines;
    std::vector<Ambient> ambient;
};

// Readers that report a field of the wrong kind by file and field, and keep the default.
class Reader {
  public:
    explicit Reader(const std::string& file) : file_(file) {}

    // An absent key gives the fallback silently, since fields are optional. A key that is there
    // but can't be converted is logged first.
    template <class T>
    T Get(const json& j, const char* key, T fallback) const {
        if (!j.is_object() || !j.contains(key)) return fallback;
        try {
            return j.at(key).get<T>();
        } catch (const json::exception&) {
            eng::LogErrorF("{}: '{}' is not the kind of value it should be", file_, key);
            return fallback;
        }
    }
    // An absent field gives an empty list and falls through to the fallback without a message; a
    // list of any length but two is reported.
    eng::Vec2 Vector(const json& j, const char* key, eng::Vec2 fallback) const {
        const auto v = Get<std::vector<float>>(j, key, {});
        if (v.size() == 2) return {v[0], v[1]};
        if (j.is_object() && j.contains(key))
            eng::LogErrorF("{}: '{}' should be two numbers", file_, key);
        return fallback;
    }
    // An empty string counts as no colour given.
    eng::Rgba Colour(const json& j, const char* key, eng::Rgba fallback) const {
        const std::string hex = Get<std::string>(j, key, "");
        if (hex.empty()) return fallback;
        eng::Rgba c = fallback;
        if (!eng::Rgba::FromHex(hex.c_str(), c))
            eng::LogErrorF("{}: '{}' is not a colour: '{}'", file_, key, hex);
        return c;
    }
    Picture ReadPicture(const json& j) const {
        Picture p;
        p.sheet = Get<std::string>(j, "sheet", "");
        p.at = Vector(j, "at", {});
        p.order = Get<int>(j, "sortingOrder", 0);
        p.tint = Colour(j, "tint", p.tint);
        return p;
    }
    // Returns a reference into `j`, so `j` must outlive the loop over it. The empty list is static
    // because it too must outlive the call.
    const json& List(const json& j, const char* key) const {
        static const json empty = json::array();
        if (!j.is_object() || !j.contains(key)) return empty;
        if (!j.at(key).is_array()) {
            eng::LogErrorF("{}: '{}' should be a list", file_, key);
            return empty;
        }
        return j.at(key);
    }

  private:
    // A reference, not a copy: the file name must live as long as the reader.
    const std::string& file_;
};

Backdrop Read(const std::string& file) {
    Backdrop b;
    b.file = file;
    json j;
    if (!eng::ReadJsonAsset(file, j, "backdrop")) return b;
    // Set before any field is read, so a bad field costs its own value and doesn't make the
    // backdrop unreadable.
    b.readable = true;
    const Reader r(file);
    b.sortingLayer = r.Get<std::string>(j, "sortingLayer", b.sortingLayer);
    b.clear = r.Colour(j, "clear", b.clear);
    b.screenShift = r.Get<float>(j, "screenShift", b.screenShift);
    for (const json& d : r.List(j, "depths")) {
        Depth depth;
        depth.name = r.Get<std::string>(d, "name", "Depth");
        depth.picture = r.ReadPicture(d);
        // A depth without its own shift takes the backdrop's, which therefore has to be read
        // before the depths.
        depth.screenShift = r.Get<float>(d, "screenShift", b.screenShift);
        depth.wrap = r.Get<bool>(d, "wrap", false);
        // The view's bottom can lie anywhere in the first repeat, so only the repeats above it are
        // sure to cover the view. Three repeats of 3.2 units reach at least 6.4 above the view's
        // bottom; a single one could leave a gap straight away.
        depth.repeats = std::max(2, r.Get<int>(d, "repeats", depth.repeats));
        b.depths.push_back(depth);
    }
    if (j.contains("firstScreen")) b.firstScreen = r.ReadPicture(j["firstScreen"]);
    for (const json& m : r.List(j, "mist"))
        b.mist.push_back({r.ReadPicture(m), r.Get<float>(m, "speed", -0.1f)});
    if (j.contains("leaves")) {
        const json& l = j["leaves"];
        b.leaves.sheet = r.Get<std::string>(l, "sheet", "");
        // A negative count becomes zero leaves.
        b.leaves.count = std::max(0, r.Get<int>(l, "count", 0));
        b.leaves.order = r.Get<int>(l, "sortingOrder", 0);
        b.leaves.frameRate = r.Get<float>(l, "frameRate", b.leaves.frameRate);
        b.leaves.tint = r.Colour(l, "tint", b.leaves.tint);
    }
    if (j.contains("beams")) {
        const json& l = j["beams"];
        b.beams.top = r.Get<std::string>(l, "top", "");
        b.beams.bottom = r.Get<std::string>(l, "bottom", "");
        b.beams.colour = r.Colour(l, "colour", b.beams.colour);
        b.beams.alpha = r.Get<float>(l, "alpha", 1);
        b.beams.order = r.Get<int>(l, "sortingOrder", 0);
        for (const json& p : r.List(l, "places")) {
            const auto v =
                p.is_array() && p.size() == 2 ? p.get<std::vector<float>>() : std::vector<float>{};
            if (v.size() == 2)
                b.beams.places.push_back({v[0], v[1]});
            else
                eng::LogErrorF("{}: a place of the beams should be two numbers", file);
        }
    }
    for (const json& s : r.List(j, "shines")) b.shines.push_back(r.ReadPicture(s));
    for (const json& a : r.List(j, "ambient"))
        b.ambient.push_back({r.Get<std::string>(a, "clip", ""), r.Get<float>(a, "volume", 1)});
    return b;
}

// Null means the part is left out: silently when no picture was named, with a message when it was
// named but not found. A sheet that is returned has at least one sprite, which lets callers use
// its front without checking.
const Vanta::Sheet* SheetOf(const Backdrop& b, const std::string& path) {
    if (path.empty()) return nullptr;
    const Vanta::Sheet* s = Vanta::Sheets::Get("scenery/" + path);
    if (!s || s->spriteList.empty()) {
        eng::LogErrorF("{}: the picture '{}' is missing; that part is left out", b.file, path);
        return nullptr;
    }
    return s;
}

// Shows the sheet's first sprite on the backdrop's sorting layer; all parts share that layer, and
// `order` arranges them within it.
eng::SpriteRenderer* Draw(eng::Object* o, const Backdrop& b, const Vanta::Sheet* sheet, int order,
                          eng::Rgba tint) {
    auto* r = o->AddComponent<eng::SpriteRenderer>(sheet ? sheet->spriteList.front() : nullptr);
    r->sortingLayer = b.sortingLayer;
    r->sortingOrder = order;
    r->color = tint;
    return r;
}

eng::Object* Place(eng::Engine& e, const std::string& name, eng::Object* parent, eng::Vec2 at) {
    eng::Object* o = e.CreateObject(name, parent);
    o->localPosition = {at.x, at.y, 0};
    return o;
}

// A depth gets its own follower so that it can move at its own rate. A wrapped one also needs a
// child for its picture, because the follower sets this object's position each frame and would
// undo an offset applied here.
void BuildDepth(eng::Engine& e, eng::Object* root, const Backdrop& b, const Depth& d) {
    const Vanta::Sheet* sheet = SheetOf(b, d.picture.sheet);
    if (!sheet) return;
    eng::Object* o = Place(e, d.name, root, d.picture.at);
    auto* follow = o->AddComponent<Background>();
    follow->screenShift = d.screenShift;
    if (!d.wrap) {
        Draw(o, b, sheet, d.picture.order, d.picture.tint);
        return;
    }
    eng::Object* strip = e.CreateObject("Picture", o);
    auto* r = Draw(strip, b, sheet, d.picture.order, d.picture.tint);
    const eng::Vec2 size = sheet->spriteList.front()->size();
    r->drawMode = eng::SpriteRenderer::DrawMode::Tiled;
    // A sprite 3.2 units tall with 3 repeats gives a strip 9.6 tall.
    r->size = {size.x, size.y * float(d.repeats)};
    // After the follower on the same object, so it wraps where the depth is this frame.
    auto* wrap = o->AddComponent<BackdropWrap>();
    // The wrap looks up the scroller through the follower, so setting it there serves both.
    wrap->background = follow;
    wrap->picture = strip;
    // The period must equal the sprite's height, or each move of the strip would make the pattern
    // jump.
    wrap->period = size.y;
}

// The leaves are built alike; FallingLeaf gives each its own frame, delay and drift when it
// starts.
void BuildLeaves(eng::Engine& e, eng::Object* root, const Backdrop& b) {
    const Vanta::Sheet* sheet = SheetOf(b, b.leaves.sheet);
    if (!sheet) return;
    for (int i = 0; i < b.leaves.count; ++i) {
        eng::Object* o = e.CreateObject("Falling Leaf", root);
        // Off while it is put together, so the animator wakes with its renderer linked.
        o->SetActive(false);
        auto* anim = o->AddComponent<Vanta::BoxAnimator>();
        anim->spriteRenderer = Draw(o, b, sheet, b.leaves.order, b.leaves.tint);
        anim->mySheet = sheet;
        anim->frameRate = b.leaves.frameRate;
        anim->looping = true;
        anim->playing = true;
        o->AddComponent<FallingLeaf>()->animator = anim;
        o->SetActive(true);
    }
}

// A beam needs both halves, so one missing sheet leaves out the whole group.
void BuildBeams(eng::Engine& e, eng::Object* root, const Backdrop& b) {
    if (b.beams.places.empty()) return;
    const Vanta::Sheet* top = SheetOf(b, b.beams.top);
    const Vanta::Sheet* bottom = SheetOf(b, b.beams.bottom);
    if (!top || !bottom) return;
    eng::Object* group = e.CreateObject("Light Beams", root);
    auto* wrapper = group->AddComponent<LightBeamWrapper>();
    // The beams multiply their own alpha by this one, so changing it fades the group together.
    wrapper->alpha = b.beams.alpha;
    for (eng::Vec2 at : b.beams.places) {
        eng::Object* o = Place(e, "Light Beam", group, at);
        auto* beam = o->AddComponent<LightBeam>();
        // The authored colour is only a starting point: LightBeam reads it back from the top part
        // and shifts its hue.
        beam->top = Draw(e.CreateObject("Top", o), b, top, b.beams.order, b.beams.colour);
        beam->bottom = Draw(e.CreateObject("Bottom", o), b, bottom, b.beams.order, b.beams.colour);
        beam->wrapper = wrapper;
    }
}

// Returns a root with a Background even for an unreadable file, so the caller still has an object
// to place and a follower to set up.
eng::Object* Build(eng::Engine& e, eng::Object* parent, const std::string& name,
                   const Backdrop& b) {
    eng::Object* root = e.CreateObject(name, parent);
    auto* bg = root->AddComponent<Background>();
    if (!b.readable) return root;
    bg->screenShift = b.screenShift;
    for (const Depth& d : b.depths) BuildDepth(e, root, b, d);
    if (b.firstScreen)
        if (const Vanta::Sheet* s = SheetOf(b, b.firstScreen->sheet)) {
            eng::Object* o = Place(e, "First Screen", root, b.firstScreen->at);
            Draw(o, b, s, b.firstScreen->order, b.firstScreen->tint);
            // The root's follower switches this object on and off as the climb leaves the starting
            // place and returns to it.
            bg->firstScreen = o;
        }
    for (const MistBand& m : b.mist)
        if (const Vanta::Sheet* s = SheetOf(b, m.picture.sheet)) {
            eng::Object* o = Place(e, "Mist", root, m.picture.at);
            auto* mist = o->AddComponent<Mist>();
            mist->renderer = Draw(o, b, s, m.picture.order, m.picture.tint);
            mist->speed = m.speed;
        }
    BuildBeams(e, root, b);
    for (const Picture& p : b.shines)
        if (const Vanta::Sheet* s = SheetOf(b, p.sheet)) {
            eng::Object* o = Place(e, "Light Shine", root, p.at);
            Draw(o, b, s, p.order, p.tint);
            // With no `light` set, the shine turns the object it sits on.
            o->AddComponent<LightShine>();
        }
    BuildLeaves(e, root, b);
    for (const Ambient& a : b.ambient) {
        eng::ClipPtr clip = e.GetModule<eng::AudioLibrary>().Get(a.clip);
        // An unknown clip is skipped, and the other sounds still play.
        if (!clip) continue;
        auto* src = root->AddComponent<eng::AudioSource>();
        src->clip = clip;
        src->volume = a.volume;
        src->loop = true;
        src->playOnAwake = true;
        src->outputGroup = "SFX";
        // Listed on the root's Background so that its Mute and Unmute reach every ambient sound.
        bg->audioSources.push_back(src);
    }
    return root;
}

// Lives until the program ends and nothing here clears it, so edits to a file that has already
// been read don't show until a restart.
std::map<std::string, std::shared_ptr<const Backdrop>>& Cache() {
    static std::map<std::string, std::shared_ptr<const Backdrop>> c;
    return c;
}

// Failed reads are cached as well, so a missing file is tried once and later calls get the same
// default backdrop.
std::shared_ptr<const Backdrop> Get(const std::string& templateName) {
    auto& c = Cache();
    auto it = c.find(templateName);
    if (it != c.end()) return it->second;
    auto b = std::make_shared<const Backdrop>(Read(FileOf(templateName)));
    c[templateName] = b;
    return b;
}

}  // namespace

// Spaces become underscores: "Old Forest" is read from "scenery/Old_Forest.json". Names that
// differ only in that way share a file.
std::string FileOf(const std::string& templateName) {
    std::string file = templateName;
    std::replace(file.begin(), file.end(), ' ', '_');
    return "scenery/" + file + ".json";
}

void RegisterTemplate(eng::Engine& e, const std::string& templateName) {
    // The name is captured by value because the builder runs after this call has returned.
    // Registering reads no file.
    e.RegisterTemplate(templateName, [templateName](eng::Engine& en, eng::Object* parent) {
        return Build(en, parent, templateName, *Get(templateName));
    });
}

void RegisterTemplates(eng::Engine& e) {
    // Needs the game system and its library to be in place already; without them nothing is
    // registered.
    const DataLibrary* lib = GameSystem::system ? GameSystem::system->library : nullptr;
    if (!lib) return;
    for (const Environment& env : lib->environments)
        if (!env.background.empty()) RegisterTemplate(e, env.background);
}

// Black when there is no environment or it names no backdrop, and also when the file is unreadable
// or gives no colour. This may be the call that first reads the file, before any backdrop is
// built.
eng::Rgba ClearColour(const Environment* environment) {
    if (!environment || environment->background.empty()) return eng::Rgba::black();
    return Get(environment->background)->clear;
}

}  // namespace Lyren::SceneryContent

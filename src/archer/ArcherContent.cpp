#include "archer/ArcherContent.h"

#include <cmath>

#include "archer/Archer.h"
#include "archer/ArcherProps.h"
#include "archer/Bow.h"
#include "archer/DyeHandler.h"
#include "archer/Guide.h"
#include "archer/LyrenAppearanceSwitcher.h"
#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "sheets/BoxAnimator.h"
#include "sheets/SheetLoader.h"
#include "sound/SoundHub.h"

namespace Lyren::ArcherContent {

// A missing or damaged file leaves `out` an empty object, so every value keeps its default.
bool ReadJson(const std::string& path, nlohmann::json& out) {
    out = nlohmann::json::object();
    return eng::ReadJsonAsset(path, out, "archer tuning");
}

float Number(const nlohmann::json& j, const char* key, float fallback, const std::string& file) {
    if (!j.is_object() || !j.contains(key)) return fallback;
    const nlohmann::json& v = j[key];
    if (!v.is_number() || !std::isfinite(v.get<double>())) {
        eng::LogErrorF("{}: {}: expected a number", file, key);
        return fallback;
    }
    return v.get<float>();
}

eng::Vec2 Vector(const nlohmann::json& j, const char* key, eng::Vec2 fallback,
                 const std::string& file) {
    if (!j.is_object() || !j.contains(key)) return fallback;
    const nlohmann::json& v = j[key];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        eng::LogErrorF("{}: {}: expected [x, y]", file, key);
        return fallback;
    }
    return {v[0].get<float>(), v[1].get<float>()};
}

eng::Curve CurveField(const nlohmann::json& j, const char* key, const eng::Curve& fallback,
                      const std::string& file) {
    if (!j.is_object() || !j.contains(key)) return fallback;
    eng::Curve c;
    std::string error;
    if (!eng::Curve::FromJson(j[key], c, error)) {
        eng::LogErrorF("{}: {}: {}", file, key, error);
        return fallback;
    }
    return c;
}

namespace {

std::string Text(const nlohmann::json& j, const char* key, const std::string& fallback,
                 const std::string& file) {
    if (!j.is_object() || !j.contains(key)) return fallback;
    if (!j[key].is_string()) {
        eng::LogErrorF("{}: {}: expected a name", file, key);
        return fallback;
    }
    return j[key].get<std::string>();
}

const nlohmann::json& Section(const nlohmann::json& j, const char* key) {
    static const nlohmann::json empty = nlohmann::json::object();
    return j.is_object() && j.contains(key) && j[key].is_object() ? j[key] : empty;
}

eng::SpritePtr FirstSprite(const std::string& sheet) {
    const Vanta::Sheet* s = Vanta::Sheets::Get(sheet);
    return s && !s->spriteList.empty() ? s->spriteList.front() : nullptr;
}

eng::ClipPtr Sound(const std::string& name) {
    return SoundHub::current && !name.empty() ? SoundHub::current->Clip(name) : nullptr;
}

eng::SpriteRenderer* Graphic(eng::Engine& e, const char* name, eng::Object* parent,
                             const std::string& sheet, int order) {
    eng::Object* o = e.CreateObject(name, parent);
    auto* r = o->AddComponent<eng::SpriteRenderer>(FirstSprite(sheet));
    r->sortingLayer = "Character";
    r->sortingOrder = order;
    return r;
}

}  // namespace

void ApplyArcherTuning(Archer::Tuning& t, const nlohmann::json& j, const std::string& file) {
    t.maxPull = Number(j, "maxPull", t.maxPull, file);
    if (!(t.maxPull > 0)) {
        eng::LogErrorF("{}: maxPull must be above 0; using 1", file);
        t.maxPull = 1;
    }
    t.pullMinThreshold = Number(j, "pullMinThreshold", t.pullMinThreshold, file);
    t.leanScale = Number(j, "leanScale", t.leanScale, file);
    t.facingMargin = Number(j, "facingMargin", t.facingMargin, file);
    t.drawSteps = int(Number(j, "drawSteps", float(t.drawSteps), file));
    const nlohmann::json& thud = Section(j, "landThud");
    t.thudHeights = Vector(thud, "heights", t.thudHeights, file);
    t.thudVolumes = Vector(thud, "volumes", t.thudVolumes, file);
    t.curve = CurveField(j, "lean", t.curve, file);
    t.gravity = CurveField(j, "gravity", t.gravity, file);
    t.screenSize = Vector(j, "screenSize", t.screenSize, file);
}

void ApplyBowTuning(Bow& b, const nlohmann::json& j, const std::string& file) {
    b.SetOffset(Vector(j, "offset", b.offset, file));
    b.slide = Number(j, "slide", b.slide, file);
    b.narrowing = Number(j, "narrowing", b.narrowing, file);
    b.stretching = Number(j, "stretching", b.stretching, file);
    b.restSplay = Number(j, "restSplay", b.restSplay, file);
    b.drawnSplay = Number(j, "drawnSplay", b.drawnSplay, file);
}

void ApplyGuideTuning(Guide& g, const nlohmann::json& j, const std::string& file) {
    g.baseAlpha = Number(j, "baseAlpha", g.baseAlpha, file);
    g.pullAlpha = Number(j, "pullAlpha", g.pullAlpha, file);
}

eng::Object* BuildArcher(eng::Engine& e, eng::Object* parent) {
    const std::string archerFile = "archer/archer.json", bowFile = "archer/bow.json";
    nlohmann::json tuning, bowTuning;
    ReadJson(archerFile, tuning);
    ReadJson(bowFile, bowTuning);
    ArcherProps props = ArcherProps::Load();

    eng::Object* root = e.CreateObject("Lyren", parent);
    root->SetActive(false);  // every link is set before anything wakes
    root->tag = "Player";
    if (int layer = e.layers.NameToLayer("Player"); layer >= 0) root->layer = layer;

    auto* body = root->AddComponent<eng::Rigidbody2D>();
    // The flight is replayed, not simulated: the body only carries the mass bounces are planned
    // with.
    body->SetBodyType(eng::RigidbodyType2D::Kinematic);
    // Moved only in the physics steps, she is drawn between them (smooth at any frame rate).
    body->SetInterpolation(eng::RigidbodyInterpolation2D::Interpolate);
    body->SetMass(Number(tuning, "mass", 1, archerFile));
    auto* box = root->AddComponent<eng::BoxCollider2D>();
    const nlohmann::json& col = Section(tuning, "collider");
    box->size = Vector(col, "size", {0.1f, 0.2f}, archerFile);
    box->offset = Vector(col, "offset", {0, 0.1f}, archerFile);
    box->isTrigger = true;
    box->material = props.material;

    eng::Object* spriteObj = e.CreateObject("Sprite", root);
    if (root->layer) spriteObj->layer = root->layer;
    auto* sprite = spriteObj->AddComponent<eng::SpriteRenderer>();
    sprite->sortingLayer = "Character";
    auto* animator = spriteObj->AddComponent<Vanta::BoxAnimator>();
    animator->spriteRenderer = sprite;
    // The cloak is painted in the palette keys of her material; the dye recolours them.
    auto* cloak = spriteObj->AddComponent<DyeHandler>();
    cloak->material = eng::Material::Load(eng::Paths::Asset(
        Text(tuning, "cloakMaterial", "sheets/archer/lyren_material.json", archerFile)));
    cloak->LoadDyes(Text(tuning, "dyes", "archer/dyes.json", archerFile));
    cloak->current = cloak->red;
    const nlohmann::json& sheets = Section(tuning, "sheets");
    auto sheet = [&](const char* key, const char* fallback) {
        return Vanta::Sheets::Get(Text(sheets, key, fallback, archerFile));
    };

    eng::Object* bowObj = e.CreateObject("Bow", root);
    auto* bow = bowObj->AddComponent<Bow>();
    ApplyBowTuning(*bow, bowTuning, bowFile);
    bowObj->localPosition = {bow->offset.x, bow->offset.y, 0};
    const nlohmann::json& bowSheets = Section(bowTuning, "sheets");
    std::string stringSheet = Text(bowSheets, "string", "archer/string", bowFile);
    bow->bow =
        Graphic(e, "Limb", bowObj, Text(bowSheets, "limb", "archer/bow", bowFile), 2)->object;
    bow->arrowHead = Graphic(e, "Arrow Head", bowObj,
                             Text(bowSheets, "arrowHead", "archer/arrowhead", bowFile), 3)
                         ->object;
    bow->guideLeft = Graphic(e, "String Left", bowObj, stringSheet, 1)->object;
    bow->guideRight = Graphic(e, "String Right", bowObj, stringSheet, 1)->object;
    eng::Vec2 head = Vector(bowTuning, "arrowHead", {0, 0.01f}, bowFile);
    // The left guide turns clockwise at rest, so hanging from the right-hand tip it reaches in
    // toward the nock; the right guide mirrors it.
    eng::Vec2 left = Vector(bowTuning, "guideLeft", {0.06f, -0.02f}, bowFile);
    eng::Vec2 right = Vector(bowTuning, "guideRight", {-0.06f, -0.02f}, bowFile);
    bow->arrowHead->localPosition = {head.x, head.y, 0};
    bow->guideLeft->localPosition = {left.x, left.y, 0};
    bow->guideRight->localPosition = {right.x, right.y, 0};

    // Added last: its per-frame aiming sprite must come after the animator's.
    auto* archer = root->AddComponent<Archer>();
    archer->body = body;
    archer->collider = box;
    archer->cloakDye = cloak;
    archer->bow = bow;
    archer->animator = animator;
    archer->renderer = sprite;
    archer->tuning.minSpeed = props.minSpeed;
    archer->tuning.maxSpeed = props.maxSpeed;
    ApplyArcherTuning(archer->tuning, tuning, archerFile);
    archer->s_jump = sheet("jump", "archer/flight");
    archer->s_land = sheet("land", "archer/landing");
    archer->s_idle = sheet("idle", "archer/idle");
    archer->s_pull = sheet("pull", "archer/aiming");
    const nlohmann::json& sounds = Section(tuning, "sounds");
    archer->a_bow = Sound(Text(sounds, "bow", "bow_release", archerFile));
    archer->a_arrow = Sound(Text(sounds, "arrow", "", archerFile));
    archer->a_nudge = Sound(Text(sounds, "nudge", "wall_touch", archerFile));
    archer->a_draw = Sound(Text(sounds, "draw", "bow_draw", archerFile));
    archer->a_fullDraw = Sound(Text(sounds, "fullDraw", "bow_full_draw", archerFile));
    archer->a_land = Sound(Text(sounds, "land", "land_thud", archerFile));

    animator->mySheet = archer->s_idle;
    animator->looping = true;
    animator->playing = archer->s_idle != nullptr;
    root->SetActive(true);
    return root;
}

LyrenAppearanceSwitcher* BuildAppearanceSwitcher(eng::Engine& e, eng::Object* parent) {
    const std::string file = "archer/looks.json", bowFile = "archer/bow.json";
    nlohmann::json looks, bowTuning;
    ReadJson(file, looks);
    ReadJson(bowFile, bowTuning);
    auto* s = e.CreateObject("Looks", parent)->AddComponent<LyrenAppearanceSwitcher>();
    struct Look {
        const Vanta::Sheet** idle;
        const Vanta::Sheet** jump;
        const Vanta::Sheet** land;
        const Vanta::Sheet** pull;
        eng::MaterialPtr* material;
    };
    auto read = [&](const char* name, Look look) {
        const nlohmann::json& j = Section(looks, name);
        if (!looks.contains(name)) eng::LogErrorF("{}: {}: the look is missing", file, name);
        auto sheet = [&](const char* key, const Vanta::Sheet** out) {
            std::string path = Text(j, key, "", file);
            if (path.empty())
                eng::LogErrorF("{}: {}: {}: expected a sheet", file, name, key);
            else
                *out = Vanta::Sheets::Get(path);
        };
        sheet("idle", look.idle);
        sheet("jump", look.jump);
        sheet("land", look.land);
        sheet("pull", look.pull);
        std::string material = Text(j, "material", "", file);
        if (!material.empty()) *look.material = eng::Material::Load(eng::Paths::Asset(material));
    };
    read("lyren", {&s->lyrenIdle, &s->lyrenJump, &s->lyrenLand, &s->lyrenPull, &s->lyrenMaterial});
    read("bram", {&s->bramIdle, &s->bramJump, &s->bramLand, &s->bramPull, &s->bramMaterial});
    s->bowOffset = Vector(Section(looks, "bram"), "bowOffset", s->bowOffset, file);
    s->lyrenBowOffset = Vector(bowTuning, "offset", s->lyrenBowOffset, bowFile);
    return s;
}

eng::Object* BuildGuide(eng::Engine& e, eng::Object* parent) {
    const std::string file = "archer/guide.json";
    nlohmann::json tuning;
    ReadJson(file, tuning);
    eng::Object* root = e.CreateObject("Guide", parent);
    root->SetActive(false);
    auto* guide = root->AddComponent<Guide>();
    ApplyGuideTuning(*guide, tuning, file);
    eng::Object* wrapper = e.CreateObject("Wrapper", root);
    guide->wrapper = wrapper;
    const nlohmann::json& sheets = Section(tuning, "sheets");
    guide->downGraphic =
        Graphic(e, "Down", wrapper, Text(sheets, "down", "archer/guide_down", file), 0);
    guide->downGraphic->sortingLayer = "Foreground";
    guide->downGraphic->color = {1, 1, 1, guide->baseAlpha + guide->pullAlpha};
    root->SetActive(true);
    return root;
}

}  // namespace Lyren::ArcherContent

/*
 * Builds two independent teaching aids from one JSON file, giving each picture, place and size a
 * default in case the file leaves it out. BuildTutorials calls BuildGuidedJump, then assembles the
 * merchant's part and returns both pointers together. In each part a controlling component sits on
 * the root object, while its children carry the pictures and a trigger box, whose component points
 * back to the controller. The guided jump hangs from the hub's camera and ends up active; the
 * merchant's root stays active with its children switched off. The hub's camera and sequence
 * player are read during the build, so they must be set before it.
 */
#include "scenes/Tutorials.h"

#include <nlohmann/json.hpp>
#include <string>

#include "archer/ArcherContent.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "frame/hub/GameEngine.h"
#include "sheets/SheetLoader.h"
#include "story/SequenceLibrary.h"
#include "story/tutorials/RavenTutorial.h"
#include "story/tutorials/Tutorial.h"

namespace Lyren::Scenes {

namespace {
const char* kFile = "generation/tutorials.json";
// In front of the pointer capture (-5) and the merchant's own tap area (-6).
constexpr float kTapDepth = -7;

// A missing key quietly gives the fallback, while a value of the wrong type is logged first. The
// key has to be checked before j[key], because operator[] on a const json has no defined result
// for an absent key.
std::string Name(const nlohmann::json& j, const char* key, const std::string& fallback) {
    if (!j.is_object() || !j.contains(key)) return fallback;
    if (!j[key].is_string()) {
        eng::LogErrorF("{}: {}: expected a name", kFile, key);
        return fallback;
    }
    return j[key].get<std::string>();
}

// A missing or empty sheet still yields a renderer, only without a sprite, so callers can set its
// colour without a null check.
eng::SpriteRenderer* Picture(eng::Object* o, const std::string& sheet, const char* layer,
                             int order) {
    const Vanta::Sheet* s = Vanta::Sheets::Get(sheet);
    auto* r = o->AddComponent<eng::SpriteRenderer>(
        s && !s->spriteList.empty() ? s->spriteList.front() : nullptr);
    r->sortingLayer = layer;
    r->sortingOrder = order;
    return r;
}

// Passes a press on the button's object to the Tutorial, which sits on the parent; without a
// tutorial the press does nothing.
class TutorialButton : public eng::Component {
  public:
    Tutorial* tutorial = nullptr;
    void OnPointerDown(const eng::PointerData&) override {
        if (tutorial) tutorial->HitTutorialButton();
    }
};
}  // namespace

Tutorial* BuildGuidedJump(eng::Engine& e, GameEngine& hub, Automation* automation) {
    using ArcherContent::Vector;
    // Starts as an object because value() throws on other JSON types.
    nlohmann::json j = nlohmann::json::object();
    ArcherContent::ReadJson(kFile, j);
    const nlohmann::json g = j.value("guidedJump", nlohmann::json::object());
    eng::Object* camObj = hub.cam ? hub.cam->object : nullptr;
    const float camZ = camObj ? camObj->localPosition.z : 0;

    // The guided jump rides with the camera: its backdrop covers the view, its button a corner.
    eng::Object* root = e.CreateObject("Guided Jump", camObj);
    // Cancels the camera's depth: with the camera at z = -10 the root sits at local 10, and the
    // button ends at -10 + 10 - 7 = -7, comparable with the depths listed at kTapDepth.
    root->localPosition = {0, 0, -camZ};
    // Off during assembly, and on again once the tutorial's fields and the button's pointer are
    // filled in.
    root->SetActive(false);
    eng::Object* shade = e.CreateObject("Backdrop", root);
    auto* backdrop = Picture(shade, Name(g, "backdrop", "creatures/shade"), "UI", 0);
    eng::Object* button = e.CreateObject("Tutorial Button", root);
    eng::Vec2 at = Vector(g, "button", {-0.75f, 1.45f}, kFile);
    button->localPosition = {at.x, at.y, kTapDepth};
    Picture(button, Name(g, "buttonSheet", "ui/cursor_hover"), "UI", 1);
    auto* box = button->AddComponent<eng::BoxCollider2D>();
    box->size = Vector(g, "buttonSize", {0.24f, 0.24f}, kFile);
    box->isTrigger = true;
    auto* t = root->AddComponent<Tutorial>();
    t->automation = automation;
    t->player = hub.sequencePlayer;
    t->background = backdrop;
    t->sequence = e.GetModule<SequenceLibrary>().Get(Name(g, "sequence", "guided_jump"));
    button->AddComponent<TutorialButton>()->tutorial = t;
    root->SetActive(true);
    return t;
}

TutorialParts BuildTutorials(eng::Engine& e, GameEngine& hub, Automation* automation) {
    using ArcherContent::Number;
    using ArcherContent::Vector;
    nlohmann::json j = nlohmann::json::object();
    ArcherContent::ReadJson(kFile, j);
    const nlohmann::json m = j.value("merchant", nlohmann::json::object());
    TutorialParts parts;
    parts.guidedJump = BuildGuidedJump(e, hub, automation);

    // The merchant's first meeting: a hand pointing at it over a darkened view.
    eng::Object* raven = e.CreateObject("Merchant Tutorial");
    auto* r = raven->AddComponent<RavenTutorial>();
    eng::Object* hand = e.CreateObject("Pointing Hand", raven);
    Picture(hand, Name(m, "hand", "ui/cursor_hover"), "UI", 2);
    eng::Object* dark = e.CreateObject("Merchant Backdrop", raven);
    auto* darkSprite = Picture(dark, Name(m, "backdrop", "creatures/shade"), "UI", 0);
    // The opacity goes into alpha only, leaving the picture's own colours unchanged.
    darkSprite->color = eng::Rgba(1, 1, 1, Number(m, "backdropOpacity", 0.6f, kFile));
    eng::Object* tap = e.CreateObject("Merchant Tap", raven);
    tap->localPosition = {0, 0, kTapDepth};
    auto* tapBox = tap->AddComponent<eng::BoxCollider2D>();
    // The same box as a tap on the merchant itself: about its body, above its feet.
    const nlohmann::json tapJson = m.value("tap", nlohmann::json::object());
    // With the defaults the box reaches from 0.12 - 0.17 = -0.05 to 0.12 + 0.17 = 0.29 in height,
    // and 0.15 to either side.
    tapBox->size = Vector(tapJson, "size", {0.3f, 0.34f}, kFile);
    tapBox->offset = Vector(tapJson, "centre", {0, 0.12f}, kFile);
    tapBox->isTrigger = true;
    tap->AddComponent<RavenTutorialTapArea>()->tutorial = r;
    r->hint = hand;
    r->background = dark;
    r->tapArea = tap;
    // The component's own values serve as fallbacks here, so an absent setting leaves its built-in
    // timing in force.
    r->pointCurve = ArcherContent::CurveField(m, "point", r->pointCurve, kFile);
    r->pointSeconds = Number(m, "pointSeconds", r->pointSeconds, kFile);
    // Must follow the creation of every child, since one added later would stay visible. The root
    // is left on so that the component on it stays active.
    for (eng::Object* c : raven->children()) c->SetActive(false);
    parts.merchant = r;
    return parts;
}

}  // namespace Lyren::Scenes

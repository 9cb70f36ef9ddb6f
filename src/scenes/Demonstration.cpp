/*
 * Assembles the jump demonstration under one root object: the search that finds jumps, the hand
 * that is drawn, and the automation that drives both. Two tuning files are read first, and their
 * values replace the components' defaults where given. The hub's archer, input and scroller are
 * copied during the call, so they must be filled in beforehand.
 */
#include "scenes/Demonstration.h"

#include <nlohmann/json.hpp>
#include <string>

#include "archer/Archer.h"
#include "archer/ArcherContent.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "frame/hub/GameEngine.h"
#include "generation/TrajectoryMapper.h"
#include "generation/demo/Automation.h"
#include "sheets/BoxAnimator.h"
#include "sheets/SheetLoader.h"

namespace Lyren::Scenes {

namespace {
const char* kFile = "generation/demonstration.json";
const char* kSearchFile = "generation/search.json";

// Anything that isn't an object, or lacks the key, gives the fallback quietly; a value of the
// wrong type is logged first.
std::string Name(const nlohmann::json& j, const char* key, const std::string& fallback) {
    if (!j.is_object() || !j.contains(key)) return fallback;
    if (!j[key].is_string()) {
        eng::LogErrorF("{}: {}: expected a name", kFile, key);
        return fallback;
    }
    return j[key].get<std::string>();
}
}  // namespace

Automation* BuildAutomation(eng::Engine& e, GameEngine& hub) {
    using ArcherContent::CurveField;
    using ArcherContent::Number;
    nlohmann::json j = nlohmann::json::object(), search = nlohmann::json::object();
    ArcherContent::ReadJson(kFile, j);
    ArcherContent::ReadJson(kSearchFile, search);

    eng::Object* root = e.CreateObject("Automation");
    // The root stays off while its parts are made and linked, and is switched on as the last step,
    // when no pointer or tuned value is still to come.
    root->SetActive(false);
    auto* mapper = root->AddComponent<TrajectoryMapper>();
    mapper->archer = hub.archer;
    // The count goes through a float and is cut back to a whole number, with the mapper's own
    // value as the fallback.
    mapper->testsPerFrame =
        int(Number(search, "testsPerFrame", float(mapper->testsPerFrame), kSearchFile));
    mapper->totalAllowedFrames =
        int(Number(search, "totalAllowedFrames", float(mapper->totalAllowedFrames), kSearchFile));

    eng::Object* hand = e.CreateObject("Cursor", root);
    auto* sprite = hand->AddComponent<eng::SpriteRenderer>();
    sprite->sortingLayer = Name(j, "sortingLayer", "UI");
    sprite->color = eng::Rgba(1, 1, 1, 0);  // unseen until a jump is shown
    auto* animator = hand->AddComponent<Vanta::BoxAnimator>();
    animator->spriteRenderer = sprite;

    auto* a = root->AddComponent<Automation>();
    a->mapper = mapper;
    a->input = hub.input;
    a->scroller = hub.scroller;
    a->cursor = animator;
    a->renderer = sprite;
    // Should this entry be something other than an object, Name still copes and gives the two
    // fallback sheets.
    const nlohmann::json sheets = j.value("sheets", nlohmann::json::object());
    a->cursorHover = Vanta::Sheets::Get(Name(sheets, "hover", "ui/cursor_hover"));
    a->cursorDown = Vanta::Sheets::Get(Name(sheets, "down", "ui/cursor_down"));
    // The hand starts on the hover sheet, so the animator has one before the first jump is shown.
    animator->mySheet = a->cursorHover;
    a->hoverCurve = CurveField(j, "hoverCurve", a->hoverCurve, kFile);
    a->dragCurve = CurveField(j, "dragCurve", a->dragCurve, kFile);
    a->releaseCurve = CurveField(j, "releaseCurve", a->releaseCurve, kFile);
    a->hoverSeconds = Number(j, "hoverSeconds", a->hoverSeconds, kFile);
    a->dragSeconds = Number(j, "dragSeconds", a->dragSeconds, kFile);
    a->releaseSeconds = Number(j, "releaseSeconds", a->releaseSeconds, kFile);
    a->hoverSpread = Number(j, "hoverSpread", a->hoverSpread, kFile);
    a->followThrough = Number(j, "followThrough", a->followThrough, kFile);
    a->pressRate = Number(j, "pressRate", a->pressRate, kFile);
    root->SetActive(true);
    return a;
}

}  // namespace Lyren::Scenes

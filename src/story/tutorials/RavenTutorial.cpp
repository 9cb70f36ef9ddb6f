/*
 * Stages the merchant on one screen of the first world and moves a hint to and from it. Each frame
 * Update places the hint, then CheckTutorialSpawn either puts the merchant on its spot or, once it
 * stands there, the archer has landed and the save has no meeting yet, calls PrepareTutorial. That
 * call repeats every frame while this holds, so its steps must bear repeating. ClickMerchant and
 * OnDisable take the object off the hub's menus again.
 */
#include "story/tutorials/RavenTutorial.h"

#include <algorithm>
#include <cmath>

#include "archer/Archer.h"
#include "creatures/Merchant.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "world/ScreenScroller.h"
#include "world/ScreenWriter.h"
#include "world/records/DataLibrary.h"

namespace Lyren {

namespace {
constexpr int kSpotRowMin = 2, kSpotRowMax = 16;
constexpr int kStagedScreen = 2;
}  // namespace

Merchant* RavenTutorial::merchant() const {
    return GameEngine::e ? GameEngine::e->merchant : nullptr;
}

eng::Vec2 RavenTutorial::ravenPos() const {
    Merchant* m = merchant();
    if (!m) return {};
    eng::Vec3 p = m->object->position();
    return {p.x, p.y + 0.2f};
}

eng::Vec2 RavenTutorial::camPos() const {
    eng::Camera* cam = GameEngine::camera();
    if (!cam) return {};
    eng::Vec3 p = cam->object->position();
    return {p.x, p.y};
}

ScreenScroller* RavenTutorial::scroller() const {
    return GameEngine::e ? GameEngine::e->scroller : nullptr;
}

ScreenWriter* RavenTutorial::writer() const {
    ScreenScroller* s = scroller();
    return s ? s->activeScreen() : nullptr;
}

// On false `out` is left untouched, so callers must test the result before using it.
bool RavenTutorial::merchantPos(eng::Vec2& out) const {
    ScreenWriter* w = writer();
    if (!w || !w->screen) return false;
    std::optional<eng::Vec2i> spot = w->screen->GetLowestAirAboveGround(kSpotRowMin, kSpotRowMax);
    if (!spot) return false;
    eng::Vec3 p = w->S2W({float(spot->x), float(spot->y)});
    out = {p.x + 0.08f, p.y};
    return true;
}

void RavenTutorial::Update() {
    if (pointing) {
        // Only the fraction of t is used, so the curve repeats: 5 seconds in, with `pointSeconds`
        // at 2, t is 2.5 and the curve is read at 0.5. The lower limit prevents a division by
        // zero.
        float t = (engine().time.unscaledTime - pointStart_) / std::max(pointSeconds, 1e-3f);
        distanceToRaven = pointCurve.Evaluate(t - std::floor(t));
    }
    eng::Vec2 r = ravenPos();
    // 0 puts the hint at the raven and 1 at `startPos`; the clamp holds it between them whatever
    // the curve gives.
    eng::Vec2 p = r + (startPos - r) * std::clamp(distanceToRaven, 0.f, 1.f);
    eng::Object* h = hint ? hint : object;
    h->SetPosition({p.x, p.y, h->position().z});
    if (tapArea && merchant()) {
        eng::Vec3 m = merchant()->object->position();
        tapArea->SetPosition({m.x, m.y, tapArea->position().z});
    }
    CheckTutorialSpawn();
}

void RavenTutorial::CheckTutorialSpawn() {
    ScreenScroller* s = scroller();
    GameSystem* sys = GameSystem::system;
    if (!s || !s->world || !sys || !sys->library || sys->library->worlds.empty()) return;
    if (s->world->id != sys->library->worlds.front().GUID || s->levelIndex != kStagedScreen) return;
    ScreenWriter* w = writer();
    if (!w || !w->finished || w->loading) return;
    Merchant* m = merchant();
    eng::Vec2 spot;
    if (!m || !merchantPos(spot)) return;
    eng::Vec3 at = m->object->position();
    const float dx = at.x - spot.x, dy = at.y - spot.y;
    // The distance is compared squared, so 1e-10 allows 0.00001 units. A merchant just placed is
    // checked again next frame, before any hint is prepared.
    if (!m->object->activeSelf() || dx * dx + dy * dy >= 1e-10f) {
        SpawnMerchant();
        return;
    }
    Archer* archer = GameEngine::e ? GameEngine::e->archer : nullptr;
    if (archer && !archer->isInFlight() && !sys->saveData.metMerchant) PrepareTutorial();
}

void RavenTutorial::SpawnMerchant() {
    Merchant* m = merchant();
    eng::Vec2 spot;
    if (!m || !merchantPos(spot)) return;
    // Switching on is the merchant's own arrival; then it is put on the spot.
    if (m->object->activeSelf()) m->object->SetActive(false);
    m->object->SetActive(true);
    m->SetPosition(spot);
}

void RavenTutorial::PrepareTutorial() {
    GameEngine* hub = GameEngine::e;
    // Added only if not yet listed, as this runs every frame.
    if (hub && std::find(hub->menus.begin(), hub->menus.end(), object) == hub->menus.end())
        hub->AddMenu(object);
    eng::Vec2 r = ravenPos(), c = camPos();
    eng::Vec2 d = c - r;
    float len = d.Magnitude();
    // The start lies 1.1 units from the raven towards the camera: with the raven at (0, 0) and the
    // camera at (3, 4) it is (0.66, 0.88). If both coincide, the start is the raven's own
    // position.
    startPos = r + (len > 0 ? d / len : eng::Vec2{}) * 1.1f;
    if (background) {
        eng::Vec3 b = background->position();
        background->SetPosition({c.x, c.y, b.z});
    }
    // Restarting the clock on every call would hold the hint at the start of its curve.
    if (!pointing) {
        pointing = true;
        pointStart_ = engine().time.unscaledTime;
    }
    ShowHint(true);
}

void RavenTutorial::ClickMerchant() {
    GameEngine* hub = GameEngine::e;
    if (hub) hub->RemoveMenu(object);
    pointing = false;
    distanceToRaven = 0;
    ShowHint(false);
    if (Merchant* m = merchant()) m->Tap();
}

void RavenTutorial::ShowHint(bool show) {
    // Only the children are switched; this object stays on, so Update keeps running while the hint
    // is hidden.
    for (eng::Object* child : object->children())
        if (child->activeSelf() != show) child->SetActive(show);
}

void RavenTutorial::OnDisable() {
    // Otherwise the hub would keep listing a menu that is switched off.
    if (GameEngine* hub = GameEngine::e) hub->RemoveMenu(object);
}

bool RavenTutorial::OnMessage(std::string_view method, const std::any&) {
    if (method == "ClickMerchant") {
        ClickMerchant();
        return true;
    }
    return false;
}

}  // namespace Lyren

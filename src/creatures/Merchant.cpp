/*
 * Decides when the merchant may turn up, places it where the archer will land, makes it look about
 * and answers taps. Enabling it restarts the wait between visits and moves it to the landing
 * point; Update then handles facing, looks and the bubble. The saved `metMerchant` flag ties these
 * together: until the first tap sets it, ShouldSpawn refuses and the bubble is forced to show.
 */
#include "creatures/Merchant.h"

#include <algorithm>
#include <cmath>

#include "archer/Archer.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "items/ShopMenu.h"
#include "sheets/BoxAnimator.h"
#include "story/SequencePlayer.h"
#include "story/text/SpeechBubble.h"

namespace Lyren {

namespace {
bool MetMerchant() {
    return GameSystem::system && GameSystem::system->saveData.metMerchant;
}
}  // namespace

float Merchant::Now() const {
    return engine().time.time;
}

bool Merchant::readyToRespawn() const {
    return Now() - timeAtLastMerchant > frequency;
}

// A fall from a height skips the wait between visits, but not the need to have met the merchant.
bool Merchant::ShouldSpawn() const {
    if (!MetMerchant()) return false;
    GameEngine* hub = GameEngine::e;
    if (hub && hub->archer && hub->archer->fallingFromHeight()) return true;
    return readyToRespawn();
}

void Merchant::SetPosition(eng::Vec2 position) {
    object->SetPosition({position.x, position.y, 0});
}

void Merchant::Hide() {
    object->SetActive(false);
}

void Merchant::FaceLyren() {
    GameEngine* hub = GameEngine::e;
    if (!hub || !hub->archerObject) return;
    const bool left = hub->archerObject->position().x < object->position().x;
    object->localScale = {left ? -1.f : 1.f, 1, 1};
}

void Merchant::Start() {
    allAnimations.clear();
    for (const Vanta::Sheet* s : {s_idle, s_idle_down, s_idle_left, s_idle_right})
        if (s) allAnimations.push_back(s);
}

void Merchant::OnEnable() {
    if (animator && s_idle) animator->Play(s_idle, false);
    timeAtLastMerchant = Now();
    GameEngine* hub = GameEngine::e;
    if (!hub || !hub->archer) return;
    eng::Vec2 end = hub->archer->getTrajectoryTerminalPosition();
    // An end point at the origin is taken as no landing place, and the merchant stays where it is.
    if (end.SqrMagnitude() < 1e-10f) return;
    SetPosition(end);
}

void Merchant::Update() {
    GameEngine* hub = GameEngine::e;
    // Without an archer the distance stays huge, so the merchant counts her as far off and goes
    // back to idle.
    float d = 1e9f;
    if (hub && hub->archerObject) {
        eng::Vec3 a = hub->archerObject->position(), m = object->position();
        d = std::hypot(a.x - m.x, a.y - m.y);
    }
    if (d < kLookDistance) FaceLyren();
    const bool inMenu = hub && hub->isInMenu();
    if (Now() - timeAtAnimated > kLookSeconds && !inMenu && animator) {
        if (d < kLookDistance) {
            std::vector<const Vanta::Sheet*> others;
            // The sheet now showing is left out, so each draw is a visible change; with a single
            // sheet nothing is drawn.
            for (const Vanta::Sheet* s : allAnimations)
                if (s != animator->mySheet) others.push_back(s);
            if (!others.empty()) {
                animator->Play(others[size_t(eng::Random::Range(0, int(others.size())))], false);
                timeAtAnimated = Now();
            }
        } else if (animator->mySheet != s_idle && s_idle) {
            animator->Play(s_idle, kIdleRate, false, false);
            timeAtAnimated = Now();
        }
    }
    if (bubble) bubble->forceShow = !MetMerchant();
}

void Merchant::OnPointerDown(const eng::PointerData&) {
    Tap();
}

void Merchant::Tap() {
    GameSystem* sys = GameSystem::system;
    // Once the shop is open the merchant's own taps wait until it is closed again.
    GameEngine* hub = GameEngine::e;
    if (hub && hub->isInMenu()) return;
    if (sys && a_chirp) sys->PlayClip(a_chirp);
    if (menu) menu->OpenText();
    std::shared_ptr<const EventSequence> s = timeSequence;
    // The first meeting goes before a fall: an archer who fell before ever meeting the merchant
    // still gets the introduction.
    if (!MetMerchant())
        s = introSequence;
    else if (hub && hub->archer && hub->archer->fellFromHeight())
        s = fallSequence;
    if (shopPlayer && s) shopPlayer->BeginSequence(s, false);
    // Set last, because the choice of sequence above reads it; set any earlier, the introduction
    // would never be chosen.
    if (sys) sys->saveData.metMerchant = true;
}

}  // namespace Lyren

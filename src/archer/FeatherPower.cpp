#include "archer/FeatherPower.h"

#include "archer/Archer.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/anim/Timeline.h"
#include "frame/hub/GameSystem.h"
#include "sheets/BoxAnimator.h"

namespace Lyren {

void FeatherPower::UseFeatherPower() {
    if (closeMenu) closeMenu();
    if (director)
        director->Play();
    else
        eng::LogWarning("The feather power has no swoop to play");
    if (hideMerchant) hideMerchant();
    if (GameSystem::system) GameSystem::system->PlayClip(blueJayChirp);
}

void FeatherPower::SetBirdPosition() {
    if (!birdContainer || !lyren) return;
    eng::Vec3 p = lyren->object->position();
    birdContainer->SetPosition({p.x, p.y, birdContainer->position().z});
}

void FeatherPower::DisableControl() {
    if (lyren) lyren->AddInputBlocker(object);
}

void FeatherPower::MoveLyren() {
    if (lyren) lyren->ReturnToHighGround();
}

// The bird is seen only while its animation runs.
void FeatherPower::EnableAnimator() {
    if (!birdAnimator) return;
    birdAnimator->object->SetActive(true);
    birdAnimator->SetEnabled(true);
}

void FeatherPower::DisableAnimator() {
    if (!birdAnimator) return;
    birdAnimator->SetEnabled(false);
    birdAnimator->object->SetActive(false);
}

void FeatherPower::EnableControl() {
    if (lyren) lyren->RemoveInputBlocker(object);
}

bool FeatherPower::OnMessage(std::string_view m, const std::any&) {
    if (m == "UseFeatherPower")
        UseFeatherPower();
    else if (m == "SetBirdPosition")
        SetBirdPosition();
    else if (m == "DisableControl")
        DisableControl();
    else if (m == "MoveLyren")
        MoveLyren();
    else if (m == "EnableAnimator")
        EnableAnimator();
    else if (m == "DisableAnimator")
        DisableAnimator();
    else if (m == "EnableControl")
        EnableControl();
    else
        return false;
    return true;
}

}  // namespace Lyren

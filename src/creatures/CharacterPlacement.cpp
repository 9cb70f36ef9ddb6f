/*
 * Moves the scene's single set of characters whenever the scroller announces a written screen. The
 * announcement runs three independent steps, each of which returns early when a hub or character
 * it needs is missing. The characters are shared through the scene hub, so placing one here takes
 * it away from wherever it stood before.
 */
#include "creatures/CharacterPlacement.h"

#include <cmath>

#include "archer/Archer.h"
#include "creatures/Cage.h"
#include "creatures/Creature.h"
#include "creatures/Eagle.h"
#include "creatures/Item.h"
#include "creatures/Merchant.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "progress/records/SaveData.h"
#include "world/ScreenScroller.h"
#include "world/ScreenWriter.h"
#include "world/WrittenScreen.h"
#include "world/records/DataLibrary.h"

namespace Lyren {

namespace {
// A trinket this close to the writer (1.8 screen heights) still belongs to its screen.
constexpr float kTrinketReach = 5.76f;
}  // namespace

void CharacterPlacement::Listen(ScreenScroller& scroller) {
    // Leaves the earlier scroller first, so listening twice to the same one doesn't place
    // everything twice per screen.
    if (scroller_) scroller_->screenWritten.RemoveListener(this);
    scroller_ = &scroller;
    scroller.screenWritten.AddListener(this, [this](const WrittenScreen& s) { LoadObjects(s); });
}

// When a scene unloads, the scroller may be gone before this: it is looked up among the live
// components first.
void CharacterPlacement::OnDestroy() {
    if (!scroller_) return;
    // Only the pointer's value is compared until a live match is found, so a destroyed scroller is
    // never dereferenced.
    for (ScreenScroller* s : engine().FindComponents<ScreenScroller>(true))
        if (s == scroller_) s->screenWritten.RemoveListener(this);
    scroller_ = nullptr;
}

void CharacterPlacement::LoadObjects(const WrittenScreen& screen) {
    SpawnCreature(screen);
    SpawnMerchant(screen);
    SpawnTrinket(screen);
}

void CharacterPlacement::SpawnCreature(const WrittenScreen& screen) {
    GameSystem* sys = GameSystem::system;
    GameEngine* hub = GameEngine::e;
    if (!sys || !hub) return;
    for (const WrittenScreen::CreatureSpot& spot : screen.creatures) {
        if (hub->cage) {
            hub->cage->object->SetActive(true);
            hub->cage->SetupScreen(spot.cageInScreen);
            hub->cage->object->SetPosition(spot.cage);
        }
        // Tested after the cage is hung, so a rescued creature's cage still appears, without eagle
        // or creature.
        if (spot.record->saved) continue;
        if (hub->eagle && !hub->eagle->beingHit()) {
            hub->eagle->object->SetActive(true);
            // Reset comes after switching on because the eagle starts its squawk routine only
            // while active.
            hub->eagle->Reset();
            hub->eagle->object->SetPosition(spot.cage);
        }
        if (hub->stag) {
            hub->stag->object->SetActive(true);
            hub->stag->creature =
                sys->library ? sys->library->GetCreatureByGUID(spot.record->creatureGUID) : nullptr;
            hub->stag->object->SetPosition(spot.creature);
            // Reset picks the picture from the kind, so the kind must be set before it.
            hub->stag->Reset();
            // Creature::Save finds the record by its address in the world's saved list, so this
            // must point at the stored record, not a copy.
            hub->stag->saveData = spot.record;
        }
    }
}

void CharacterPlacement::SpawnMerchant(const WrittenScreen& screen) {
    GameEngine* hub = GameEngine::e;
    if (!hub || !hub->merchant || !hub->merchant->ShouldSpawn()) return;
    if (screen.aboveTop) return;
    // An end point within 0.00001 units of the origin counts as no planned path.
    if (!hub->archer || hub->archer->getTrajectoryTerminalPosition().SqrMagnitude() < 1e-10f)
        return;
    // Switching it on runs its enabling step, which puts it at the end of the path.
    if (hub->merchant->object->activeSelf()) hub->merchant->object->SetActive(false);
    hub->merchant->object->SetActive(true);
}

void CharacterPlacement::SpawnTrinket(const WrittenScreen& screen) {
    GameSystem* sys = GameSystem::system;
    GameEngine* hub = GameEngine::e;
    if (!sys || !hub || !hub->trinket || !screen.writer ||
        !sys->saveData.ShouldSpawnTrinket(engine().time.time, GameSystem::timeAtLastSave))
        return;
    eng::Object* item = hub->trinket->object;
    if (item->activeInHierarchy()) {
        eng::Vec3 d = item->position() - screen.writer->object->position();
        // Depth is ignored. A trinket 3 across and 4 up is 5 away and stays; one 4 across and 5 up
        // is about 6.4 away and may be moved.
        if (std::hypot(d.x, d.y) <= kTrinketReach) return;
    }
    if (!hub->archer || hub->archer->jumps() <= 0) return;
    std::optional<eng::Vec3> at = screen.writer->RandomTrinketSpot();
    if (!at) return;
    hub->trinket->Prepare();
    item->SetActive(true);
    item->SetPosition(*at);
    hub->trinket->SetEnabled(true);
}

}  // namespace Lyren

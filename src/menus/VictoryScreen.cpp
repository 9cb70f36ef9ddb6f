#include "menus/VictoryScreen.h"

#include "archer/Archer.h"
#include "creatures/Creature.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "items/Ads.h"
#include "world/ScreenScroller.h"
#include "world/records/DataLibrary.h"

namespace Lyren {

Archer* VictoryScreen::lyren() const {
    return GameEngine::e ? GameEngine::e->archer : nullptr;
}

void VictoryScreen::Start() {
    if (leavePanel) leavePanel->SetActive(false);
    GameSystem* sys = GameSystem::system;
    ScreenScroller* scroller = GameEngine::e ? GameEngine::e->scroller : nullptr;
    if (!deer || !sys || !scroller || !scroller->world) return;
    auto it = sys->saveData.allWorldData.find(scroller->world->id);
    if (it == sys->saveData.allWorldData.end() || it->second.deer.empty()) {
        eng::LogWarningF("The world '{}' has no creature waiting at its victory place",
                         scroller->world->name);
        return;
    }
    DeerSaveData& last = it->second.deer.back();
    deer->saveData = &last;
    // In its painted colours, as the caged ones are; the record's hue tints nothing.
    if (sys->library) deer->SetCreature(sys->library->GetCreatureByGUID(last.creatureGUID));
    if (last.saved) deer->object->SetActive(false);
}

void VictoryScreen::Update() {
    Archer* a = lyren();
    ScreenScroller* scroller = GameEngine::e ? GameEngine::e->scroller : nullptr;
    if (!a || !scroller) return;
    const int screens = scroller->world ? int(scroller->world->screens.size()) : 0;
    // Fallen back onto the top screen: the forced flight's blocker goes once she has landed.
    if (a->HasInputBlocker(a->object) && !a->isInFlight() && scroller->levelIndex < screens)
        a->RemoveInputBlocker(a->object);
    if (leavePanel) {
        const bool show = scroller->IsFinished() && !a->isInFlight() &&
                          scroller->levelIndex >= screens && !GameEngine::e->isInMenu();
        if (show != leavePanel->activeSelf()) leavePanel->SetActive(show);
    }
}

void VictoryScreen::FinishLevel() {
    Archer* a = lyren();
    // The final flight starts inside the line: crossing it again changes nothing.
    if (!a || !start || !end || a->HasInputBlocker(a->object)) return;
    eng::Vec3 s = start->position(), t = end->position();
    eng::LogInfoF(
        "The archer crossed the finish line; flying her from ({:.2f}, {:.2f}) to ({:.2f}, "
        "{:.2f})",
        s.x, s.y, t.x, t.y);
    a->FinishLevel({s.x, s.y}, {t.x, t.y});
}

void VictoryScreen::LeaveLevel() {
    GameSystem* sys = GameSystem::system;
    if (!sys) return;
    if (sys->ads) sys->ads->waitingForSceneLoadAd = true;
    sys->LoadWorldSelect();
}

bool VictoryScreen::OnMessage(std::string_view m, const std::any&) {
    if (m == "FinishLevel")
        FinishLevel();
    else if (m == "LeaveLevel")
        LeaveLevel();
    else
        return false;
    return true;
}

}  // namespace Lyren

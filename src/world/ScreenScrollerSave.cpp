// Recording the archer's progress in the saved progress, and the world's best results.
#include "archer/Archer.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Services.h"
#include "frame/hub/GameSystem.h"
#include "world/ScreenScroller.h"
#include "world/ScreenWriter.h"

namespace Lyren {

// Folds the archer's falls, jumps and time since the previous save into the running totals of the
// saved game, and once the climb is over merges those totals into the world's best results. The
// archer's counters are zeroed at the end so that the next save adds only what is new. Without a
// game system or world it returns early and the counters keep their values.
void ScreenScroller::SaveInfo() {
    GameSystem* sys = GameSystem::system;
    if (!sys || !world) return;
    SaveData& s = sys->saveData;
    if (&s.world != world) s.world = *world;
    s.screenIndex = levelIndex;
    const float now = engine().time.time;
    if (lyren) {
        eng::Vec3 origin = activeScreen() ? activeScreen()->object->position() : eng::Vec3{};
        eng::Vec3 p = lyren->object->position();
        // Without an active screen the origin is zero and the world position is stored as it is.
        s.posX = p.x - origin.x;
        s.posY = p.y - origin.y;
        s.falls += lyren->falls();
        s.jumps += lyren->jumps();
    }
    // The flag is set further down, so the save that discovers the finish still adds its time;
    // later ones leave the total frozen.
    if (!levelFinished_) {
        s.saveTime += now - GameSystem::timeAtLastSave;
        GameSystem::timeAtLastSave = now;
    }
    // Screens count from 0: in a world of five, index 5 lies above the top one.
    if (levelIndex == int(world->screens.size())) {
        levelFinished_ = true;
        s.finishedCurrentWorld = true;
    }
    if (levelFinished_ && !GameSystem::isEditor()) {
        auto found = s.allWorldData.find(world->id);
        if (found == s.allWorldData.end()) {
            eng::LogErrorF("World '{}' has no saved results to record the finish in", world->name);
        } else {
            WorldSaveData& r = found->second;
            // A best time of 0 stands for no finish yet, so the first one fills all three results.
            if (r.bestTime == 0) {
                r.leastJumps = s.jumps;
                r.leastFalls = s.falls;
                r.bestTime = s.saveTime;
            }
            if (s.saveTime < r.bestTime) r.bestTime = s.saveTime;
            if (s.jumps < r.leastJumps) r.leastJumps = s.jumps;
            if (s.falls < r.leastFalls) r.leastFalls = s.falls;
            eng::Analytics::CustomEvent(
                "Finished Level", {{"time", s.saveTime}, {"jumps", s.jumps}, {"falls", s.falls}});
        }
    }
    if (lyren) {
        lyren->SetFalls(0);
        lyren->SetJumps(0);
    }
}

}  // namespace Lyren

#include "progress/WorldStats.h"

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/ui/TextLabel.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"

namespace Lyren {

std::function<bool()> WorldStats::scrollerFinished;

SaveData* WorldStats::data() {
    return GameSystem::system ? &GameSystem::system->saveData : nullptr;
}

namespace {
std::string Pad(long v) {
    return v <= 9 ? "0" + std::to_string(v) : std::to_string(v);
}

// Freed creatures and creature records of the current world's entry (0 and 0 without one).
std::pair<int, int> CurrentDeer(const SaveData& d) {
    const WorldSaveData* w = d.currentWorldData();
    if (!w) return {0, 0};
    return {w->deerSaved(), int(w->deer.size())};
}
}  // namespace

std::string WorldStats::TimeToString(float t) {
    long h = long(t / 60 / 60);
    long m = long(t / 60 - 60 * h);
    long s = long(t - 3600 * h - 60 * m);
    return Pad(h) + ":" + Pad(m) + ":" + Pad(s);
}

std::vector<std::string> WorldStats::GetSaveWorldInfo(bool finishedLevel) {
    const SaveData* d = data();
    if (!d) return {"", "Jumps\nFalls\nTime\nCreatures", ""};
    float t = d->saveTime;
    // Between landings the clock keeps running on screen; a finished attempt shows its saved time.
    if (!finishedLevel && eng::Engine::HasCurrent())
        t += eng::Engine::Current().time.time - GameSystem::timeAtLastSave;
    auto [freed, records] = CurrentDeer(*d);
    return {d->world.name, "Jumps\nFalls\nTime\nCreatures",
            fmt::format("{0}\n{1}\n", d->jumps, d->falls) + TimeToString(t) + "\n" +
                std::to_string(freed) + "/" + std::to_string(records)};
}

std::vector<std::string> WorldStats::GetWorldDataInfo(const WorldSaveData& w) {
    return {"Fewest Jumps\nFewest Falls\nBest Time\nCreatures",
            fmt::format("{0}\n{1}\n", w.leastJumps, w.leastFalls) + TimeToString(w.bestTime) +
                "\n" + std::to_string(w.deerSaved()) + " / " + std::to_string(w.deer.size())};
}

std::vector<std::string> WorldStats::GetDeerInfo() {
    const SaveData* d = data();
    auto [freed, records] = d ? CurrentDeer(*d) : std::pair<int, int>{0, 0};
    return {std::to_string(freed), std::to_string(records)};
}

void WorldStats::Update() {
    if (GameEngine::e && GameEngine::e->isInMenu() && !updateInMenu) return;
    bool finished =
        GameEngine::e && GameEngine::e->scroller && scrollerFinished && scrollerFinished();
    auto info = GetSaveWorldInfo(finished);
    if (worldTitle) worldTitle->text = info[0];
    if (worldStatsLeft) worldStatsLeft->text = info[1];
    if (worldStatsRight) worldStatsRight->text = info[2];
}

}  // namespace Lyren

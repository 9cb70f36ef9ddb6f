// Where a world's creatures wait, decided once when the world is first started.
#include <algorithm>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"
#include "progress/records/SaveData.h"
#include "world/records/DataLibrary.h"

namespace Lyren {

namespace {

std::string RandomCreatureGUID(const DataLibrary* library) {
    if (!library || library->creatures.empty()) return {};
    return library->creatures[eng::Random::Range(0, int(library->creatures.size()))].guid;
}

}  // namespace

void SaveData::PlaceCreatures(WorldSaveData& data, const DataLibrary* library) const {
    const int n = int(world.screens.size());
    const int count = int(deerFrequency * float(n)) + 1;
    data.deer.assign(count, DeerSaveData{});

    // Creatures keep off the first screens of any world long enough to allow it.
    const int spacing = int(1 / deerFrequency);
    const int first = spacing <= n ? spacing - 1 : 0;
    // Unplaced records name screen 0, so that screen is never free while any remain.
    auto isFree = [&](int s) {
        return std::none_of(data.deer.begin(), data.deer.end(),
                            [s](const DeerSaveData& d) { return d.screen == s; });
    };
    auto anyFree = [&] {
        for (int s = first; s < n; ++s)
            if (isFree(s)) return true;
        return false;
    };

    // Passes over the screens, each free one taking the next record by chance. A world with
    // fewer free screens than records (1 or 4 screens) would never finish them, so the passes
    // stop once no screen is free; the records left over wait beyond the top, as the last one
    // always does.
    int placed = 0;
    while (placed < count && anyFree()) {
        for (int s = first; s < n && placed < count; ++s) {
            if (!isFree(s) || eng::Random::value() >= deerFrequency) continue;
            DeerSaveData& d = data.deer[placed++];
            d.saved = false;
            d.screen = s;
            d.hue = eng::Random::value();
            d.creatureGUID = RandomCreatureGUID(library);
        }
    }
    for (int i = placed; i < count; ++i) {
        data.deer[i].screen = n;
        data.deer[i].hue = eng::Random::value();
        data.deer[i].creatureGUID = RandomCreatureGUID(library);
    }

    // The last record is the creature waiting beyond the top, shown when the world is finished.
    data.deer.back().screen = n;
    for (DeerSaveData& d : data.deer) {
        if (d.screen >= n) {
            d.position = {-1, -1};
        } else if (auto place = world.screens[d.screen].GetRandomAirAboveSurface()) {
            d.position = *place;
        } else {
            eng::LogWarningF("Screen {} of world '{}' has no standing place for its creature",
                             d.screen, world.name);
        }
    }

    if (!library || library->creatures.empty())
        eng::LogWarningF("No creature kinds to give the creatures of world '{}'", world.name);
}

void SaveData::UpdateDeerToCreatures(const DataLibrary* library) {
    bool missing = false;
    for (auto& [id, data] : allWorldData)
        for (DeerSaveData& d : data.deer)
            if (d.creatureGUID.empty()) {
                d.creatureGUID = RandomCreatureGUID(library);
                missing = missing || d.creatureGUID.empty();
            }
    if (missing)
        eng::LogWarning("Saved creatures without a kind remain: the library has no creature kinds");
}

}  // namespace Lyren

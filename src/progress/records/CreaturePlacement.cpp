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
    if (!world.creaturePlaces.empty()) {
        PlaceCreaturesAsMarked(data, library);
        return;
    }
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

// The maker's marks, in order, and the record beyond the top that every world has.
void SaveData::PlaceCreaturesAsMarked(WorldSaveData& data, const DataLibrary* library) const {
    const int n = int(world.screens.size());
    data.deer.clear();
    for (const World::CreaturePlace& place : world.creaturePlaces) {
        if (place.screen < 0 || place.screen >= n) {
            eng::LogWarningF("World '{}' marks a creature on screen {}, which it doesn't have",
                             world.name, place.screen);
            continue;
        }
        DeerSaveData& d = data.deer.emplace_back();
        d.screen = place.screen;
        d.position = place.pos;
        d.hue = eng::Random::value();
        d.creatureGUID = RandomCreatureGUID(library);
    }
    DeerSaveData& last = data.deer.emplace_back();
    last.screen = n;
    last.position = {-1, -1};
    last.hue = eng::Random::value();
    last.creatureGUID = RandomCreatureGUID(library);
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

void SaveData::ReportOddCreatureRecords(const DataLibrary* library) const {
    for (const auto& [id, data] : allWorldData) {
        // Only the current world's screens are in the save; for the others the screen count is
        // unknown and only the place within a screen can be checked.
        const bool current = id == world.id;
        const int n = int(world.screens.size());
        for (size_t i = 0; i < data.deer.size(); ++i) {
            const DeerSaveData& d = data.deer[i];
            if (library && !d.creatureGUID.empty() && !library->GetCreatureByGUID(d.creatureGUID))
                eng::LogWarningF(
                    "Saved creature {} of world {} is of an unknown kind '{}'; kept as it is", i,
                    id, d.creatureGUID);
            const bool beyondTop = d.position == eng::Vec2i{-1, -1};
            const bool inScreen = d.position.x >= 0 && d.position.x < Screen::w &&
                                  d.position.y >= 0 && d.position.y < Screen::h;
            const bool badScreen = current && (d.screen < 0 || d.screen > n);
            if (badScreen || (!beyondTop && !inScreen) || (current && beyondTop && d.screen < n))
                eng::LogWarningF(
                    "Saved creature {} of world {} stands at ({}, {}) of screen {}, outside the "
                    "screen; kept as it is",
                    i, id, d.position.x, d.position.y, d.screen);
        }
    }
}

}  // namespace Lyren

/*
 * Finds the current world's results, sums the saved creatures over all worlds, times the next
 * trinket and resets the record for a new attempt. Results are keyed by world id, and whether an
 * entry exists tells StartNewWorld if the world was started before. The library pointer is
 * process-wide and only held here, not owned.
 */
#include "progress/records/SaveData.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "world/records/DataLibrary.h"

namespace Lyren {

namespace {
const DataLibrary* hubLibrary = nullptr;
}

const DataLibrary* HubLibrary() {
    return hubLibrary;
}
void SetHubLibrary(const DataLibrary* library) {
    hubLibrary = library;
}

WorldSaveData* SaveData::currentWorldData() {
    // Uses find and not operator[], which would add an empty entry; StartNewWorld would then take
    // the world for one already started and place no creatures.
    auto it = allWorldData.find(world.id);
    return it == allWorldData.end() ? nullptr : &it->second;
}

const WorldSaveData* SaveData::currentWorldData() const {
    auto it = allWorldData.find(world.id);
    return it == allWorldData.end() ? nullptr : &it->second;
}

float SaveData::trinketInterval(const DataLibrary* library) const {
    if (!library) return 0;
    return float(inventory.Count(library->ItemGUIDByName("Trinket"))) * trinketSecondsPerHeld;
}

bool SaveData::ShouldSpawnTrinket(float frameClock, float timeAtLastSave,
                                  const DataLibrary* library) const {
    // With 100 s saved, the clock at 50 and the last save at 30, play time is 120 s. Two trinkets
    // held make the wait 39.6 s.
    float playTime = saveTime + frameClock - timeAtLastSave;
    return playTime > lastTrinketTime + trinketInterval(library);
}

int SaveData::GetTotalDeerSavedEver() const {
    int total = 0;
    for (const auto& [id, data] : allWorldData) total += data.deerSavedEver();
    return total;
}

void SaveData::StartNewWorld(const World& w, const DataLibrary* library) {
    saveTime = 0;
    lastTrinketTime = 0;
    jumps = 0;
    falls = 0;
    world = w;  // `w` may be this very world (an abandoned attempt); read `world` from here on
    screenIndex = 0;
    finishedCurrentWorld = false;

    // Results and creatures persist across attempts at the same world.
    if (!allWorldData.count(world.id)) PlaceCreatures(allWorldData[world.id], library);

    // The archer starts at the centre of the lowest standing place on the bottom row.
    eng::Vec2i cell{0, 0};
    if (screenIndex < int(world.screens.size())) {
        if (auto place = world.screens[screenIndex].GetLowestAirAboveGround(0, 0))
            cell = *place;
        else
            eng::LogWarningF(
                "World '{}' has no standing place on the bottom row; the archer starts in the "
                "corner",
                world.name);
    } else {
        eng::LogWarningF("World '{}' has no screens to start on", world.name);
    }
    // Cells are 0.16 wide, and 0.08 reaches the middle: cell 3 gives 0.56.
    posX = 0.08f + cell.x * 0.16f;
    posY = 0.08f + cell.y * 0.16f;
}

}  // namespace Lyren

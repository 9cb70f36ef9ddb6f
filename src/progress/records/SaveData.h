// All of the player's progress in one record: the world being climbed (stored whole), where the
// archer rests in it, the current attempt's counters, every started world's results and
// creatures, the inventory, the cloak and the story flags. Other parts change fields at the
// moments they own; the hub writes the whole record to the save file.
//
// Plain record: the member names and their order are those of the save file.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "progress/records/CloakColour.h"
#include "progress/records/InventoryData.h"
#include "progress/records/WorldSaveData.h"
#include "world/records/World.h"

namespace Lyren {

class DataLibrary;

// The application hub's data library, or null outside a running game. The operations below that
// draw creature kinds or look items up take it by default. The hub sets it when it wakes.
const DataLibrary* HubLibrary();
void SetHubLibrary(const DataLibrary* library);

struct SaveData {
    int version = 0;  // written, never read
    World world;
    int screenIndex = 0;
    // Relative to the current screen writer's position.
    float posX = 0;
    float posY = 0;
    float saveTime = 0;
    float lastTrinketTime = 0;
    int jumps = 0;
    int falls = 0;
    bool finishedCurrentWorld = false;
    int feathers = 0;  // written, never read
    bool metMerchant = false;
    std::vector<std::string> collectedItems;  // written, never read
    std::map<std::string, WorldSaveData> allWorldData;
    InventoryData inventory;
    CloakColour cloakColour = CloakColour::red;
    bool playedTutorial = false;

    // Creatures placed per screen of a world.
    static constexpr float deerFrequency = 0.25f;
    // Each trinket held puts the next one this much further off, in seconds.
    static constexpr float trinketSecondsPerHeld = 0.33f * 60;

    eng::Vec3 pos() const { return {posX, posY, 0}; }
    float trinketInterval(const DataLibrary* library = HubLibrary()) const;
    // Null before the current world was ever started.
    WorldSaveData* currentWorldData();
    const WorldSaveData* currentWorldData() const;

    // A fresh attempt at `w`; a world started for the first time gets its creatures placed.
    void StartNewWorld(const World& w, const DataLibrary* library = HubLibrary());
    void AbandonWorld(const DataLibrary* library = HubLibrary()) { StartNewWorld(world, library); }
    // Against the engine's frame clock and the hub's time of the last save.
    bool ShouldSpawnTrinket(float frameClock, float timeAtLastSave,
                            const DataLibrary* library = HubLibrary()) const;
    int GetTotalDeerSavedEver() const;
    void VersionUpdate(const DataLibrary* library = HubLibrary()) {
        UpdateDeerToCreatures(library);
    }
    // Gives a kind to every creature record saved without one.
    void UpdateDeerToCreatures(const DataLibrary* library = HubLibrary());
    // Logs each saved creature record that names a kind the library doesn't have, or a place
    // outside its screen. The records are kept as they are (a later version may know the kind).
    void ReportOddCreatureRecords(const DataLibrary* library = HubLibrary()) const;

  private:
    void PlaceCreatures(WorldSaveData& data, const DataLibrary* library) const;
    void PlaceCreaturesAsMarked(WorldSaveData& data, const DataLibrary* library) const;
};

}  // namespace Lyren

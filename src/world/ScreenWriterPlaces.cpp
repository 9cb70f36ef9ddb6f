// Where a screen's characters go: its caged creatures' places from the saved progress, and a
// standing place for a trinket. The writer only says where; who goes there is decided above it.
#include "engine/Log.h"
#include "engine/Object.h"
#include "frame/hub/GameSystem.h"
#include "progress/records/SaveData.h"
#include "world/ScreenWriter.h"
#include "world/records/World.h"

namespace Lyren {

WrittenScreen ScreenWriter::CharacterPlaces() const {
    WrittenScreen places;
    places.writer = this;
    places.levelIndex = levelIndex;
    places.aboveTop = world && levelIndex == int(world->screens.size());
    GameSystem* sys = GameSystem::system;
    // The saved records are the current attempt's: a writer showing another world has none.
    if (!sys || !world || sys->saveData.world.id != world->id) return places;
    auto data = sys->saveData.allWorldData.find(world->id);
    if (data == sys->saveData.allWorldData.end()) return places;
    for (DeerSaveData& record : data->second.deer) {
        if (record.screen != levelIndex) continue;
        const eng::Vec2 cell{float(record.position.x), float(record.position.y)};
        places.creatures.push_back({&record, S2W(cell) + cageOffset,
                                    cell * Block::size + eng::Vec2(cageOffset.x, cageOffset.y),
                                    S2W(cell) + creatureOffset});
    }
    return places;
}

std::optional<eng::Vec3> ScreenWriter::RandomTrinketSpot() const {
    std::optional<eng::Vec2i> place = screen ? screen->GetRandomAirAboveSurface() : std::nullopt;
    if (!place) {
        eng::LogWarningF("ScreenWriter '{}': screen {} has no place for a trinket", object->name,
                         levelIndex);
        return std::nullopt;
    }
    return S2W({float(place->x), float(place->y)}) + trinketOffset;
}

}  // namespace Lyren

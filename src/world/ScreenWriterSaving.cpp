// The screen writer's characters and pick-ups, and the way back from the tile map to a screen
// record: into the world, into a screen file, and from a screen file.
#include <array>
#include <cmath>

#include "archer/Archer.h"
#include "creatures/Cage.h"
#include "creatures/Creature.h"
#include "creatures/Eagle.h"
#include "creatures/Item.h"
#include "creatures/Merchant.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Paths.h"
#include "engine/tilemap/Tilemap.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "progress/records/SaveFile.h"
#include "world/records/DataLibrary.h"
#include "world/ScreenSaveLoader.h"
#include "world/ScreenWriter.h"
#include "world/records/World.h"

namespace Lyren {

namespace {
// A trinket this close to the writer (1.8 screen heights) still belongs to its screen.
constexpr float kTrinketReach = 5.76f;
}  // namespace

void ScreenWriter::LoadObjects() {
    SpawnCreature();
    SpawnMerchant();
    SpawnTrinket();
}

void ScreenWriter::SpawnCreature() {
    GameSystem* sys = GameSystem::system;
    GameEngine* hub = GameEngine::e;
    if (!sys || !hub || !world || sys->saveData.world.id != world->id) return;
    auto data = sys->saveData.allWorldData.find(world->id);
    if (data == sys->saveData.allWorldData.end()) return;
    for (DeerSaveData& record : data->second.deer) {
        if (record.screen != levelIndex) continue;
        eng::Vec2 cell{float(record.position.x), float(record.position.y)};
        eng::Vec3 at = S2W(cell) + cageOffset;
        if (hub->cage) {
            hub->cage->object->SetActive(true);
            hub->cage->SetupScreen(cell * Block::size + eng::Vec2(cageOffset.x, cageOffset.y));
            hub->cage->object->SetPosition(at);
        }
        if (record.saved) continue;
        if (hub->eagle && !hub->eagle->beingHit()) {
            hub->eagle->object->SetActive(true);
            hub->eagle->Reset();
            hub->eagle->object->SetPosition(at);
        }
        if (hub->stag) {
            hub->stag->object->SetActive(true);
            hub->stag->creature =
                sys->library ? sys->library->GetCreatureByGUID(record.creatureGUID) : nullptr;
            hub->stag->object->SetPosition(S2W(cell) + creatureOffset);
            hub->stag->Reset();
            hub->stag->saveData = &record;
        }
    }
}

void ScreenWriter::SpawnMerchant() {
    GameEngine* hub = GameEngine::e;
    if (!hub || !hub->merchant || !hub->merchant->ShouldSpawn()) return;
    if (world && levelIndex == int(world->screens.size())) return;
    if (!hub->archer || hub->archer->getTrajectoryTerminalPosition().SqrMagnitude() < 1e-10f)
        return;
    // Switching it on runs its enabling step, which puts it at the end of the path.
    if (hub->merchant->object->activeSelf()) hub->merchant->object->SetActive(false);
    hub->merchant->object->SetActive(true);
}

void ScreenWriter::SpawnTrinket() {
    GameSystem* sys = GameSystem::system;
    GameEngine* hub = GameEngine::e;
    if (!sys || !hub || !hub->trinket || 
        !sys->saveData.ShouldSpawnTrinket(engine().time.time, GameSystem::timeAtLastSave))
        return;
    eng::Object* item = hub->trinket->object;
    if (item->activeInHierarchy()) {
        eng::Vec3 d = item->position() - object->position();
        if (std::hypot(d.x, d.y) <= kTrinketReach) return;
    }
    if (!hub->archer || hub->archer->jumps() <= 0) return;
    // A screen read back as empty, or one with nowhere to stand, gets no trinket.
    std::optional<eng::Vec2i> place = screen ? screen->GetRandomAirAboveSurface() : std::nullopt;
    if (!place) {
        eng::LogWarningF("ScreenWriter '{}': screen {} has no place for a trinket", object->name,
                         levelIndex);
        return;
    }
    hub->trinket->Prepare();
    item->SetActive(true);
    item->SetPosition(S2W({float(place->x), float(place->y)}) + trinketOffset);
    hub->trinket->SetEnabled(true);
}

bool ScreenWriter::WriteToScreen() {
    constexpr size_t kSlots = size_t(Screen::w * Screen::h);
    blocks.assign(kSlots, Block());
    std::array<bool, kSlots> set{};
    bool empty = true;
    const eng::Vec3i origin = mapOrigin();
    for (int x = 0; x < Screen::w; ++x) {
        for (int y = 0; y < Screen::h; ++y) {
            const size_t slot = size_t(x + Screen::w * y);
            eng::TileBase* tile = map ? map->GetTile(origin + eng::Vec3i(x, y, 0)) : nullptr;
            if (!set[slot]) {
                Block::Kind kind = Block::Kind::empty;
                if (tile && tile == solutionTile)
                    kind = Block::Kind::solution;
                else if (tile && tile == rule_)
                    kind = Block::Kind::filled;
                else if (tile && tile == windowTile)
                    kind = Block::Kind::window;
                if (kind != Block::Kind::empty) empty = false;
                blocks[slot] = Block({x, y}, kind);
                set[slot] = true;
            }
            if (tile && tile == solutionTile) {
                // Slots filled ahead by the rule (one of the four beside the marker) are kept
                // when the loop reaches them.
                SetupAdjacentSolutionTiles({x, y, 0});
                for (eng::Vec2i d : {eng::Vec2i{0, 1}, eng::Vec2i{0, -1}, eng::Vec2i{1, 0},
                                     eng::Vec2i{-1, 0}}) {
                    const int nx = x + d.x, ny = y + d.y;
                    if (nx < 0 || nx >= Screen::w || ny < 0 || ny >= Screen::h) continue;
                    const size_t i = size_t(nx + Screen::w * ny);
                    if (blocks[i].kind == Block::Kind::filled) set[i] = true;
                }
            }
        }
    }
    if (empty)
        screen.reset();
    else if (screen && screen->blocks.size() == blocks.size())
        screen->blocks = blocks;  // same size: the copy reuses the screen's storage
    else
        screen = Screen(blocks, Screen::w, Screen::h);
    return empty;
}

void ScreenWriter::SetupAdjacentSolutionTiles(eng::Vec3i pos) {
    if (!map || !rule_) return;
    if (blocks.size() != size_t(Screen::w * Screen::h))
        blocks.assign(size_t(Screen::w * Screen::h), Block());
    const eng::Vec3i cell = mapOrigin() + pos;
    const bool above = map->GetTile(cell + eng::Vec3i(0, 1, 0)) == rule_;
    const bool below = map->GetTile(cell + eng::Vec3i(0, -1, 0)) == rule_;
    const bool right = map->GetTile(cell + eng::Vec3i(1, 0, 0)) == rule_;
    const bool left = map->GetTile(cell + eng::Vec3i(-1, 0, 0)) == rule_;
    if (int(above) + int(below) + int(right) + int(left) != 1) return;
    eng::Vec2i target{pos.x, pos.y};
    if (above)
        target.y -= 1;
    else if (below)
        target.y += 1;
    else if (right)
        target.x += 1;
    else
        target.x -= 1;
    if (target.x < 0 || target.x >= Screen::w || target.y < 0 || target.y >= Screen::h) return;
    blocks[size_t(target.x + Screen::w * target.y)] = Block(target, Block::Kind::filled);
}

void ScreenWriter::SaveScreen() {
    if (!WriteToScreen()) SaveToWorld();
}

void ScreenWriter::SaveToWorld() {
    if (!world || !screen) return;
    if (levelIndex >= 0 && levelIndex < int(world->screens.size()))
        world->screens[size_t(levelIndex)] = *screen;
    else
        world->screens.push_back(*screen);
}

void ScreenWriter::SaveToFile() {
    if (!screen) return;
    std::string path;
    if (ScreenSaveLoader::editorScreenPath.empty())
        path = GetSavePath() + ScreenSaveLoader::NumberedName(levelIndex);
    else if (levelIndex == 0)
        path = ScreenSaveLoader::editorScreenPath;
    // The numbered file of this screen is made when it isn't there yet.
    if (!path.empty() && !eng::Paths::Exists(path)) {
        if (auto written = SaveFile::WriteScreen(path, *screen); !written)
            eng::LogError(written.error);
        return;
    }
    ScreenSaveLoader::SaveScreen(*screen, path);
}

void ScreenWriter::SetScreenFromFile() {
    const std::string path = GetSavePath() + ScreenSaveLoader::NumberedName(levelIndex);
    std::optional<Screen> read = ScreenSaveLoader::TryLoadScreen(path);
    if (!read) {
        eng::LogWarningF("save file conflicts, abandoning load for screen {}", levelIndex);
        return;
    }
    LoadScreen(*read);
}

std::string ScreenWriter::GetSavePath() {
    return ScreenSaveLoader::GetAssetPath();
}

void ScreenWriter::LoadBelow() {
    if (!map || !rule_) return;
    const eng::Vec3i origin = mapOrigin();
    for (int x = 0; x < Screen::w; ++x)
        for (int y = -1; y >= -17; --y) map->SetTile(origin + eng::Vec3i(x, y, 0), rule_);
}

}  // namespace Lyren

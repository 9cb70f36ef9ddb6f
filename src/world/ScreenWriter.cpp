// The screen writer's loading: choosing the screen, writing its cells a few per frame, and
// finishing the load.
#include "world/ScreenWriter.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/physics/CompositeCollider2D.h"
#include "engine/tilemap/Tilemap.h"
#include "frame/ObjectPool.h"
#include "frame/hub/GameSystem.h"
#include "generation/GroundGrid.h"
#include "world/TerrainTiles.h"
#include "world/records/DataLibrary.h"
#include "world/records/Environment.h"
#include "world/records/World.h"

namespace Lyren {

const eng::Vec3 ScreenWriter::mapOffset{-0.8f, -1.44f, 0};

namespace {
// Enough room for a screen crowded with objects, so placing them never grows a list.
constexpr size_t kListRoom = 256;
// Margin and padding cells laid ahead in each loading step: the ring is down after eight.
constexpr size_t kEarlyCellsPerStep = 8;
}  // namespace

void ScreenWriter::Awake() {
    grassList.reserve(kListRoom);
    ivyList.reserve(kListRoom);
    colliderList.reserve(kListRoom);
    blocks.reserve(size_t(Screen::w * Screen::h));
    early_.Reserve(kListRoom);
    if (environment) SetEnvironment(environment);
}

void ScreenWriter::Update() {
    if (loading) LoadStep();
    // The last step clears `loading`, so the load finishes in the frame that found no slot left.
    if (!finished && !loading) FinishLoad();
}

bool ScreenWriter::Ready(const char* operation) const {
    if (map && rule_) return true;
    eng::LogErrorF("ScreenWriter '{}': {} needs {}", object->name, operation,
                   map ? "the environment's ground tile" : "a tile map");
    return false;
}

void ScreenWriter::SetWorld(World* w) {
    world = w;
    if (!w) return;
    const DataLibrary* library = GameSystem::system ? GameSystem::system->library : nullptr;
    if (!library) {
        eng::LogErrorF("ScreenWriter '{}': no data library to find the world's environment",
                       object->name);
        return;
    }
    if (const Environment* env = library->GetEnvironment(w->environment)) SetEnvironment(env);
}

void ScreenWriter::PointPool(ObjectPool* pool, const std::string& templateName,
                             std::string& current, const char* what) {
    if (!pool || templateName == current) return;
    const eng::ObjectTemplate* t = engine().GetTemplate(templateName);
    if (!t) {
        eng::LogErrorF("ScreenWriter '{}': there is no object template '{}' for the {}",
                       object->name, templateName, what);
        return;
    }
    pool->myObject = *t;
    current = templateName;
    // Parked copies of the old environment would otherwise be handed out first.
    std::vector<eng::Object*> old(pool->freeObjects.begin(), pool->freeObjects.end());
    pool->freeObjects.clear();
    for (eng::Object* o : old) engine().Destroy(o);
}

void ScreenWriter::SetEnvironment(const Environment* env) {
    environment = env;
    if (!env) return;
    rule_ = TerrainTiles::Get(env->rule);
    PointPool(grassPool, env->grass, grassTemplate_, "grass");
    PointPool(ivyPool, env->ivy, ivyTemplate_, "ivy");
}

void ScreenWriter::MoveToLevelIndex() {
    eng::Vec3i o = mapOrigin();
    object->localPosition = eng::Vec3(float(o.x), float(o.y), float(o.z)) * Block::size;
}

void ScreenWriter::LoadAtIndex(int i) {
    if (i < 0) {
        StopLoading();
        return;
    }
    levelIndex = i;
    int count = world ? int(world->screens.size()) : 0;
    if (!world)
        eng::LogErrorF("ScreenWriter '{}' was asked for screen {} without a world", object->name,
                       i);
    if (i < count) {
        screen = world->screens[size_t(i)];
        StartLoadingTiles();
    } else {
        StopLoading();
        if (GameSystem::isEditor()) {
            // A fresh screen to paint on above the top one.
            UnloadScreen();
            SetupEmptyScreen();
        }
    }
    RegenerateGeometry();
}

// A writer sent where there is no screen drops the load it may still be in: left running, it
// would write the screen it was loading at its new place (below the bottom screen, or over the
// victory place after a climb that came soon after a fall).
void ScreenWriter::StopLoading() {
    early_.Forget(map, rule_, true);
    loading = false;
    finished = true;
}

void ScreenWriter::LoadScreen(const Screen& s) {
    screen = s;
    StartLoadingTiles();
}

void ScreenWriter::StartLoadingTiles() {
    // Room in the map for the screen, its margins and padding is made now rather than in the
    // frames that write them.
    if (map) {
        const eng::Vec3i o = mapOrigin();
        map->Reserve(
            {o + eng::Vec3i(-1, -Screen::h, 0), o + eng::Vec3i(Screen::w, 2 * Screen::h, 0)});
    }
    // A load cut short leaves no ground laid ahead of it.
    early_.Forget(map, rule_, true);
    loadIndex = 0;
    loading = true;
    finished = false;
    warnedBlocks_ = false;
    TakeBackGrassAndIvy();
    PlanEarlyCells();
}

void ScreenWriter::LoadStep() {
    if (!screen || !map) {
        loading = false;
        return;
    }
    const auto& slots = screen->blocks;
    const int n = int(slots.size());
    if (framesToLoad < 1) {
        eng::LogWarningF("ScreenWriter '{}': framesToLoad {} is taken as 1", object->name,
                         framesToLoad);
        framesToLoad = 1;
    }
    early_.Lay(map, rule_, kEarlyCellsPerStep);
    // Consecutive steps may share a slot: with 180 slots over 120 frames each step writes two.
    const int first = int(int64_t(loadIndex) * n / framesToLoad);
    const int last = first + n / framesToLoad;
    for (int i = first; i <= last; ++i) {
        if (i >= n) {
            loading = false;
            return;
        }
        WriteBlock(slots[size_t(i)]);
    }
    ++loadIndex;
}

void ScreenWriter::WriteBlock(const Block& b) {
    if (b.pos.x < 0 || b.pos.x >= Screen::w || b.pos.y < 0 || b.pos.y >= Screen::h) {
        // A damaged screen must not draw into the neighbouring screens' cells.
        if (!warnedBlocks_)
            eng::LogWarningF(
                "ScreenWriter '{}': screen {} has a block at ({}, {}), outside the screen; "
                "such blocks are left out",
                object->name, levelIndex, b.pos.x, b.pos.y);
        warnedBlocks_ = true;
        return;
    }
    const eng::Vec3i cell = mapOrigin() + eng::Vec3i(b.pos.x, b.pos.y, 0);
    switch (b.kind) {
        case Block::Kind::filled:
            map->SetTile(cell, rule_);
            break;
        case Block::Kind::solution:
            SetMarkerCell(cell, solutionTile);
            break;
        case Block::Kind::window:
            SetMarkerCell(cell, windowTile);
            ClearBesideWindow(cell + eng::Vec3i(0, 1, 0));
            ClearBesideWindow(cell + eng::Vec3i(0, -1, 0));
            break;
        default:
            break;
    }
}

// A window opens the cells above and below it, but not a window there: a column of windows is
// one tall opening, and clearing them one by one would lose all but the top one (and with them
// the side openings the margins make beside them).
void ScreenWriter::ClearBesideWindow(eng::Vec3i cell) {
    if (!windowTile || map->GetTile(cell) != windowTile) map->SetTile(cell, nullptr);
}

// Markers show only in the level editor: their flags are cleared so the cell takes a colour.
void ScreenWriter::SetMarkerCell(eng::Vec3i cell, eng::TileBase* tile) {
    map->SetTile(cell, tile);
    map->SetTileFlags(cell, eng::TileFlags::None);
    map->SetColor(cell, GameSystem::isEditor() ? eng::Rgba::white() : eng::Rgba::clear());
}

void ScreenWriter::FinishLoad() {
    StartPlacing();
    FillMargins(1);
    early_.Forget(map, rule_, false);
    LoadPoolObjects();
    EndPlacing();
    // Read the map back; in the editor a screen with something on it goes back into the world.
    bool empty = WriteToScreen();
    if (GameSystem::isEditor() && !empty) SaveToWorld();
    RegenerateGeometry();
    finished = true;
}

// The ground is merged now; the planner walks it as the grid of cells it is.
void ScreenWriter::RegenerateGeometry() {
    if (!compositeCollider) return;
    compositeCollider->GenerateGeometry();
    engine().GetModule<GroundGrids>().Register(*compositeCollider);
}

}  // namespace Lyren

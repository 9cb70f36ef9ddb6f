// Turns one screen of the world into terrain: its blocks as cells of the shared tile map at the
// screen's place in the stack, a ring of margin cells with openings where windows ask for them,
// padding below the first screen and above the last, and the objects that go with the ground —
// one collider per ground cell (merged by the writer's composite collider), grass tufts on top of
// ground and ivy beside climbing markers. The cells are written a few per frame over
// `framesToLoad` frames so that climbing into a new screen never stalls; the objects are all
// placed in the frame that writes the last cells.
//
// Cells: a local cell is relative to `mapOrigin()`, a map cell is a cell of the tile map.
// Screen L's block (x, y) is map cell (x, 20 L + y).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "world/ScreenMargins.h"
#include "world/ScreenReadBack.h"
#include "world/TerrainCells.h"
#include "world/WrittenScreen.h"
#include "world/records/Block.h"
#include "world/records/Screen.h"

namespace eng {
class CompositeCollider2D;
class Object;
class TileBase;
class Tilemap;
}  // namespace eng

namespace Lyren {

class Environment;
class ObjectPool;
class Wind;
class World;

class ScreenWriter : public eng::Component {
  public:
    // Links, set in the scene.
    eng::Tilemap* map = nullptr;
    eng::Object* colliderContainer = nullptr;  // parent of the grass, ivy and colliders placed
    eng::TileBase* solutionTile = nullptr;
    eng::TileBase* windowTile = nullptr;
    const Environment* environment = nullptr;
    Wind* wind = nullptr;  // handed to every grass tuft
    ObjectPool* grassPool = nullptr;
    ObjectPool* ivyPool = nullptr;
    ObjectPool* colliderPool = nullptr;
    eng::CompositeCollider2D* compositeCollider = nullptr;

    World* world = nullptr;
    // The screen being written; after a load, the screen as read back from the map.
    std::optional<Screen> screen;

    eng::Vec3 grassOffset{0.08f, -0.03f, 0};
    eng::Vec3 ivyOffset{-0.04f, 0.08f, 0};
    eng::Vec3 colliderOffset{0.08f, 0.08f, 0};
    eng::Vec3 trinketOffset{0.08f, 0.1f, 0};
    eng::Vec3 creatureOffset{0.08f, 0.15f, 0};
    eng::Vec3 cageOffset{0.08f, 0.4f, 0};
    // Where the active writer's block (0, 0) lies when a saved game is resumed: the scroller's
    // base map offset moved one block right and up.
    static const eng::Vec3 mapOffset;
    // Facing right, ivy sits on the far side of its ground block.
    static constexpr float kIvyFlipShift = 0.24f;

    int framesToLoad = 120;
    int loadIndex = 0;
    bool loading = false;
    bool finished = true;
    int levelIndex = 0;

    std::vector<eng::Object*> grassList, ivyList, colliderList;
    CellRegistry grassByPos, ivyByPos, collidersByPos;
    std::vector<Block> blocks;  // working array of the read-back

    eng::Vec3i mapOrigin() const { return {0, Screen::totalH * levelIndex, 0}; }
    // The environment's ground tile, or null while there is none.
    eng::TileBase* ruleTile() const { return rule_; }

    // Loading (ScreenWriter.cpp): choosing the screen and writing its cells over the frames.
    void SetWorld(World* w);
    // Takes the environment's ground tile and points the grass and ivy pools at its templates.
    void SetEnvironment(const Environment* env);
    void SetLevelIndex(int i) { levelIndex = i; }
    void MoveToLevelIndex();
    void LoadAtIndex(int i);
    void LoadAtIndex() { LoadAtIndex(levelIndex); }
    void LoadScreen(const Screen& s);
    void StartLoadingTiles();

    // Margins and padding (ScreenWriterMargins.cpp, the ring itself in ScreenMargins.h).
    void FillMargins(int margin);
    bool ShouldMakeEmptyBlock(eng::Vec3i blockMapPos) const;
    void FillPadding();
    void SetupEmptyScreen();
    void ClearMap();

    // The objects that go with the ground (ScreenWriterObjects.cpp).
    void UnloadScreen();
    void GenerateScreen();
    void LoadPoolObjects();
    void ClearTile(eng::Vec3i pos);
    void RefreshTile(eng::Vec3i pos);
    static bool IsInMapBounds(eng::Vec3i pos) {
        return pos.x >= -1 && pos.x <= Screen::w && pos.y >= -1 && pos.y <= Screen::h;
    }
    eng::Vec3 S2W(eng::Vec2 screenPos) const;
    eng::Object* SpawnColliderAtTileIndex(eng::Vec3i pos);
    eng::Object* SpawnColliderAtMapIndex(eng::Vec3i pos);
    eng::Object* SpawnGrass(eng::Vec3i pos);
    eng::Object* SpawnIvy(eng::Vec3i pos, bool faceRight);
    const std::vector<eng::Object*>& GetContactList() const { return grassList; }

    // Where the screen's characters go (ScreenWriterPlaces.cpp): the scroller announces these
    // places when this writer becomes the active one; who goes there is decided above the world.
    WrittenScreen CharacterPlaces() const;
    // A standing place of the screen, drawn at random, as the world position of a trinket; none
    // (logged) for a screen read back as empty or one with nowhere to stand.
    std::optional<eng::Vec3> RandomTrinketSpot() const;

    // Reading back and saving (ScreenWriterSaving.cpp, the reading rule in ScreenReadBack.h).
    // Reads the map back into `screen` (none when every cell is empty); true when it was empty.
    bool WriteToScreen();
    // The ground rule for a climbing marker at local cell `pos`, applied to `blocks`.
    void SetupAdjacentSolutionTiles(eng::Vec3i pos);
    void SaveScreen();
    void SaveToWorld();
    void SaveToFile();
    void SetScreenFromFile();
    static std::string GetSavePath();
    void LoadBelow();

    void Awake() override;
    void Update() override;

  private:
    void LoadStep();
    void FinishLoad();
    void StopLoading();
    void WriteBlock(const Block& b);
    void SetMarkerCell(eng::Vec3i cell, eng::TileBase* tile);
    void ClearBesideWindow(eng::Vec3i cell);
    void RegenerateGeometry();
    bool Ready(const char* operation) const;
    void PointPool(ObjectPool* pool, const std::string& templateName, std::string& current,
                   const char* what);

    // Margin and padding cells laid ahead during the loading steps.
    void PlanEarlyCells();
    int LastLevelIndex() const;
    EarlyCells early_;

    void TakeBackGrassAndIvy();
    eng::Object* Place(ObjectPool* pool, const char* what, std::vector<eng::Object*>& list,
                       CellRegistry& registry, eng::Vec3i cell, eng::Vec3 at);
    void Remove(ObjectPool* pool, std::vector<eng::Object*>& list, CellRegistry& registry,
                eng::Vec3i cell);
    // Where the writer and the object container stand while a finishing frame places its
    // objects: neither moves meanwhile, so their places are looked up once. `flat` when nothing
    // above the container or a pool is turned or scaled, so a world position becomes the
    // container's by one subtraction.
    struct Placing {
        bool on = false, flat = false;
        eng::Vec3 writer, container;
    };
    void StartPlacing();
    void EndPlacing() { placing_ = {}; }
    Placing placing_;

    ScreenTiles Tiles() const;

    eng::TileBase* rule_ = nullptr;
    std::string grassTemplate_, ivyTemplate_;
    bool warnedBlocks_ = false;
};

}  // namespace Lyren

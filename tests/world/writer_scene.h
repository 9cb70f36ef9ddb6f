// A scene with one tile map and one screen writer built from the game's terrain content, in
// play or in the level editor, for the writer's tests and pictures.
#pragma once

#include <string>
#include <vector>

#include "ScreenRows.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/tilemap/Tilemap.h"
#include "frame/hub/GameSystem.h"
#include "world/ScreenWriter.h"
#include "world/TerrainContent.h"
#include "world/records/DataLibrary.h"
#include "world/records/World.h"

inline Lyren::DataLibrary& TestLibrary() {
    static Lyren::DataLibrary library = Lyren::DataLibrary::LoadFromAssets();
    return library;
}

struct WriterScene {
    eng::Engine e;
    Lyren::GameSystem* hub = nullptr;
    Lyren::World world{"writer test"};
    eng::Tilemap* map = nullptr;
    Lyren::ScreenWriter* writer = nullptr;

    explicit WriterScene(bool editor = false,
                         Lyren::Environment::kind kind = Lyren::Environment::kind::Forest) {
        eng::SetLogEcho(false);
        e.layers.SetName(8, "Collider");
        e.layers.SetName(9, "Solution");
        e.RegisterScene("Game", [](eng::Engine&) {});
        e.RegisterScene("Editor", [](eng::Engine&) {});
        e.LoadSceneNow(editor ? "Editor" : "Game");
        // A hub that never wakes: enough for the editor test and the library, without a save.
        eng::Object* hubObject = e.CreateObject("GameSystem");
        hubObject->SetActive(false);
        hub = hubObject->AddComponent<Lyren::GameSystem>();
        hub->editorScene.scenePath = "Editor";
        hub->library = &TestLibrary();
        Lyren::GameSystem::system = hub;
        Lyren::TerrainContent::RegisterTemplates(e);
        map = Lyren::TerrainContent::BuildMap(e);
        world.environment = kind;
        writer = Lyren::TerrainContent::BuildScreenWriter(
            e, map->object, map, TestLibrary().GetEnvironment(kind), nullptr);
    }
    ~WriterScene() { Lyren::GameSystem::system = nullptr; }

    // `count` screens of the same rows (all air without rows).
    void SetScreens(int count, const std::vector<std::string>& rows = {}) {
        world.screens.assign(size_t(count), ScreenFromRows(rows));
    }
    void Load(int index) {
        writer->SetWorld(&world);
        writer->LoadAtIndex(index);
        writer->MoveToLevelIndex();
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) e.Frame(0.02f);
    }
    // Writes screen `index` of `screens` copies of `rows` all the way through.
    void Write(int screens, int index, const std::vector<std::string>& rows) {
        SetScreens(screens, rows);
        Load(index);
        Run(writer->framesToLoad + 1);
    }

    eng::Vec3i Cell(int x, int y) const { return writer->mapOrigin() + eng::Vec3i(x, y, 0); }
    bool HasTile(int x, int y) const { return map->HasTile(Cell(x, y)); }
    eng::TileBase* TileAt(int x, int y) const { return map->GetTile(Cell(x, y)); }
    bool HasCollider(int x, int y) const { return writer->collidersByPos.Contains({x, y, 0}); }
    int InteriorTiles() const {
        int n = 0;
        for (int y = 0; y < Lyren::Screen::h; ++y)
            for (int x = 0; x < Lyren::Screen::w; ++x) n += HasTile(x, y);
        return n;
    }
};

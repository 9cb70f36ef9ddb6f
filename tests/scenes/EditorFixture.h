// The editor scene as it is built for the game.
// The real editor scene, started in-process on a data folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "editor/EditorToken.h"
#include "editor/EditorToolBar.h"
#include "editor/EditorUI.h"
#include "editor/LevelEditorWindow.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Paths.h"
#include "engine/tilemap/Tilemap.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "scenes/SceneNames.h"
#include "scenes/Scenes.h"
#include "world/ScreenScroller.h"
#include "world/ScreenWriter.h"

struct EditorScene : ::testing::Test {
    std::string dir;
    std::unique_ptr<eng::Engine> e;
    Lyren::EditorToolBar* bar = nullptr;
    Lyren::EditorUI* ui = nullptr;

    void SetUp() override {
        eng::SetLogEcho(false);
        dir = testing::TempDir() + "/editor-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        eng::Paths::SetDataDirOverride(dir);
        Lyren::GameSystem::sendNewPlayerToTutorial = false;
        e = std::make_unique<eng::Engine>();
        Lyren::Scenes::Setup(*e);
    }
    void TearDown() override {
        e->Quit();
        e.reset();
        eng::Paths::SetDataDirOverride("");
        Lyren::GameSystem::sendNewPlayerToTutorial = true;
        Lyren::EditorToken::screenPath.clear();
    }
    // Opens the editor and lets the first screen be written.
    void Open() {
        e->LoadSceneNow(Lyren::Scenes::kEditor);
        Run(5);
        auto bars = e->FindComponents<Lyren::EditorToolBar>();
        auto uis = e->FindComponents<Lyren::EditorUI>();
        ASSERT_FALSE(bars.empty());
        ASSERT_FALSE(uis.empty());
        bar = bars.front();
        ui = uis.front();
        Run(bar->writer()->framesToLoad + 2);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) e->Frame(1.f / 60);
    }

    Lyren::ScreenWriter* writer() const { return bar->writer(); }
    eng::Tilemap* map() const { return bar->map(); }
    eng::Vec3i Cell(int x, int y) const { return writer()->mapOrigin() + eng::Vec3i(x, y, 0); }
    eng::TileBase* TileAt(int x, int y) const { return map()->GetTile(Cell(x, y)); }
    bool HasCollider(int x, int y) const { return writer()->collidersByPos.Contains({x, y, 0}); }
    // The world point at the centre of local cell (x, y) of the active screen.
    eng::Vec2 At(int x, int y) const {
        return eng::Vec2(writer()->S2W(eng::Vec2(float(x), float(y)))) + eng::Vec2(0.08f, 0.08f);
    }
    // One stroke from cell a to cell b, as the painting surface makes it.
    void Stroke(eng::Vec2 from, eng::Vec2 to) {
        bar->BeginStroke();
        bar->PlaceBlockAt(from, false);
        bar->PlaceBlockAt(to, true);
        bar->EndStroke();
    }
    Lyren::LevelEditorWindow* Frame(Lyren::Helpers::Direction d) const {
        for (Lyren::LevelEditorWindow* w : bar->windows)
            if (w->direction == d) return w;
        return nullptr;
    }
};

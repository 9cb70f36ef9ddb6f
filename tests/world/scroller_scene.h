// The game scene built headless over a data folder of its own, with a saved attempt at a test
// world of plain screens already on disk (and the tutorial played), for the scroller's tests
// and benchmarks.
#pragma once

#include <filesystem>
#include <string>

#include "ScreenRows.h"
#include "archer/Archer.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Paths.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "progress/records/SaveFile.h"
#include "scenes/GameScene.h"
#include "scenes/Scenes.h"
#include "world/ScreenScroller.h"
#include "world/ScreenWriter.h"

struct ScrollerScene {
    eng::Engine e;
    Lyren::GameSceneParts parts;
    std::string dir;

    static std::string SavePath(const std::string& dir) {
        return dir + Lyren::SaveFile::kFolder + Lyren::SaveFile::kFileName;
    }
    // A world of `count` screens whose bottom row is ground, saved as the current attempt.
    static Lyren::SaveData Attempt(int count, int screenIndex = 0) {
        Lyren::SaveData s;
        s.playedTutorial = true;
        s.world = Lyren::World("scroller test");
        s.world.id = "scroller-test-world";
        s.world.environment = Lyren::Environment::kind::Forest;
        s.world.screens.assign(size_t(count), GroundScreen());
        s.allWorldData[s.world.id] = {};
        s.screenIndex = screenIndex;
        s.posX = 0.4f;
        s.posY = 0.24f;
        return s;
    }

    explicit ScrollerScene(const Lyren::SaveData& saved, const std::string& name = "scroller") {
        eng::SetLogEcho(false);
        dir = std::filesystem::temp_directory_path().string() + "/lyren-" + name;
        std::filesystem::remove_all(dir);
        eng::Paths::SetDataDirOverride(dir);
        std::filesystem::create_directories(dir + Lyren::SaveFile::kFolder);
        Lyren::SaveFile::Write(SavePath(dir), saved);
        Lyren::Scenes::Setup(e);
        e.RegisterScene("Game", [this](eng::Engine& en) { parts = Lyren::BuildGameScene(en); });
        e.LoadSceneNow("Game");
        e.Frame(1.f / 60);
    }
    ~ScrollerScene() {
        // The hub writes the save as the scene goes; it must still find this folder.
        for (eng::Object* o : e.Roots()) e.DestroyImmediate(o);
        eng::Paths::SetDataDirOverride("");
        std::filesystem::remove_all(dir);
    }

    Lyren::ScreenScroller& scroller() { return *parts.scroller; }
    Lyren::Archer& archer() { return *parts.archer; }
    Lyren::SaveData& save() { return Lyren::GameSystem::system->saveData; }
    Lyren::ScreenWriter& writer(int i) { return *scroller().screens[size_t(i)]; }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) e.Frame(1.f / 60);
    }
};

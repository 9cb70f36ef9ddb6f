// The game scene, built headless by the game's own scene set-up over a data folder of its own,
// with a saved attempt at a test world of plain screens already on disk (and the tutorial
// played).
#pragma once

#include <filesystem>
#include <string>

#include "archer/Archer.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Paths.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "progress/records/SaveFile.h"
#include "scenes/SceneNames.h"
#include "scenes/Scenes.h"
#include "world/ScreenRows.h"
#include "world/ScreenScroller.h"
#include "world/ScreenWriter.h"

struct ScrollerScene {
    eng::Engine e;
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
        e.LoadSceneNow(Lyren::Scenes::kGame);
        e.Frame(1.f / 60);
    }
    ~ScrollerScene() {
        // The hub writes the save as the scene goes; it must still find this folder.
        e.DestroyAllImmediate();
        eng::Paths::SetDataDirOverride("");
        std::filesystem::remove_all(dir);
    }

    Lyren::GameEngine& hub() { return *Lyren::GameEngine::e; }
    Lyren::ScreenScroller& scroller() { return *hub().scroller; }
    Lyren::Archer& archer() { return *hub().archer; }
    Lyren::SaveData& save() { return Lyren::GameSystem::system->saveData; }
    Lyren::ScreenWriter& writer(int i) { return *scroller().screens[size_t(i)]; }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) e.Frame(1.f / 60);
    }
};

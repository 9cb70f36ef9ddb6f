// The game scene's logic per frame: a frame with the archer in flight over five loaded screens,
// and the frame in which the ring of writers cycles up a screen (the busiest one: a writer is
// emptied, moved and started on a new screen, the camera moves, the archer re-plans and the
// screen's characters are placed). A frame includes drawing the 180 × 320 picture, so the same
// scene's drawing alone is measured too: logic = frame − draw.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "archer/Archer.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Paths.h"
#include "engine/render/Renderer.h"
#include "engine/tilemap/Tilemap.h"
#include "frame/Display.h"
#include "frame/InputCapture.h"
#include "frame/camera/GameCamera.h"
#include "frame/hub/GameEngine.h"
#include "frame/hub/GameSystem.h"
#include "progress/records/SaveFile.h"
#include "scenes/GameScene.h"
#include "world/ScreenScroller.h"
#include "world/ScreenWriter.h"
#include "world/records/WorldFile.h"

using namespace Lyren;

namespace {

constexpr float kFrame = 1.f / 60;

// Screens with ledges, climbing markers and walls, so every writer holds real terrain.
Screen BusyScreen() {
    const char* rows[] = {"..........", "..........", "......####", "..........", "..........",
                          "..........", "##........", "##s.......", "##s.......", "..........",
                          "..........", "....###...", "..........", "..........", "w........#",
                          "w........#", "#........#", ".........."};
    Screen s;
    for (int i = 0; i < 18; ++i)
        for (int x = 0; x < 10; ++x)
            s.GetBlock({x, 17 - i})->kind = *WorldFile::KindFromChar(rows[i][x]);
    return s;
}

struct Scene {
    eng::Engine e;
    GameSceneParts parts;
    std::string dir;

    explicit Scene(int screens) {
        eng::SetLogEcho(false);
        dir = std::filesystem::temp_directory_path().string() + "/lyren-bench-scroller";
        std::filesystem::remove_all(dir);
        eng::Paths::SetDataDirOverride(dir);
        SaveData s;
        s.playedTutorial = true;
        s.world = World("bench");
        s.world.id = "bench-world";
        s.world.environment = Environment::kind::Forest;
        s.world.screens.assign(size_t(screens), BusyScreen());
        s.allWorldData[s.world.id] = {};
        s.screenIndex = 2;
        s.posX = 0.72f;
        s.posY = 0.08f;
        std::filesystem::create_directories(dir + SaveFile::kFolder);
        SaveFile::Write(dir + SaveFile::kFolder + SaveFile::kFileName, s);
        e.layers.SetName(8, "Collider");
        e.layers.SetName(9, "Solution");
        e.layers.SetName(10, "Player");
        e.RegisterScene("Game", [this](eng::Engine& en) { parts = BuildGameScene(en); });
        e.LoadSceneNow("Game");
        // Every writer finishes its screen.
        for (int i = 0; i < 130; ++i) e.Frame(kFrame);
    }
    ~Scene() {
        for (eng::Object* o : e.Roots()) e.DestroyImmediate(o);
        eng::Paths::SetDataDirOverride("");
        std::filesystem::remove_all(dir);
    }

    // A long, high launch: up and to the right, bouncing off the walls.
    void Launch() {
        Archer& a = *parts.archer;
        InputCapture* in = parts.hub->input;
        eng::Vec2 p = a.object->position();
        in->SimulateDown(p);
        in->SimulateDrag(p + eng::Vec2(-0.3f, -0.9f));
        in->pointerUp.Invoke(p + eng::Vec2(-0.3f, -0.9f));
    }
};

// Frames that end the flight are left out: a landing records progress and writes the save file,
// which is disk time, not a frame of flight (counter `landings` says how many were skipped).
void BM_FrameInFlight(benchmark::State& state) {
    Scene s(8);
    long landings = 0;
    for (auto _ : state) {
        double seconds = 0;
        for (;;) {
            if (!s.parts.archer->isInFlight()) s.Launch();
            auto t0 = std::chrono::steady_clock::now();
            s.e.Frame(kFrame);
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (s.parts.archer->isInFlight()) break;
            ++landings;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["landings"] = double(landings);
}
BENCHMARK(BM_FrameInFlight)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_CycleUpFrame(benchmark::State& state) {
    Scene s(8);
    Archer& a = *s.parts.archer;
    long ups = 0;
    s.parts.scroller->cycleUp.AddListener(&s, [&] { ++ups; });
    for (auto _ : state) {
        // Standing, so the flight doesn't move the archer back into the view first.
        if (a.isInFlight()) a.TeleportToPoint(a.object->position());
        a.object->SetPosition({0, GameCamera::rect().yMax() + 0.1f, 0});
        s.e.Frame(kFrame);  // cycles up
        state.PauseTiming();
        a.object->SetPosition({0, GameCamera::rect().yMin() - 0.1f, 0});
        s.e.Frame(kFrame);  // and back down, untimed
        state.ResumeTiming();
    }
    s.parts.scroller->cycleUp.RemoveListener(&s);
    state.counters["cycles"] = double(ups) / double(state.iterations());
}
BENCHMARK(BM_CycleUpFrame)->Unit(benchmark::kMicrosecond);

// The picture alone, for the same scene in flight: what the frames above spend on drawing.
void BM_DrawOnly(benchmark::State& state) {
    Scene s(8);
    s.Launch();
    for (int i = 0; i < 20; ++i) s.e.Frame(kFrame);
    eng::Renderer& r = s.e.GetModule<eng::Renderer>();
    for (auto _ : state) r.Draw();
}
BENCHMARK(BM_DrawOnly)->Unit(benchmark::kMicrosecond);

// A writer's finishing frame in the game scene: the screen above the active one written afresh
// (its margin ring taken out of the map first) while the other screens, the archer and the
// scene's characters are in place, so the broad phase holds every loaded screen's shapes. Only
// the writer's own work in its finishing frame is timed; the frames around it run in full.
void BM_WriterFinishInGame(benchmark::State& state) {
    Scene s(8);
    ScreenScroller& sc = *s.parts.scroller;
    ScreenWriter* w = nullptr;
    for (ScreenWriter* c : sc.screens)
        if (c->levelIndex == sc.activeScreen()->levelIndex + 1) w = c;
    if (!w || !sc.map) {
        state.SkipWithError("no writer above the active screen");
        return;
    }
    const int level = w->levelIndex;
    w->SetEnabled(false);
    long objects = 0;
    for (auto _ : state) {
        w->UnloadScreen();
        for (int x = -1; x <= Screen::w; ++x)
            for (int y = -1; y <= Screen::h; ++y)
                if (x < 0 || y < 0 || x == Screen::w || y == Screen::h)
                    sc.map->SetTile(w->mapOrigin() + eng::Vec3i(x, y, 0), nullptr);
        s.e.Frame(kFrame);
        w->LoadAtIndex(level);
        for (int i = 0; i < w->framesToLoad; ++i) {
            w->Update();
            s.e.Frame(kFrame);
        }
        auto t0 = std::chrono::steady_clock::now();
        w->Update();
        auto t1 = std::chrono::steady_clock::now();
        if (!w->finished) state.SkipWithError("the load did not finish in frame 121");
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        s.e.Frame(kFrame);
        objects = long(w->colliderList.size() + w->grassList.size() + w->ivyList.size());
    }
    w->SetEnabled(true);
    state.counters["objects"] = double(objects);
}
// Each iteration runs a whole load of 121 game frames, so the count is fixed.
BENCHMARK(BM_WriterFinishInGame)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);

// One look-up of the main camera in this scene: every component is asked whether it is one.
void BM_MainCameraLookup(benchmark::State& state) {
    Scene s(8);
    for (auto _ : state) benchmark::DoNotOptimize(eng::Camera::main());
    state.counters["objects"] = double(s.e.ObjectCount());
}
BENCHMARK(BM_MainCameraLookup)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

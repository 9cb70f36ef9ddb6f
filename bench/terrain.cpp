// Writing a screen with a screen writer: the cost of the finishing frame that places every
// object, and the heap traffic of the 120 loading frames once the pools are warm (counted by a
// replaced global operator new). Two screens: the showcase of the terrain picture, and a crowded
// one with ground, climbing markers, ivy and grass on every other row.
//
// Counters: objects placed; loadAllocs / finishAllocs, heap allocations of one load's loading
// frames and of its finishing frame; busiestLoadingFrame_us, the loading frame whose median time
// over the loads is longest; the finishing frame's parts.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/physics/CompositeCollider2D.h"
#include "engine/tilemap/Tilemap.h"
#include "frame/ObjectPool.h"
#include "world/ScreenWriter.h"
#include "world/TerrainContent.h"
#include "world/records/DataLibrary.h"
#include "world/records/World.h"
#include "world/records/WorldFile.h"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

// The standard replacements; the compiler can't see that they pair up, so it is told.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

using namespace Lyren;
using Clock = std::chrono::steady_clock;

namespace {

const std::vector<std::string> kShowcase = {
    "..........", "..........", ".....#####", "..........", "##........", "#s........",
    "#s....##..", "..........", "...####...", "...#..#...", "...####...", "..........",
    "w.........", "w.......s#", "........s#", ".##......#", ".##....###", "..........",
};

std::vector<std::string> Crowded() {
    std::vector<std::string> rows;
    for (int y = 17; y >= 0; --y) rows.push_back(y % 2 ? ".........." : "#s#s#s#s#s");
    return rows;
}

Screen FromRows(const std::vector<std::string>& rows) {
    Screen s;
    int n = int(rows.size());
    for (int i = 0; i < n; ++i)
        for (int x = 0; x < Screen::w; ++x)
            s.GetBlock({x, n - 1 - i})->kind = *WorldFile::KindFromChar(rows[size_t(i)][size_t(x)]);
    return s;
}

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// A writer on the middle one of three screens (no padding), its pools warmed by one load. The
// writer's own frame work is run by hand, each followed by an engine frame without it, so its
// cost is measured apart from physics and drawing while those still run as in the game.
struct Scene {
    eng::Engine e;
    DataLibrary library = DataLibrary::LoadFromAssets();
    World world{"bench"};
    eng::Tilemap* map = nullptr;
    ScreenWriter* writer = nullptr;

    explicit Scene(const std::vector<std::string>& rows) : Scene(FromRows(rows)) {}
    explicit Scene(const Screen& screen) {
        eng::SetLogEcho(false);
        e.layers.SetName(8, "Collider");
        e.layers.SetName(9, "Solution");
        TerrainContent::RegisterTemplates(e);
        map = TerrainContent::BuildMap(e);
        world.environment = Environment::kind::Forest;
        world.screens.assign(3, screen);
        writer = TerrainContent::BuildScreenWriter(
            e, map->object, map, library.GetEnvironment(world.environment), nullptr);
        writer->world = &world;
        writer->SetEnabled(false);
        e.Frame(0.02f);
        Start();
        while (!writer->finished) Frame();
        writer->UnloadScreen();
        e.Frame(0.02f);
    }
    void Start() {
        writer->LoadAtIndex(1);
        writer->MoveToLevelIndex();
    }
    // A screen written for the first time: its margin ring is not in the map yet.
    void ForgetMargins() {
        for (int x = -1; x <= Screen::w; ++x)
            for (int y = -1; y <= Screen::h; ++y)
                if (x < 0 || y < 0 || x == Screen::w || y == Screen::h)
                    map->SetTile(writer->mapOrigin() + eng::Vec3i(x, y, 0), nullptr);
    }
    // The writer's part of a frame, timed and its allocations counted, then the rest of the frame.
    double Frame(long* allocations = nullptr) {
        long before = gAllocations.load();
        auto t0 = Clock::now();
        writer->Update();
        auto t1 = Clock::now();
        if (allocations) *allocations += gAllocations.load() - before;
        e.Frame(0.02f);
        return Seconds(t0, t1);
    }
    void Loading() {
        for (int i = 0; i < writer->framesToLoad; ++i) Frame();
    }
    size_t Objects() const {
        return writer->colliderList.size() + writer->grassList.size() + writer->ivyList.size();
    }
};

void FinishingFrame(benchmark::State& state, const std::vector<std::string>& rows, bool fresh) {
    Scene s(rows);
    long allocations = 0, loads = 0;
    for (auto _ : state) {
        s.writer->UnloadScreen();
        if (fresh) s.ForgetMargins();
        s.Start();
        s.Loading();
        state.SetIterationTime(s.Frame(&allocations));
        ++loads;
        if (!s.writer->finished) state.SkipWithError("the load did not finish in frame 121");
    }
    state.counters["objects"] = double(s.Objects());
    state.counters["finishAllocs"] = double(allocations) / double(loads);
}

// Every screen of the built-in worlds in turn, each written fresh into the middle slot; the
// time is the mean finishing frame, `slowest_us` the slowest screen's mean.
void BuiltInScreens(benchmark::State& state) {
    DataLibrary library = DataLibrary::LoadFromAssets();
    std::vector<Screen> screens;
    for (const auto& w : library.worlds)
        if (w.world)
            screens.insert(screens.end(), w.world->screens.begin(), w.world->screens.end());
    if (screens.empty()) {
        state.SkipWithError("no built-in screens");
        return;
    }
    Scene s(screens.front());
    std::vector<double> total(screens.size(), 0.0);
    std::vector<long> runs(screens.size(), 0);
    size_t next = 0;
    for (auto _ : state) {
        s.writer->UnloadScreen();
        s.ForgetMargins();
        s.world.screens[1] = screens[next];
        s.Start();
        s.Loading();
        double t = s.Frame();
        state.SetIterationTime(t);
        total[next] += t;
        ++runs[next];
        next = (next + 1) % screens.size();
    }
    double slowest = 0;
    for (size_t i = 0; i < screens.size(); ++i)
        if (runs[i]) slowest = std::max(slowest, total[i] / double(runs[i]));
    if (std::getenv("LYREN_BENCH_EACH"))
        for (size_t i = 0; i < screens.size(); ++i)
            std::fprintf(stderr, "screen %zu: %.1f us\n", i, total[i] / double(runs[i]) * 1e6);
    state.counters["screens"] = double(screens.size());
    state.counters["slowest_us"] = slowest * 1e6;
}

// Where a fresh finishing frame's time goes: the margin ring (tiles and colliders), placing the
// objects of the blocks, and rebuilding the merged collider.
void FinishingParts(benchmark::State& state, const std::vector<std::string>& rows) {
    Scene s(rows);
    double margins = 0, objects = 0, geometry = 0;
    long n = 0, marginAllocs = 0, objectAllocs = 0;
    for (auto _ : state) {
        s.writer->UnloadScreen();
        s.ForgetMargins();
        s.Start();
        s.Loading();
        s.writer->loading = false;
        long a0 = gAllocations.load();
        auto t0 = Clock::now();
        s.writer->FillMargins(1);
        auto t1 = Clock::now();
        long a1 = gAllocations.load();
        s.writer->LoadPoolObjects();
        auto t2 = Clock::now();
        long a2 = gAllocations.load();
        marginAllocs += a1 - a0;
        objectAllocs += a2 - a1;
        s.writer->compositeCollider->GenerateGeometry();
        auto t3 = Clock::now();
        s.writer->finished = true;
        s.e.Frame(0.02f);
        margins += Seconds(t0, t1);
        objects += Seconds(t1, t2);
        geometry += Seconds(t2, t3);
        ++n;
        state.SetIterationTime(Seconds(t0, t3));
    }
    state.counters["margins_us"] = margins / double(n) * 1e6;
    state.counters["objects_us"] = objects / double(n) * 1e6;
    state.counters["geometry_us"] = geometry / double(n) * 1e6;
    int proxies = 0;
    int interior = 0;
    for (const b2Fixture* f : s.writer->compositeCollider->fixtures()) {
        proxies += f->GetShape()->GetChildCount();
        interior += f->IsSensor();
    }
    state.counters["interior"] = interior;
    state.counters["proxies"] = proxies;
    state.counters["loops"] = double(s.writer->compositeCollider->paths().size());
    state.counters["marginAllocs"] = double(marginAllocs) / double(n);
    state.counters["objectAllocs"] = double(objectAllocs) / double(n);
}

// The 120 loading frames of a load. After an unload every written cell is new to the map; when
// a screen is written again over its own cells (`inPlace`), none is.
void LoadingFrames(benchmark::State& state, const std::vector<std::string>& rows, bool inPlace) {
    Scene s(rows);
    long loadAllocs = 0, loads = 0;
    // Each frame's times over all loads: its median, so that one load the machine interrupted
    // doesn't make a frame look busy.
    std::vector<std::vector<double>> perFrame(size_t(s.writer->framesToLoad));
    if (inPlace) {
        s.Start();
        s.Loading();
        s.Frame();
    }
    for (auto _ : state) {
        if (inPlace) {
            // Colliders aren't taken back by a load of its own; done here so they don't pile up.
            s.writer->colliderPool->Clear();
            s.writer->colliderList.clear();
            s.writer->collidersByPos.Clear();
        } else {
            s.writer->UnloadScreen();
        }
        s.Start();
        double total = 0;
        for (int i = 0; i < s.writer->framesToLoad; ++i) {
            double dt = s.Frame(&loadAllocs);
            total += dt;
            perFrame[size_t(i)].push_back(dt);
        }
        s.Frame();
        ++loads;
        state.SetIterationTime(total);
    }
    double busiest = 0;
    for (auto& times : perFrame) {
        if (times.empty()) continue;
        std::nth_element(times.begin(), times.begin() + std::ptrdiff_t(times.size() / 2),
                         times.end());
        busiest = std::max(busiest, times[times.size() / 2]);
    }
    state.counters["loadAllocs"] = double(loadAllocs) / double(loads);
    state.counters["busiestLoadingFrame_us"] = busiest * 1e6;
}

}  // namespace

BENCHMARK_CAPTURE(FinishingFrame, showcase_fresh, kShowcase, true)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FinishingFrame, showcase_again, kShowcase, false)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FinishingFrame, crowded_fresh, Crowded(), true)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FinishingFrame, crowded_again, Crowded(), false)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BuiltInScreens)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FinishingParts, showcase, kShowcase)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FinishingParts, crowded, Crowded())
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LoadingFrames, showcase, kShowcase, false)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LoadingFrames, crowded, Crowded(), false)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LoadingFrames, crowded_in_place, Crowded(), true)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

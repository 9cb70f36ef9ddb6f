// Ray casts through the physics module against plain Box2D, and a bare engine frame.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"

using namespace eng;

namespace {

constexpr int kBoxes = 1000;
constexpr float kBox = 0.16f;
constexpr float kRay = 0.1f;

struct Segment {
    Vec2 origin, direction;
};

// 1,000 tile boxes on a grid with gaps, and short rays all over it; about a quarter of them
// start inside a box.
struct Scene {
    Engine engine;
    Physics2D* physics = nullptr;
    b2World raw{b2Vec2(0, -9.81f)};
    std::vector<Segment> segments;

    Scene() {
        SetLogEcho(false);
        physics = &engine.GetModule<Physics2D>();
        b2PolygonShape square;
        square.SetAsBox(kBox / 2, kBox / 2);
        for (int i = 0; i < kBoxes; ++i) {
            Vec2 at{(i % 40) * 2 * kBox, (i / 40) * 2 * kBox};
            Object* o = engine.CreateObject("tile");
            o->localPosition = at;
            o->AddComponent<BoxCollider2D>()->size = {kBox, kBox};
            b2BodyDef def;
            def.position.Set(at.x, at.y);
            raw.CreateBody(&def)->CreateFixture(&square, 0);
        }
        engine.Frame(0.02f);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> x(-0.2f, 40 * 2 * kBox), y(-0.2f, 25 * 2 * kBox),
            a(0, 2 * kPi);
        for (int i = 0; i < 4096; ++i) {
            float t = a(rng);
            segments.push_back({{x(rng), y(rng)}, {std::cos(t), std::sin(t)}});
        }
    }

    float Cast(const Segment& s) {
        return physics->Raycast(s.origin, s.direction, kRay, Layers::All).distance;
    }
    float Raw(const Segment& s) {
        struct Closest : b2RayCastCallback {
            float fraction = 1;
            float ReportFixture(b2Fixture*, const b2Vec2&, const b2Vec2&, float f) override {
                fraction = f;
                return f;
            }
        } cb;
        b2Vec2 p1(s.origin.x, s.origin.y);
        b2Vec2 p2 = p1 + kRay * b2Vec2(s.direction.x, s.direction.y);
        raw.RayCast(&cb, p1, p2);
        return cb.fraction;
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_RaycastEngine(benchmark::State& state) {
    Scene& s = TheScene();
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(s.Cast(s.segments[i++ & 4095]));
}
BENCHMARK(BM_RaycastEngine);

void BM_RaycastBox2D(benchmark::State& state) {
    Scene& s = TheScene();
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(s.Raw(s.segments[i++ & 4095]));
}
BENCHMARK(BM_RaycastBox2D);

// Both casts over the same segments, interleaved in rounds so that both see the same
// machine; the engine's cast may cost at most 1.3 times the raw one.
void BM_RaycastRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Scene& s = TheScene();
    double engineNs = 0, rawNs = 0;
    size_t casts = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (const Segment& seg : s.segments) benchmark::DoNotOptimize(s.Cast(seg));
        auto t1 = Clock::now();
        for (const Segment& seg : s.segments) benchmark::DoNotOptimize(s.Raw(seg));
        auto t2 = Clock::now();
        engineNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        rawNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        casts += s.segments.size();
    }
    double ratio = engineNs / rawNs;
    state.counters["engine_ns"] = engineNs / double(casts);
    state.counters["raw_ns"] = rawNs / double(casts);
    state.counters["ratio"] = ratio;
    if (ratio > 1.3) state.SkipWithError("the engine's ray cast costs more than 1.3x Box2D's");
}
BENCHMARK(BM_RaycastRatio)->MinTime(1.0);

struct Busy : Component {
    int frames = 0, steps = 0;
    void Update() override { frames++; }
    void FixedUpdate() override { steps++; }
};

// One frame of 1,000 objects that each have work every frame and every physics step, with
// the physics module present but no bodies; must stay under 50 µs.
void BM_EngineFrame1000(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    SetLogEcho(false);
    Engine e;
    e.GetModule<Physics2D>();
    for (int i = 0; i < 1000; ++i) e.CreateObject("busy")->AddComponent<Busy>();
    e.Frame(1.0f / 60);
    double ns = 0;
    long frames = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        e.Frame(1.0f / 60);
        ns += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        frames++;
    }
    double us = ns / double(frames) / 1000;
    state.counters["frame_us"] = us;
    if (us > 50) state.SkipWithError("an engine frame of 1,000 objects takes over 50 us");
}
BENCHMARK(BM_EngineFrame1000);

}  // namespace

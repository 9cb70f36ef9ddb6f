// The box animator at crowd size: 500 animators playing looping sheets whose two hitbox layers
// move every frame, with the physics that keeps their colliders. Target: under 0.5 ms per engine
// frame (at 60 frames per second). No sprite renderers: drawing is the renderer's cost, not the
// animators'.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/render/Sprite.h"
#include "sheets/BoxAnimator.h"

using namespace Vanta;

namespace {

std::unique_ptr<Sheet> CrowdSheet() {
    auto s = std::make_unique<Sheet>();
    s->name = "crowd";
    const int n = 8;
    auto texture = eng::Texture::Create(20 * n, 24);
    Group g("Hurt");
    g.layers.resize(2);
    for (int i = 0; i < n; ++i) {
        s->frames.push_back({24, {10, 0}, 100});
        s->propertiesList.emplace_back();
        s->spriteList.push_back(
            eng::Sprite::Create(texture, eng::PixelRect{20 * i, 0, 20, 24}, {0.5f, 0}, 100));
        // The body box bobs; the second layer keys on every other frame and copies between.
        g.layers[0].hitboxes.emplace_back(Hitbox::FrameType::Keyframe,
                                          eng::Rect2(4, 4 + float(i % 3), 12, 16));
        g.layers[1].hitboxes.emplace_back(
            i % 2 ? Hitbox::FrameType::CopyFrame : Hitbox::FrameType::Keyframe,
            eng::Rect2(2 + float(i), 10, 6, 6));
    }
    s->groups.push_back(g);
    return s;
}

void BM_FiveHundredAnimators(benchmark::State& state) {
    eng::SetLogEcho(false);
    eng::Engine e;
    VantaplexPrefs prefs;
    prefs.boxDictionary.Add("Hurt", BoxData(eng::Rgba::white(), "Hurt", 0, true));
    auto sheet = CrowdSheet();
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) {
        eng::Object* o = e.CreateObject("Walker");
        o->SetPosition({float(i % 25) * 0.5f, float(i / 25) * 0.5f, 0});
        auto* a = o->AddComponent<BoxAnimator>();
        a->preferences = &prefs;
        a->Play(sheet.get(), i % sheet->FrameCount(), sheet->FrameCount() - 1, 10, true, true);
    }
    for (int i = 0; i < 120; ++i) e.Frame(1 / 60.f);  // settle: every collider built and stepped
    for (auto _ : state) e.Frame(1 / 60.f);
}
BENCHMARK(BM_FiveHundredAnimators)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

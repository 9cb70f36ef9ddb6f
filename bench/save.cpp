// The save of a 40-screen world, written from the game's record to bytes and read from bytes back
// into a record, everything the codec allocates on the way freed inside the figures. Target: under
// 2 ms each way; bench/compare-save.sh sets the figures beside an earlier commit's.
#include <benchmark/benchmark.h>

#include "progress/records/SaveCodec.h"

namespace {

using namespace Lyren;

SaveData FortyScreens() {
    SaveData d;
    d.world = World("Tower");
    d.world.id = "3f2a9c1e-guid";
    for (int s = 0; s < 40; ++s) {
        Screen screen;
        for (size_t i = 0; i < screen.blocks.size(); ++i)
            screen.blocks[i].kind = Block::Kind((int(i) * 7 + s) % 4);
        d.world.screens.push_back(screen);
    }
    WorldSaveData& w = d.allWorldData[d.world.id];
    for (int i = 0; i < 10; ++i) {
        DeerSaveData deer;
        deer.screen = 3 + i * 4;
        deer.position = {i % 10, 2};
        deer.creatureGUID = "creature-" + std::to_string(i % 3);
        w.deer.push_back(deer);
    }
    d.inventory.inventory["trinket"] = {3, 7};
    d.jumps = 345;
    d.playedTutorial = true;
    return d;
}

void BM_WriteSave(benchmark::State& state) {
    SaveData d = FortyScreens();
    SaveCodec codec;
    size_t size = 0;
    for (auto _ : state) {
        auto bytes = codec.Encode(d);
        size = bytes.value().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["file_bytes"] = double(size);
}
BENCHMARK(BM_WriteSave)->Unit(benchmark::kMillisecond);

void BM_ReadSave(benchmark::State& state) {
    SaveCodec codec;  // as the game keeps one, with warm reader tables
    std::string bytes = codec.Encode(FortyScreens()).value();
    for (auto _ : state) {
        auto d = codec.DecodeSave(bytes);
        if (!d) state.SkipWithError(d.error().c_str());
        benchmark::DoNotOptimize(d);
    }
    state.counters["file_bytes"] = double(bytes.size());
}
BENCHMARK(BM_ReadSave)->Unit(benchmark::kMillisecond);

}  // namespace

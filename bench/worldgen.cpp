// Generating a 10-screen world from a seed and writing it as world text, as lyren-gen does.
#include <benchmark/benchmark.h>

#include "engine/Log.h"
#include "generation/worlds/GeneratedWorld.h"
#include "world/records/WorldFile.h"

namespace {

void BM_GenerateTenScreenWorld(benchmark::State& state) {
    eng::SetLogEcho(false);
    const Lyren::ArcherProps props = Lyren::ArcherProps::Load();
    const Lyren::GenSettings settings = Lyren::GenSettings::Load();
    int seed = 0;
    for (auto _ : state) {
        Lyren::ScriptableWorld w = Lyren::GeneratedWorld::Make(
            ++seed, 10, Lyren::Environment::kind::Forest, props, settings);
        benchmark::DoNotOptimize(Lyren::WorldFile::Format(w));
    }
}
BENCHMARK(BM_GenerateTenScreenWorld)->Unit(benchmark::kMicrosecond);

}  // namespace

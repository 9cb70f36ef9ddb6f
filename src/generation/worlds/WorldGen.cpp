#include "generation/worlds/WorldGen.h"

namespace Lyren {

int64_t WorldGen::seedValue = 0;
WorldGen* WorldGen::staticWorld = nullptr;

void WorldGen::Generate(int seed_, const ArcherProps& props_, int screenCount, int sWidth,
                        int sHeight) {
    seed = seed_;
    archerProps = props_;
    screenWidth = sWidth;
    screenHeight = sHeight;
    staticWorld = this;
    seedValue = 0;
    screens.clear();
    screens.reserve(size_t(std::max(0, screenCount)));  // the solutions point at their screens
    for (int i = 0; i < screenCount; ++i) screens.emplace_back(sWidth, sHeight, eng::Vec2i{0, -i});
    std::optional<Solution> prev;
    for (GenScreen& s : screens) prev = s.SetupSolutions(prev);
}

float WorldGen::SeedFraction(int64_t seed, int64_t count) {
    // splitmix64 of the seed advanced by the count.
    uint64_t z = uint64_t(seed) + uint64_t(count) * 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return float(z >> 40) * (1.f / float(1 << 24));
}

float WorldGen::SeedValue(float min, float max) {
    seedValue += 1;
    const float f = SeedFraction(staticWorld ? staticWorld->seed : 0, seedValue);
    return min + (max - min) * f;
}

}  // namespace Lyren

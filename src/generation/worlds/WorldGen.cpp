#include "generation/worlds/WorldGen.h"

#include "check/ClimbTower.h"
#include "engine/Log.h"
#include "generation/worlds/GeneratedWorld.h"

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
    const climb::Grid grid = settings.carveAttempts > 1 ? climb::Grid::Load() : climb::Grid{};
    // carried[i]: the jump the screen above carries into screen i.
    std::vector<std::optional<Solution>> carried(size_t(std::max(0, screenCount)) + 1);
    std::vector<int> attempts(carried.size(), 0);
    int stepsBack = settings.stepsBack;
    for (int i = 0; i < screenCount;) {
        GenScreen& s = screens[size_t(i)];
        s.Reset();
        const std::optional<Solution> next = s.SetupSolutions(carried[size_t(i)]);
        ++attempts[size_t(i)];
        // The top screen is only climbed into; the others must carry the chain on into the
        // screen below, and be climbable.
        const bool last = i + 1 == screenCount;
        const bool unchecked = i == 0 || settings.carveAttempts <= 1;
        const bool good =
            unchecked || ((last || (next && GenScreen::CarriesOn(*next))) && Climbs(i, grid));
        if (!good && attempts[size_t(i)] < settings.carveAttempts) continue;
        if (!good && i > 0 && stepsBack > 0) {
            // No carving of this screen climbs into the one above as it is: carve that one again.
            --stepsBack;
            attempts[size_t(i)] = 0;
            --i;
            continue;
        }
        if (!good)
            eng::LogWarningF("seed {}: screen {} could not be carved so that it climbs", seed, i);
        carried[size_t(i) + 1] = next;
        ++i;
    }
}

bool WorldGen::Climbs(int index, const climb::Grid& grid) const {
    const int top = std::max(1, index - settings.checkedScreens + 1);
    ScriptableWorld w = GeneratedWorld::FromScreens(*this, top, index, seed, environment);
    climb::Tower tower(*w.world, archerProps);
    return tower.Search(grid).climbed;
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

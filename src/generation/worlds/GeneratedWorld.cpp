#include "generation/worlds/GeneratedWorld.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

namespace Lyren {

namespace {

bool IsAir(const Screen& s, eng::Vec2i cell) {
    const Block* b = s.GetBlock(cell);
    return b && b->kind == Block::empty;
}

// A window clears the cells above and below it: none may be a block a jump starts or ends on.
bool KeepsJumpBlocks(const GenScreen& s, eng::Vec2i cell) {
    for (const Solution& j : s.solutions)
        for (eng::Vec2i b : {j.upperBlock.pos, j.lowerBlock.pos})
            if (b.x == cell.x && std::abs(b.y - cell.y) <= 1) return false;
    return true;
}

}  // namespace

ScriptableWorld GeneratedWorld::FromTower(const WorldGen& gen, int seed,
                                          Environment::kind environment) {
    // The top screen is only climbed into.
    return FromScreens(gen, 1, int(gen.screens.size()) - 1, seed, environment);
}

ScriptableWorld GeneratedWorld::FromScreens(const WorldGen& gen, int top, int bottom, int seed,
                                            Environment::kind environment) {
    auto world = std::make_shared<World>(fmt::format("Generated {}", seed));
    world->author = "lyren-gen";
    world->environment = environment;
    top = std::max(top, 1);
    bottom = std::min(bottom, int(gen.screens.size()) - 1);
    const int count = std::max(0, bottom - top + 1);
    for (int i = bottom; i >= top; --i) {
        const GenScreen& g = gen.screens[size_t(i)];
        world->screens.emplace_back(g.blocks, g.width, g.height);
    }
    // Where the air of a screen's top row meets the air of the bottom row above it, a window in
    // each opens the ring between them.
    for (int k = 0; k < count; ++k) {
        Screen& lower = world->screens[size_t(k)];
        const GenScreen& lowerGen = gen.screens[size_t(bottom - k)];
        const GenScreen* upperGen = &gen.screens[size_t(bottom - k - 1)];
        Screen* upper = k + 1 < count ? &world->screens[size_t(k + 1)] : nullptr;
        for (int x = 0; x < Screen::w; ++x) {
            const eng::Vec2i top{x, Screen::h - 1}, bottom{x, 0};
            const Screen& above = upper ? *upper : static_cast<const Screen&>(*upperGen);
            const bool air = IsAir(lower, top) || IsAir(above, bottom);
            if (!air || !KeepsJumpBlocks(lowerGen, top)) continue;
            if (upper && !KeepsJumpBlocks(*upperGen, bottom)) continue;
            lower.GetBlock(top)->kind = Block::window;
            if (upper) upper->GetBlock(bottom)->kind = Block::window;
        }
    }
    // The climb starts on the bottom row: where the bottom screen's corridors all stop short of
    // it, a shaft under the lowest of them lets the archer in.
    if (!world->screens.empty()) {
        Screen& bottom = world->screens.front();
        const Block* lowest = nullptr;
        for (const Block& b : bottom.blocks)
            if (b.kind == Block::empty && (!lowest || b.pos.y < lowest->pos.y)) lowest = &b;
        if (lowest)
            for (int y = 0; y < lowest->pos.y; ++y)
                bottom.GetBlock({lowest->pos.x, y})->kind = Block::empty;
    }
    ScriptableWorld asset;
    // Not a random identity: one that the seed and size give, so the file is the same each time.
    asset.GUID = fmt::format("{:08x}-6e6e-4000-8000-{:012x}", uint32_t(seed), uint32_t(count));
    world->id = asset.GUID;
    asset.world = std::move(world);
    return asset;
}

ScriptableWorld GeneratedWorld::Make(int seed, int screens, Environment::kind environment,
                                     const ArcherProps& props, const GenSettings& settings) {
    WorldGen gen;
    gen.settings = settings;
    gen.environment = environment;
    gen.Generate(seed, props, screens + 1, Screen::w, Screen::h);
    return FromTower(gen, seed, environment);
}

}  // namespace Lyren

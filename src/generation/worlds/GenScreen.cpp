/*
 * Fills a screen with ground and carves a chain of jumps through it from the top down. Each jump
 * lands on the block the jump above it is launched from, and the one launched from outside the
 * screen is handed to the screen below, which shifts it into its own coordinates and carries on.
 * Reset must come before carving anew: SetupSolutions drops the old jumps but neither refills
 * their corridors nor forgets their protected blocks.
 */
#include "generation/worlds/GenScreen.h"

#include <algorithm>

#include "engine/Log.h"
#include "generation/worlds/WorldGen.h"

namespace Lyren {

namespace {

constexpr float kBlock = Block::size;
constexpr float kHalf = Block::size / 2;

eng::Vec2i CellOf(eng::Vec2 p) {
    return {int(p.x / kBlock), int(p.y / kBlock)};
}

}  // namespace

GenScreen::GenScreen(int x, int y, eng::Vec2i pos_) : pos(pos_) {
    width = x;
    height = y;
    Reset();
}

void GenScreen::Reset() {
    solutions.clear();
    jumpBlocks_.clear();
    blocks.assign(size_t(std::max(0, width * height)), Block());
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            // Rows are w slots long whatever the width given, so with 10 columns cell (3, 2) is
            // slot 23. Slots beyond the w by h blocks keep the default block.
            const size_t slot = size_t(row * w + col);
            if (slot < blocks.size()) blocks[slot] = Block({col, row}, Block::filled);
        }
}

void GenScreen::SetKind(eng::Vec2i cell, Block::Kind kind) {
    if (Block* b = GetBlock(cell)) b->kind = kind;
}

std::optional<Solution> GenScreen::SetupSolutions(const std::optional<Solution>& prevSolution) {
    const WorldGen* gen = WorldGen::staticWorld;
    const GenSettings settings = gen ? gen->settings : GenSettings{};
    Block start;
    if (prevSolution) {
        const GenScreen* above = prevSolution->screen;
        // The shift is counted in screens: from the screen at (0, -2) to the one at (0, -3) it is
        // (0, 1). The shifted jump is carved here but not added to this screen's solutions.
        Solution shifted = prevSolution->Shift((above ? above->pos : pos) - pos);
        shifted.screen = this;
        SetSolutionBlocks(shifted, settings.whisker);
        start = shifted.lowerBlock;
    } else {
        start = Block(settings.startBlock, Block::filled);
    }
    start.kind = Block::filled;
    if (InGenerationBounds(start.pos)) SetKind(start.pos, Block::filled);

    solutions.clear();
    solutions.emplace_back(this, start);
    SetSolutionBlocks(solutions.back(), settings.whisker);
    if (!InGenerationBounds(solutions.back().lowerBlock.pos)) return solutions.back();
    // With jumpsPerScreen at 11 the chain holds at most 12 jumps, the first included. If it never
    // leaves, the first jump is returned, whose launch block lies inside the screen.
    for (int i = 1; i <= settings.jumpsPerScreen; ++i) {
        if (!InGenerationBounds(solutions.back().lowerBlock.pos)) break;
        Solution next(this, solutions.back().lowerBlock);
        SetSolutionBlocks(next, settings.whisker);
        solutions.push_back(next);
        if (!InGenerationBounds(next.lowerBlock.pos) && i < settings.jumpsPerScreen) return next;
    }
    // The chain stayed in this screen for every jump it may make here, or left it only on the
    // last of them.
    eng::LogWarning("WHOA");
    return InGenerationBounds(solutions.back().lowerBlock.pos) ? solutions.front()
                                                               : solutions.back();
}

void GenScreen::SetSolutionBlocks(const Solution& solution, float whisker) {
    const eng::Vec2i upper = solution.upperBlock.pos, lower = solution.lowerBlock.pos;
    if (InGenerationBounds(lower)) SetKind(lower, Block::filled);
    if (InGenerationBounds(upper)) SetKind(upper, Block::filled);
    // Both ends are noted before the carving, so this corridor spares them as well as later ones.
    // Ends outside the screen are noted too, but the bounds test already keeps the carving off
    // those.
    jumpBlocks_.push_back(upper);
    jumpBlocks_.push_back(lower);
    auto isJumpBlock = [&](eng::Vec2i c) {
        return std::find(jumpBlocks_.begin(), jumpBlocks_.end(), c) != jumpBlocks_.end();
    };
    const int steps = WorldGen::staticWorld ? WorldGen::staticWorld->settings.carveSteps
                                            : GenSettings{}.carveSteps;
    const GenTrajectory& arc = solution.trajectory;
    // At the default 60 steps of 0.02 seconds the arc is followed for 1.2 seconds at most, and
    // less when it reaches the landing.
    for (int i = 0; i <= steps; ++i) {
        const float t = float(i) * GenTrajectory::step;
        const eng::Vec2 p = arc.ProjectPosition(t);
        if (eng::Vec2::Distance(p + eng::Vec2{kHalf, kHalf}, solution.upperBlock.screenPos()) <
            kHalf)
            break;
        const eng::Vec2i cell = CellOf(p);
        if (InGenerationBounds(cell) && cell == upper) {
            eng::LogInfoF("carved to the landing at step {}", i);
            break;
        }
        for (eng::Vec2 q : {p, arc.GetWhisker(t, whisker, -90), arc.GetWhisker(t, whisker, 90)}) {
            const eng::Vec2i c = CellOf(q);
            if (InGenerationBounds(c) && !isJumpBlock(c)) SetKind(c, Block::empty);
        }
    }
}

}  // namespace Lyren

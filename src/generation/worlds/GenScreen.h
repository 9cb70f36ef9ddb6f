// A screen of a generated tower: solid ground, with the chain of jumps carved through it.
#pragma once

#include <optional>
#include <vector>

#include "generation/worlds/Solution.h"
#include "world/records/Screen.h"

namespace Lyren {

class GenScreen : public Screen {
  public:
    std::vector<Solution> solutions;  // in chain order, from the top down
    eng::Vec2i pos;                   // screen i of a tower is at (0, -i)

    // x × y slots; the 10 × 18 blocks are all ground.
    GenScreen(int x, int y, eng::Vec2i pos_);
    // All ground again, with no jumps, to be carved anew.
    void Reset();

    // Carries the jump that left the screen above into this one (none for the top screen), then
    // chains jumps down from it until one is launched from outside the screen. Returns that one,
    // for the screen below.
    std::optional<Solution> SetupSolutions(const std::optional<Solution>& prevSolution);
    // Carves the corridor of one jump, `whisker` wide on either side of its arc.
    void SetSolutionBlocks(const Solution& solution, float whisker);

    // Where a chain may carve and launch: the last column stays ground.
    static bool InGenerationBounds(eng::Vec2i cell) {
        return cell.x >= 0 && cell.x < w - 1 && cell.y >= 0 && cell.y < h;
    }

    // Whether a jump that leaves a screen starts where the archer can stand in the screen below:
    // on a block under its top row.
    static bool CarriesOn(const Solution& s) {
        const eng::Vec2i b = s.lowerBlock.pos;
        return b.x >= 0 && b.x < w - 1 && b.y >= -totalH && b.y < h - 1 - totalH;
    }

  private:
    void SetKind(eng::Vec2i cell, Block::Kind kind);
    // The blocks the jumps carved so far start and land on: a later corridor leaves them ground.
    std::vector<eng::Vec2i> jumpBlocks_;
};

}  // namespace Lyren

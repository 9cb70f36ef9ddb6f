// One jump of a generated chain: the arc that lands on top of `upperBlock`, found backwards from
// the landing, and the block holding its launch point, from which the next jump down is found.
#pragma once

#include "generation/worlds/GenTrajectory.h"
#include "world/records/Block.h"

namespace Lyren {

class GenScreen;

class Solution {
  public:
    GenTrajectory trajectory;  // launch point and velocity; `time` is minus the flight time
    Block upperBlock;          // landed on
    Block lowerBlock;          // launched from
    GenScreen* screen = nullptr;

    // The jump onto `b`, with two seeded draws of the running generator, and two more for each
    // jump drawn again because no archer could stand where it starts.
    Solution(GenScreen* screen_, Block b);

    // This jump carried into the screen `screenOffset` screens away (the previous screen's place
    // minus the next one's), as the next screen's first jump.
    Solution Shift(eng::Vec2i screenOffset) const;

    static GenTrajectory GetTrajectoryFromUpSurface(Block b);

  private:
    // Moves the launch to where the archer stands on top of her launch block, on the same arc;
    // false, and nothing moved, where no block holds a standing place on it.
    bool StandOnLaunchBlock();

  public:
    // The vertical speed of a fall from `ceil` down to `floor` (negative; 0 when they meet).
    static float GetMaxFinalYVel(float floor, float ceil);
    // The launch at speed `magnitude` whose flight ends in the landing `t`.
    static GenTrajectory GetInverseTrajectoryAtTerminal(const GenTrajectory& t, float magnitude);
};

}  // namespace Lyren

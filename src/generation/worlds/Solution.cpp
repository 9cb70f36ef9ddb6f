#include "generation/worlds/Solution.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "generation/worlds/GenScreen.h"
#include "generation/worlds/WorldGen.h"

namespace Lyren {

namespace {

constexpr float kBlock = Block::size;
constexpr float kHalf = Block::size / 2;

// The cell holding a point, truncated toward zero as the chain has always done: a point just
// below or left of the screen still counts as row or column 0.
eng::Vec2i CellOf(eng::Vec2 p) {
    return {int(p.x / kBlock), int(p.y / kBlock)};
}

}  // namespace

Solution::Solution(GenScreen* screen_, Block b) : upperBlock(b), screen(screen_) {
    const WorldGen* gen = WorldGen::staticWorld;
    const int redraws = gen ? gen->settings.launchRedraws : GenSettings{}.launchRedraws;
    for (int k = 0;; ++k) {
        trajectory = GetTrajectoryFromUpSurface(b);
        lowerBlock = Block(CellOf(trajectory.initPos), Block::filled);
        if (StandOnLaunchBlock() || k >= redraws) break;
    }
}

bool Solution::StandOnLaunchBlock() {
    // The arc as drawn starts inside its launch block, where the archer never is: she stands on
    // its top. The same arc passes there on its way up, a little slower, and that is the launch.
    const GenTrajectory& t = trajectory;
    const int row = int(std::floor(t.initPos.y / kBlock));
    const float rise = kBlock * float(row + 1) - t.initPos.y;
    const float g = -GenTrajectory::g.y;
    const float d = t.initVel.y * t.initVel.y - 2 * g * rise;
    if (d < 0 || t.initVel.y <= 0) return false;
    const float at = (t.initVel.y - std::sqrt(d)) / g;
    const float flight = -t.time;
    if (at >= flight) return false;
    const eng::Vec2 stand{t.initPos.x + t.initVel.x * at, kBlock * float(row + 1)};
    if (stand.x < 0 || stand.x >= kBlock * float(Screen::w - 1)) return false;
    const eng::Vec2i cell{int(std::floor(stand.x / kBlock)), row};
    // A launch block may sit in this screen or, for the jump that carries the chain on, in the
    // screen below, but never on a top row (standing on it is standing in the ring between the
    // screens) nor in that ring itself.
    const int apart = Screen::totalH;
    const bool here = cell.y >= 0 && cell.y < Screen::h - 1;
    const bool below = cell.y >= -apart && cell.y < Screen::h - 1 - apart;
    if (!here && !below) return false;
    trajectory = GenTrajectory(stand, t.initVel + GenTrajectory::g * at, t.time + at);
    lowerBlock = Block(cell, Block::filled);
    return true;
}

Solution Solution::Shift(eng::Vec2i screenOffset) const {
    // Made afresh only to keep the count of draws where the chain expects it.
    Solution s(screen, upperBlock);
    // Stacked screens are as far apart as a screen and its ring of margin cells.
    const eng::Vec2i by{Screen::totalW * screenOffset.x, Screen::totalH * screenOffset.y};
    s.upperBlock = Block(upperBlock.pos + by, Block::filled);
    s.lowerBlock = Block(lowerBlock.pos + by, Block::filled);
    s.trajectory = trajectory;
    s.trajectory.initPos += eng::Vec2{float(by.x), float(by.y)} * kBlock;
    return s;
}

GenTrajectory Solution::GetTrajectoryFromUpSurface(Block b) {
    eng::LogInfoF("trajectory block top pos = ({}, {})", b.pos.x, b.pos.y);
    const WorldGen* gen = WorldGen::staticWorld;
    const GenSettings settings = gen ? gen->settings : GenSettings{};
    const float maxSpeed = gen ? gen->archerProps.maxSpeed : ArcherProps{}.maxSpeed;
    const float floor = kBlock * float(b.pos.y + 1);
    const float cx = kBlock * float(b.pos.x) + kHalf;
    const float vy =
        WorldGen::SeedValue(GetMaxFinalYVel(floor, settings.highestApex), settings.gentlestLanding);
    const bool leftward = b.pos.x < settings.leftwardBelowColumn;
    const float c = leftward ? -1.f : 1.f;
    const float r = leftward ? float(Screen::w) - (float(b.pos.x) + kHalf) : float(b.pos.x) + kHalf;
    const float stepsToLand = std::abs(vy / (GenTrajectory::g.y * GenTrajectory::step));
    const float vx = WorldGen::SeedValue(c * (cx + kHalf * c) / stepsToLand, c * kBlock * r);
    GenTrajectory landing({cx, floor}, {vx, vy}, 0);
    return GetInverseTrajectoryAtTerminal(landing, maxSpeed);
}

float Solution::GetMaxFinalYVel(float floor, float ceil) {
    const float h = 2 * (ceil - floor);
    const float hg = h * GenTrajectory::g.y;
    return (hg > 0 ? 1.f : hg < 0 ? -1.f : 0.f) * std::sqrt(std::abs(hg));
}

GenTrajectory Solution::GetInverseTrajectoryAtTerminal(const GenTrajectory& t, float magnitude) {
    // A landing faster sideways than the launch speed can't be reached at that speed: it is
    // reached by the flattest launch there is, level at full speed, so no value goes undefined.
    const float vx = std::clamp(t.initVel.x, -magnitude, magnitude);
    const float a = std::sqrt(std::max(0.f, magnitude * magnitude - vx * vx));
    const float time = (a - t.initVel.y) / GenTrajectory::g.y;
    return GenTrajectory(t.ProjectPosition(time), {vx, a}, time);
}

}  // namespace Lyren

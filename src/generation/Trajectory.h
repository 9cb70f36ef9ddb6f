// A planned path: the position at each 0.02 s sample from the start, the walls it bounced off in
// the order they were hit, and whether it reaches a contact after its last bounce. The archer
// replays it one point per physics step; the jump search groups paths by their walls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace eng {
class Collider;
}

namespace Lyren {

class Trajectory {
  public:
    eng::Vec2 initPos;
    eng::Vec2 initVel;    // world units per second
    eng::Vec2 pullPoint;  // the drag offset that gives this path (set by the search)
    std::vector<eng::Vec2> positions;
    bool succeeded = false;
    std::vector<eng::Collider*> colliders;

    Trajectory() = default;
    Trajectory(eng::Vec2 start, eng::Vec2 velocity) : initPos(start), initVel(velocity) {}
    Trajectory(eng::Vec2 start, eng::Vec2 velocity, std::vector<eng::Vec2> positions_,
               std::vector<eng::Collider*> colliders_);

    // The path made anew from `start` at `velocity`, as the constructor makes it, keeping the
    // room its lists had (a planner trying many paths in a row allocates nothing for them).
    void Reset(eng::Vec2 start, eng::Vec2 velocity);
    // Makes room for `points` positions and `walls` walls.
    void Reserve(size_t points, size_t walls);
    void Add(eng::Vec2 position) { positions.push_back(position); }
    // Keeps the wall's identifier too, so the key below never reads a collider that has gone.
    void AddCollider(eng::Collider* c);
    // The motion from sample `index` to the next, per second of physics step; zero at the end.
    eng::Vec2 GetVelocity(int index) const;
    // "empty" without bounces, else the walls' identifiers one after another.
    std::string GetColliderID() const;
    // Debug drawing; the engine has no line drawing, so nothing shows for now.
    void Draw() const {}
    void Draw(eng::Vec2 offset) const {}

  private:
    std::vector<uint32_t> colliderIds_;
};

}  // namespace Lyren

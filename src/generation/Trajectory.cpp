/*
 * Keeps a path's samples and walls, and derives from them the velocity at a sample and the key
 * that groups paths. Walls and their identifiers sit in two parallel lists, so both are filled,
 * reserved and cleared together.
 */
#include "generation/Trajectory.h"

#include "engine/Engine.h"
#include "engine/physics/Collider.h"

namespace Lyren {

Trajectory::Trajectory(eng::Vec2 start, eng::Vec2 velocity, std::vector<eng::Vec2> positions_,
                       std::vector<eng::Collider*> colliders_)
    : initPos(start), initVel(velocity), positions(std::move(positions_)) {
    for (eng::Collider* c : colliders_) AddCollider(c);
}

void Trajectory::Reset(eng::Vec2 start, eng::Vec2 velocity) {
    initPos = start;
    initVel = velocity;
    pullPoint = {};
    positions.clear();
    succeeded = false;
    // Identifiers left behind would put the previous flight's walls into this one's key.
    colliders.clear();
    colliderIds_.clear();
}

void Trajectory::Reserve(size_t points, size_t walls) {
    positions.reserve(points);
    colliders.reserve(walls);
    colliderIds_.reserve(walls);
}

void Trajectory::AddCollider(eng::Collider* c) {
    colliders.push_back(c);
    // A null wall is recorded as 0, keeping the lists equally long.
    colliderIds_.push_back(c ? c->id() : 0);
}

eng::Vec2 Trajectory::GetVelocity(int index) const {
    if (index < 0 || index + 1 >= int(positions.size())) return {};
    float step = eng::Engine::HasCurrent() ? eng::Engine::Current().time.fixedDeltaTime : 0.02f;
    // Samples 0.1 apart at a step of 0.02 give 5 units per second.
    return (positions[size_t(index) + 1] - positions[size_t(index)]) / step;
}

std::string Trajectory::GetColliderID() const {
    if (colliderIds_.empty()) return "empty";
    std::string id;
    for (uint32_t c : colliderIds_) id += std::to_string(c);
    return id;
}

}  // namespace Lyren

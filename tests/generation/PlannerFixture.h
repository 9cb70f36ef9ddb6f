// A small world for the planner's tests: the game's physics layers, level walls, scenery and
// contacts as bare circles on the contact layer, marked so a flier can tell them from other
// colliders there. No archer: a plan is flown with plain values.
#pragma once

#include <gtest/gtest.h>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "generation/Flier.h"
#include "generation/Trajectory.h"
#include "generation/TrajectoryMapper.h"

namespace planner_test {

using eng::Vec2;
using Lyren::Flier;
using Lyren::Trajectory;
using Lyren::TrajectoryMapper;

// What makes a circle on the contact layer a contact, here.
struct ContactMark : eng::Component {};

inline bool IsMarked(const eng::Collider& c) {
    return c.object->GetComponent<ContactMark>() != nullptr;
}

// The world itself, for tests that make several.
struct PlannerScene {
    static constexpr int kWallLayer = 8, kContactLayer = 9;

    eng::Engine e;
    eng::Physics2D& physics = e.GetModule<eng::Physics2D>();

    PlannerScene() {
        eng::SetLogEcho(false);
        e.layers.SetName(kWallLayer, TrajectoryMapper::kWallLayer);
        e.layers.SetName(kContactLayer, TrajectoryMapper::kContactLayer);
        physics.SetGravity({0, -10});
    }

    // A box on the "Collider" layer; `wall` tags it as a level wall that paths bounce off.
    eng::BoxCollider2D* Box(Vec2 centre, Vec2 size, bool wall = true) {
        eng::Object* o = e.CreateObject(wall ? "Wall" : "Scenery");
        o->layer = kWallLayer;
        if (wall) o->tag = TrajectoryMapper::kWallTag;
        o->SetPosition({centre.x, centre.y, 0});
        auto* b = o->AddComponent<eng::BoxCollider2D>();
        b->size = size;
        return b;
    }

    // A circle of radius `r` on the contact layer; `contact` marks it as a contact's.
    eng::CircleCollider2D* Circle(Vec2 at, float r = 0.1f, bool contact = true) {
        eng::Object* o = e.CreateObject(contact ? "Contact" : "Bare");
        o->layer = kContactLayer;
        o->SetPosition({at.x, at.y, 0});
        auto* c = o->AddComponent<eng::CircleCollider2D>();
        c->radius = r;
        c->isTrigger = true;
        if (contact) o->AddComponent<ContactMark>();
        return c;
    }

    // A unit mass of the default material that knows the marked circles as contacts.
    static Flier Plain() {
        Flier f;
        f.isContact = IsMarked;
        return f;
    }
    // Perfectly bouncy and without friction, so paths come back off the walls.
    static Flier Bouncy() {
        Flier f = Plain();
        f.friction = 0;
        f.bounciness = 1;
        return f;
    }

    static Trajectory Plan(Vec2 from, Vec2 vel, int bounces, const Flier& flier = Plain(),
                           int points = 150, const eng::Object* target = nullptr) {
        return TrajectoryMapper::ComputeTrajectory(from, flier, vel, points, Trajectory(), bounces,
                                                   target);
    }
};

struct PlannerWorld : ::testing::Test, PlannerScene {};

}  // namespace planner_test

// Contact reports, the layer matrix and effectors.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PlatformEffector2D.h"
#include "engine/physics/PointEffector2D.h"
#include "engine/physics/Rigidbody2D.h"

using namespace eng;

namespace {

// Builds small scenes frame by frame and checks which contact callbacks the engine delivers, to
// whom and with what data. Thing makes the boxes, a Recorder on either side turns each callback
// into a word and the other object's name, and Steps moves time on; the tests then read the logs
// and the stored collisions. Recorders are attached before the frames whose events they should
// hear. Each scene has an Engine of its own, so nothing recorded carries over from one to the
// next.
struct Recorder : Component {
    std::vector<std::string> log;
    std::vector<Collision> hits;
    void OnTriggerEnter(Collider* c) override { log.push_back("enter " + c->object->name); }
    void OnTriggerStay(Collider* c) override { log.push_back("stay " + c->object->name); }
    void OnTriggerExit(Collider* c) override { log.push_back("exit " + c->object->name); }
    void OnCollisionEnter(const Collision& c) override {
        log.push_back("hit " + c.object->name);
        // The log holds names alone, so the whole collision is copied here for tests that look at
        // normals, colliders and velocities after the steps. Stays and exits are not stored, so
        // indices into hits do not match those into log.
        hits.push_back(c);
    }
    void OnCollisionStay(const Collision& c) override { log.push_back("rest " + c.object->name); }
    void OnCollisionExit(const Collision& c) override { log.push_back("leave " + c.object->name); }
    int Count(const std::string& what) const {
        // Whole entries are compared: "enter wall" does not count an entry such as "enter wall2".
        return int(std::count(log.begin(), log.end(), what));
    }
};

// Named constants and not bare enum values, because Thing and the case table take the body type by
// pointer, with null for no body, and so need something with an address.
constexpr RigidbodyType2D kDynamic = RigidbodyType2D::Dynamic;
constexpr RigidbodyType2D kKinematic = RigidbodyType2D::Kinematic;
constexpr RigidbodyType2D kStatic = RigidbodyType2D::Static;

// An object with a box and, unless `body` is null, a rigid body of that type without gravity.
BoxCollider2D* Thing(Engine& e, const char* name, Vec2 at, Vec2 size, const RigidbodyType2D* body) {
    Object* o = e.CreateObject(name);
    o->localPosition = at;
    if (body) {
        auto* rb = o->AddComponent<Rigidbody2D>();
        rb->SetBodyType(*body);
        // Without gravity a body stays where the test put it; tests that want a fall set the scale
        // back to 1.
        rb->SetGravityScale(0);
    }
    auto* b = o->AddComponent<BoxCollider2D>();
    b->size = size;
    // The collider is the handle to the rest: callers reach the object through it, and the body
    // through attachedRigidbody().
    return b;
}

void Steps(Engine& e, int n) {
    // Each frame lasts one fixed time step, so that n can be read as a number of physics steps.
    for (int i = 0; i < n; ++i) e.Frame(e.time.fixedDeltaTime);
}

// Enter once, stays in between, exit once, in that order.
void ExpectOnePassage(const std::vector<std::string>& log, const std::string& other) {
    // Must stop here on a short log, since front() and back() of an empty vector are undefined.
    // Three entries also demand at least one stay. The assertion leaves this helper and not the
    // calling test.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.front(), "enter " + other);
    EXPECT_EQ(log.back(), "exit " + other);
    // Written as i + 1 < size so that nothing is subtracted from an unsigned size. With five
    // entries it checks 1 to 3, and a second enter or an early exit among them fails.
    for (size_t i = 1; i + 1 < log.size(); ++i) EXPECT_EQ(log[i], "stay " + other);
}

struct ContactsTest : ::testing::Test {
    ContactsTest() { SetLogEcho(false); }
};

}  // namespace

// The mover goes from x = -1 to about 1 in 100 frames of 0.02. Both boxes reach 0.25 from their
// centres, so they overlap while the mover is between -0.5 and 0.5, roughly 50 frames, which
// leaves room for an enter, many stays and an exit.
TEST_F(ContactsTest, TriggersReportOnePassageWhateverTheBodyTypes) {
    struct Case {
        const RigidbodyType2D* mover;
        const RigidbodyType2D* still;  // null: a collider with no body of its own
        bool reported;
    } cases[] = {
        {&kKinematic, &kKinematic, true}, {&kKinematic, &kStatic, true},
        {&kKinematic, nullptr, true},     {&kDynamic, &kStatic, true},
        {&kDynamic, &kKinematic, true},   {&kStatic, nullptr, false},
    };
    for (const auto& c : cases) {
        // The index comes from the address of c, so the loop has to take the cases by reference; a
        // copy would not lie in the array.
        SCOPED_TRACE(int(&c - cases));
        Engine e;
        auto* mover = Thing(e, "mover", {-1, 0}, {0.5f, 0.5f}, c.mover);
        auto* still = Thing(e, "still", {0, 0}, {0.5f, 0.5f}, c.still);
        // One trigger of the pair is enough: the mover stays solid, yet both sides are expected to
        // hear trigger callbacks and no collisions.
        still->isTrigger = true;
        auto* seenByMover = mover->object->AddComponent<Recorder>();
        auto* seenByStill = still->object->AddComponent<Recorder>();
        for (int i = 0; i < 100; ++i) {
            // Static things are moved by hand; the others by their velocity.
            if (*c.mover == kStatic)
                mover->object->localPosition.x += 0.02f;
            else
                mover->attachedRigidbody()->SetVelocity({1, 0});
            // Either way of moving covers 0.02 per frame: the step added by hand, or velocity 1
            // over 0.02 seconds.
            e.Frame(0.02f);
        }
        if (!c.reported) {
            EXPECT_TRUE(seenByMover->log.empty());
            continue;
        }
        ExpectOnePassage(seenByMover->log, "still");
        ExpectOnePassage(seenByStill->log, "mover");
        // The two sides must also agree on the number of stays, which the check of each log by
        // itself would not show.
        EXPECT_EQ(seenByMover->log.size(), seenByStill->log.size());
    }
}

// The part has no body of its own and belongs to that of its parent, so one contact is told to two
// objects: the one with the collider and the one with the body.
TEST_F(ContactsTest, TheObjectOfTheRigidBodyHearsItsChildrensContacts) {
    Engine e;
    Object* body = e.CreateObject("body");
    body->AddComponent<Rigidbody2D>()->SetBodyType(kKinematic);
    auto* onBody = body->AddComponent<Recorder>();
    auto* part = Thing(e, "part", {0, 0}, {0.2f, 0.2f}, nullptr);
    part->object->SetParent(body);
    part->isTrigger = true;
    auto* onPart = part->object->AddComponent<Recorder>();
    Thing(e, "wall", {0.1f, 0}, {0.2f, 0.2f}, nullptr);
    // The part spans x from -0.1 to 0.1 and the wall from 0 to 0.2, so they overlap from the
    // start. The second step shows that a lasting contact is not entered again.
    Steps(e, 2);
    EXPECT_EQ(onBody->Count("enter wall"), 1);
    EXPECT_EQ(onPart->Count("enter wall"), 1);
}

// The ground's top is at 0.1 and the box is 0.2 high, so the box falls from 0.5 and comes to rest
// with its centre at 0.2.
TEST_F(ContactsTest, CollisionsReportNormalsTowardTheReceiverAndEnd) {
    Engine e;
    auto* ground = Thing(e, "ground", {0, 0}, {4, 0.2f}, nullptr);
    auto* box = Thing(e, "box", {0, 0.5f}, {0.2f, 0.2f}, &kDynamic);
    box->attachedRigidbody()->SetGravityScale(1);
    auto* onBox = box->object->AddComponent<Recorder>();
    auto* onGround = ground->object->AddComponent<Recorder>();
    Steps(e, 60);
    EXPECT_EQ(onBox->Count("hit ground"), 1);
    EXPECT_GT(onBox->Count("rest ground"), 5);
    ASSERT_EQ(onBox->hits.size(), 1u);
    const Collision& c = onBox->hits[0];
    // The fields are seen from the receiver: collider is the other side, while otherCollider and
    // otherRigidbody are the receiver's own.
    EXPECT_EQ(c.collider, ground);
    EXPECT_EQ(c.otherCollider, box);
    EXPECT_EQ(c.otherRigidbody, box->attachedRigidbody());
    ASSERT_GT(c.contactCount, 0);
    EXPECT_NEAR(c.contacts[0].normal.y, 1, 1e-4f) << "from the ground up to the box";
    // A fall of 0.3 ends at about sqrt(2 * 9.81 * 0.3) = 2.4, so 1 is a loose bound. The sign is
    // the point: it is the other side's velocity relative to the receiver.
    EXPECT_GT(c.relativeVelocity.y, 1) << "the ground, seen from the falling box, rises";
    ASSERT_EQ(onGround->hits.size(), 1u);
    EXPECT_NEAR(onGround->hits[0].contacts[0].normal.y, -1, 1e-4f);
    EXPECT_NEAR(box->object->position().y, 0.2f, 0.02f) << "resting on the ground";

    box->object->SetPosition({0, 3});
    // Lifted far off the ground, the box must lose its contact within a single step, and the exit
    // must be the last thing either side hears.
    Steps(e, 1);
    EXPECT_EQ(onBox->log.back(), "leave ground");
    EXPECT_EQ(onGround->log.back(), "leave box");

    // A kinematic body pressed into static ground reports a collision too.
    auto* press = Thing(e, "press", {1, 0.15f}, {0.2f, 0.2f}, &kKinematic);
    // The pressed box reaches down to 0.15 - 0.1 = 0.05, which is 0.05 below the ground's top. The
    // first box is up near y = 3 by now and out of the way.
    auto* onPress = press->object->AddComponent<Recorder>();
    Steps(e, 1);
    EXPECT_EQ(onPress->Count("hit ground"), 1);
}

// Whichever of the two was made first, each side is told the normal pointing at itself: up for
// what lands on top, down for what it lands on. A falling dynamic body is reported through
// Box2D's contacts, a kinematic one pressed onto the ground through our own pair search; both
// put the shapes in an order of their own (a circle after a box).
TEST_F(ContactsTest, NormalsPointTowardTheReceiverWhateverTheOrderOfMaking) {
    struct Shapes {
        bool landerRound, groundRound;
    };
    // Three pairs of shapes, two ways of touching and two orders of making give twelve scenes; a
    // circle on a circle is not among them.
    for (Shapes shapes : {Shapes{false, false}, {true, false}, {false, true}}) {
        for (RigidbodyType2D type : {kDynamic, kKinematic}) {
            for (bool groundFirst : {true, false}) {
                SCOPED_TRACE(::testing::Message()
                             << (shapes.landerRound ? "circle" : "box") << " on a "
                             << (shapes.groundRound ? "circle" : "box") << ", "
                             << (type == kDynamic ? "falling" : "pressed") << ", "
                             << (groundFirst ? "ground" : "lander") << " made first");
                Engine e;
                auto make = [&](const char* name, bool round, Vec2 at, Vec2 size,
                                const RigidbodyType2D* body) -> Collider* {
                    if (!round) return Thing(e, name, at, size, body);
                    Object* o = e.CreateObject(name);
                    o->localPosition = at;
                    if (body) o->AddComponent<Rigidbody2D>()->SetBodyType(*body);
                    auto* c = o->AddComponent<CircleCollider2D>();
                    // The height serves as the diameter, so a circle of size 0.2 has its top and
                    // bottom where the box of that size has them.
                    c->radius = size.y / 2;
                    return c;
                };
                // The lander touches the ground's top (y = 0.1) by falling onto it or by being
                // pressed a hundredth into it.
                const float y = type == kDynamic ? 0.5f : 0.19f;
                // Flat or round, the ground's top is at y = 0.1 above x = 0, so the same starting
                // height of the lander suits both.
                const Vec2 groundSize = shapes.groundRound ? Vec2{0.2f, 0.2f} : Vec2{4, 0.2f};
                Collider *ground = nullptr, *lander = nullptr;
                if (groundFirst)
                    ground = make("ground", shapes.groundRound, {0, 0}, groundSize, nullptr);
                lander = make("lander", shapes.landerRound, {0, y}, {0.2f, 0.2f}, &type);
                // Set for both shapes because make leaves them different: a box from Thing has its
                // gravity switched off, a circle keeps the body's default.
                lander->attachedRigidbody()->SetGravityScale(1);
                if (!groundFirst)
                    ground = make("ground", shapes.groundRound, {0, 0}, groundSize, nullptr);
                auto* onLander = lander->object->AddComponent<Recorder>();
                auto* onGround = ground->object->AddComponent<Recorder>();
                Steps(e, type == kDynamic ? 40 : 2);
                ASSERT_FALSE(onLander->hits.empty());
                ASSERT_FALSE(onGround->hits.empty());
                // Later hits are ignored, as a lander that tips or bounces on round ground may
                // touch it again at another angle.
                const Collision &toLander = onLander->hits[0], &toGround = onGround->hits[0];
                EXPECT_EQ(toLander.collider, ground);
                EXPECT_EQ(toGround.collider, lander);
                ASSERT_GT(toLander.contactCount, 0);
                ASSERT_GT(toGround.contactCount, 0);
                // A box landing flat tips by a hair in Box2D's solver, and its face gives the
                // normal; the side the normal points to is what counts.
                EXPECT_NEAR(toLander.contacts[0].normal.x, 0, 0.01f);
                EXPECT_NEAR(toLander.contacts[0].normal.y, 1, 1e-3f) << "up to the lander";
                EXPECT_NEAR(toGround.contacts[0].normal.x, 0, 0.01f);
                EXPECT_NEAR(toGround.contacts[0].normal.y, -1, 1e-3f) << "down to the ground";
            }
        }
    }
}

TEST_F(ContactsTest, TheLayerMatrixKeepsLayersApart) {
    Engine e;
    auto& ph = e.GetModule<Physics2D>();
    ph.IgnoreLayerCollision(8, 9);
    // Set as 8 with 9 and asked as 9 with 8: the pair has no order.
    EXPECT_TRUE(ph.GetIgnoreLayerCollision(9, 8));
    auto* ground = Thing(e, "ground", {0, 0}, {4, 0.2f}, nullptr);
    ground->object->layer = 9;
    auto* box = Thing(e, "box", {0, 0.5f}, {0.2f, 0.2f}, &kDynamic);
    box->object->layer = 8;
    box->attachedRigidbody()->SetGravityScale(1);
    // The sensor overlaps the ground from the start and does not move, so its silence during the
    // first steps comes from the matrix alone. It stands clear of the falling box's path.
    auto* sensor = Thing(e, "sensor", {0.5f, 0}, {0.2f, 0.2f}, &kKinematic);
    sensor->object->layer = 8;
    sensor->isTrigger = true;
    auto* onGround = ground->object->AddComponent<Recorder>();
    Steps(e, 40);
    EXPECT_LT(box->object->position().y, -0.5f) << "fell through";
    EXPECT_TRUE(onGround->log.empty());

    ph.IgnoreLayerCollision(8, 9, false);
    // Allowing the pair again must bring up an overlap that has been there all along, without
    // either object moving.
    Steps(e, 1);
    EXPECT_EQ(onGround->Count("enter sensor"), 1);
}

TEST_F(ContactsTest, CallbacksMaySwitchOffOrDestroyWhatTheyTouch) {
    struct Pickup : Component {
        int enters = 0, stays = 0, exits = 0;
        bool destroy = false;
        void OnTriggerEnter(Collider* c) override {
            enters++;
            // Both branches pull a collider out of the simulation while its contact is being
            // reported: the visitor's object for good, or the pickup's own collider.
            if (destroy)
                engine().DestroyImmediate(c->object);
            else
                object->GetComponent<Collider>()->SetEnabled(false);
        }
        void OnTriggerStay(Collider*) override { stays++; }
        void OnTriggerExit(Collider*) override { exits++; }
    };
    for (bool destroy : {false, true}) {
        Engine e;
        auto* item = Thing(e, "item", {0, 0}, {0.2f, 0.2f}, nullptr);
        item->isTrigger = true;
        auto* pickup = item->object->AddComponent<Pickup>();
        pickup->destroy = destroy;
        Thing(e, "archer", {0.1f, 0}, {0.2f, 0.2f}, &kKinematic);
        Thing(e, "friend", {-0.1f, 0}, {0.2f, 0.2f}, &kKinematic);
        // The item spans -0.1 to 0.1, and the two visitors overlap it from either side, so both
        // contacts begin in the same step. The first callback therefore runs while the second is
        // still due.
        Steps(e, 5);
        // Switched off, it hears nothing more but the end of the contact it reported.
        EXPECT_EQ(pickup->enters, destroy ? 2 : 1);
        // When destroying, each visitor enters and is gone before it can stay, and no exit follows
        // for it. When switching off, the first enter silences the second visitor, and the one
        // reported contact gets its one exit.
        EXPECT_EQ(pickup->stays, 0);
        EXPECT_EQ(pickup->exits, destroy ? 0 : 1);
    }
}

TEST_F(ContactsTest, PointEffectorsPushBodiesInsideAway) {
    Engine e;
    LogCapture log;
    Object* field = e.CreateObject("field");
    auto* area = field->AddComponent<CircleCollider2D>();
    area->radius = 1;
    area->isTrigger = true;
    area->usedByEffector = true;
    auto* effector = field->AddComponent<PointEffector2D>();
    effector->forceMagnitude = 10;
    auto* inside = Thing(e, "inside", {0.5f, 0}, {0.1f, 0.1f}, &kDynamic);
    auto* outside = Thing(e, "outside", {-2, 0}, {0.1f, 0.1f}, &kDynamic);
    Steps(e, 1);
    // The body stands at +0.5 from the field's centre, so a push away from the centre is a
    // positive x velocity. Gravity is off, which leaves the effector as the source of motion.
    EXPECT_GT(inside->attachedRigidbody()->velocity().x, 0);
    EXPECT_EQ(outside->attachedRigidbody()->velocity(), Vec2(0, 0));
    effector->forceMagnitude = -10;
    // Cleared before each new setting, so that the sign afterwards shows the force of that step
    // and not speed left from the one before.
    inside->attachedRigidbody()->SetVelocity({});
    Steps(e, 1);
    EXPECT_LT(inside->attachedRigidbody()->velocity().x, 0) << "pulled in";
    effector->SetEnabled(false);
    inside->attachedRigidbody()->SetVelocity({});
    Steps(e, 1);
    EXPECT_EQ(inside->attachedRigidbody()->velocity(), Vec2(0, 0));

    effector->SetEnabled(true);
    area->usedByEffector = false;
    // Two steps and one message: the missing collider is warned about once and not in every step.
    Steps(e, 2);
    EXPECT_EQ(log.Count("no collider marked usedByEffector"), 1);
}

TEST_F(ContactsTest, OneWayPlatformsStopBodiesFromAboveOnly) {
    Engine e;
    auto* platform = Thing(e, "platform", {0, 0}, {2, 0.1f}, nullptr);
    platform->usedByEffector = true;
    platform->object->AddComponent<PlatformEffector2D>();
    auto* faller = Thing(e, "faller", {-0.5f, 1}, {0.2f, 0.2f}, &kDynamic);
    faller->attachedRigidbody()->SetGravityScale(1);
    auto* jumper = Thing(e, "jumper", {0.5f, -0.5f}, {0.2f, 0.2f}, &kDynamic);
    jumper->attachedRigidbody()->SetGravityScale(1);
    // Speed 5 carries the jumper about 25 / (2 * 9.81) = 1.27 upward from -0.5, well past the
    // platform, so it must come down on it from above.
    jumper->attachedRigidbody()->SetVelocity({0, 5});
    // The platform's top is at 0.05 and both bodies are 0.2 high, so both rest at 0.15. They start
    // a whole unit apart in x and do not meet.
    Steps(e, 100);
    EXPECT_NEAR(faller->object->position().y, 0.15f, 0.02f);
    EXPECT_NEAR(jumper->object->position().y, 0.15f, 0.02f) << "passed up through, then landed";
}

/*
 * Checks how rigidbodies, transforms and colliders act on one another over fixed steps of 0.02,
 * with expected values worked out from speed, mass and shape size. Stepping carries hand-made
 * transform changes into the simulation and writes simulated poses back. Collider fields also wait
 * for a step, while setters act at once. Two tests build a fresh runtime per case so that no
 * objects carry over. The last one drives Box2D directly, without the engine.
 */
#include <box2d/box2d.h>

#include <cmath>

#include "physics/PhysicsFixture.hpp"

namespace kep::test {
namespace {

TEST_F(PhysicsTest, DynamicBodyWritesItsPoseBackAndFollowsHandMoves) {
    SceneObject& o = Object("Ball", {0, 0});
    o.GetTransform().SetLocalPosition({0, 0, 3});  // depth is left alone
    Circle(o, 0.5f);
    Rigidbody2D& rb = Body(o);
    rb.SetLinearVelocity({1, 2});
    // Ten steps make 0.2 seconds, so the velocity (1, 2) gives (0.2, 0.4). A body with nothing
    // acting on it moves by exactly its velocity.
    Step(10);
    EXPECT_NEAR(o.GetTransform().Position().x, 0.2f, 1e-4f);
    EXPECT_NEAR(o.GetTransform().Position().y, 0.4f, 1e-4f);
    EXPECT_EQ(o.GetTransform().Position().z, 3.0f);
    EXPECT_NEAR(rb.Position().y, 0.4f, 1e-4f);

    // Set by hand: the body is teleported there and keeps its velocity.
    o.GetTransform().SetPosition(Vec3{10, 10, 3});
    // The one step after the teleport adds 0.02 times the old velocity, hence 10.02 and 10.04.
    Step();
    EXPECT_NEAR(o.GetTransform().Position().x, 10.02f, 1e-4f);
    EXPECT_NEAR(o.GetTransform().Position().y, 10.04f, 1e-4f);
}

TEST_F(PhysicsTest, FixedRotationKeepsAnOffCentreHitFromSpinningTheBody) {
    for (bool fixed : {true, false}) {
        SCOPED_TRACE(fixed ? "fixed" : "free");
        Runtime local;
        PhysicsWorld::Of(local);
        SceneObject& wall = local.CreateObject("Wall");
        // The wall's centre is 0.6 above the line the box travels along, so the contact pushes off
        // centre and would turn a free body.
        wall.GetTransform().SetPosition(Vec2{2, 0.6f});
        wall.AddComponent<BoxCollider2D>();
        SceneObject& o = local.CreateObject("Box");
        o.AddComponent<BoxCollider2D>();
        auto& rb = o.AddComponent<Rigidbody2D>();
        rb.fixedRotation = fixed;
        rb.SetLinearVelocity({4, 0});
        // Thirty ticks at speed 4 would cover 2.4 units, enough to drive the box into the wall at
        // x = 2.
        for (int i = 0; i < 30; ++i) local.Tick(kDt);
        if (fixed)
            EXPECT_EQ(o.GetTransform().Rotation(), 0.0f);
        else
            EXPECT_GT(std::abs(o.GetTransform().Rotation()), 1.0f);
    }
}

TEST_F(PhysicsTest, MovePositionReachesTheTargetInOneStepAndKeepsTheVelocity) {
    SceneObject& guard = Object("Guard", {0, 0});
    Circle(guard, 0.25f);
    Rigidbody2D& rb = Body(guard, RigidbodyType2D::Kinematic);
    rb.linearDrag = 5.0f;  // must not shorten the move
    rb.MovePosition({1, -2});
    Step();
    EXPECT_NEAR(guard.GetTransform().Position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(guard.GetTransform().Position().y, -2.0f, 1e-4f);
    // The move leaves no velocity behind. If it did, the second step would carry the guard past x
    // = 1.
    EXPECT_EQ(rb.LinearVelocity(), Vec2::Zero());
    Step();
    EXPECT_NEAR(guard.GetTransform().Position().x, 1.0f, 1e-4f) << "one step only";
    // Going from 1 to 9 in one step would take a speed of 400.
    rb.MovePosition({9, -2});  // further than Box2D lets a body travel in one step
    Step();
    EXPECT_NEAR(guard.GetTransform().Position().x, 9.0f, 1e-4f);

    SceneObject& post = Object("Post", {0, 0});
    Rigidbody2D& fixed = Body(post, RigidbodyType2D::Static);
    // A static body has no motion of its own, yet the requested position must still reach the
    // transform.
    fixed.MovePosition({3, 3});
    Step();
    EXPECT_EQ(post.GetTransform().Position().xy(), (Vec2{3, 3}));
}

TEST_F(PhysicsTest, MovePositionOfADynamicBodyCollidesOnTheWay) {
    SceneObject& wall = Object("Wall", {2, 0});
    Box(wall, {1, 4});
    SceneObject& o = Object("Crate", {0, 0});
    Box(o, {0.5f, 0.5f});
    Rigidbody2D& rb = Body(o);
    for (int i = 0; i < 20; ++i) {
        // The target is taken anew from the current position, so the crate keeps pushing 0.2 ahead
        // even when blocked. Unhindered, 20 steps would take it 4 units, right through the wall.
        rb.MovePosition(o.GetTransform().Position().xy() + Vec2{0.2f, 0});
        Step();
    }
    // The wall's left face is at 1.5 and the crate is 0.25 from centre to side, so it rests at
    // 1.25. The tolerance leaves room for contact slack.
    EXPECT_NEAR(o.GetTransform().Position().x, 1.25f, 0.03f);
}

TEST_F(PhysicsTest, MassSharesMomentumInAHeadOnHit) {
    // Restitution 0 and no friction: the two end up moving together at m*v / (m + 1).
    for (float mass : {1.0f, 3.0f, 0.5f}) {
        SCOPED_TRACE(mass);
        Runtime local;
        PhysicsWorld::Of(local);
        SceneObject& a = local.CreateObject("A");
        a.AddComponent<CircleCollider2D>().SetRadius(0.5f);
        auto& ra = a.AddComponent<Rigidbody2D>();
        ra.mass = mass;
        ra.SetLinearVelocity({2, 0});
        SceneObject& b = local.CreateObject("B");
        b.GetTransform().SetPosition(Vec2{3, 0});
        b.AddComponent<CircleCollider2D>().SetRadius(0.5f);
        auto& rb = b.AddComponent<Rigidbody2D>();
        // The circles start 2 units apart, surface to surface, and A moves at 2, so they meet
        // after 1 second, or 50 ticks. The other 10 let the velocities settle.
        for (int i = 0; i < 60; ++i) local.Tick(kDt);
        // B keeps its default mass, taken as 1 here. Mass 3 gives 3 * 2 / 4 = 1.5, and mass 0.5
        // gives 1 / 1.5 = 0.667.
        const float expected = mass * 2.0f / (mass + 1.0f);
        EXPECT_NEAR(ra.LinearVelocity().x, expected, 0.02f);
        EXPECT_NEAR(rb.LinearVelocity().x, expected, 0.02f);
    }
}

TEST_F(PhysicsTest, DisablingTheRigidbodyLeavesItsCollidersAsStaticOnes) {
    SceneObject& o = Object("Crate", {0, 0});
    Collider2D& box = Box(o, {1, 1});
    Rigidbody2D& rb = Body(o);
    rb.SetLinearVelocity({5, 0});
    Step();
    // Takes effect without a step: the collider loses its attached body at once but stays in the
    // world.
    rb.SetEnabled(false);
    EXPECT_FALSE(rb.IsSimulated());
    EXPECT_EQ(box.AttachedRigidbody(), nullptr);
    const float x = o.GetTransform().Position().x;
    Step(5);
    EXPECT_EQ(o.GetTransform().Position().x, x) << "no body, no motion";
    EXPECT_EQ(world.OverlapPoint({x, 0}), &box) << "still there as a static collider";

    // The collider finds its body again straight away. The next step then moves it 5 * 0.02 = 0.1,
    // using the velocity set before the pause.
    rb.SetEnabled(true);
    EXPECT_EQ(box.AttachedRigidbody(), &rb);
    Step();
    EXPECT_NEAR(o.GetTransform().Position().x, x + 0.1f, 1e-4f) << "the velocity survives";
}

TEST_F(PhysicsTest, ChildCollidersMoveWithTheirBody) {
    SceneObject& player = Object("Player", {0, 0});
    Rigidbody2D& rb = Body(player);
    SceneObject& hand = Object("Hand", {0, 0}, 0, &player);
    hand.GetTransform().SetLocalPosition({1, 0, 0});
    Collider2D& box = Box(hand, {0.5f, 0.5f});
    // A plain field written after Box has refreshed the shape, so it reaches the simulation only
    // with the step below.
    box.offset = {0, 0.5f};
    // The rigidbody is on the parent: a collider attaches to a body further up the hierarchy.
    EXPECT_EQ(box.AttachedRigidbody(), &rb);
    player.GetTransform().SetRotation(90.0f);  // the hand swings round to (0, 1), its offset to (-0.5, 1)
    rb.SetLinearVelocity({0, 5});
    Step();
    EXPECT_NEAR(player.GetTransform().Position().y, 0.1f, 1e-4f);
    // The swung offset (-0.5, 1) plus the body's 0.1 of upward travel gives (-0.5, 1.1). The point
    // checked next is where the collider was before the turn.
    EXPECT_EQ(world.OverlapPoint({-0.5f, 1.1f}), &box);
    EXPECT_EQ(world.OverlapPoint({1.0f, 0.5f}), nullptr);
    const Bounds2D bounds = box.Bounds();
    EXPECT_NEAR(bounds.center.x, -0.5f, 1e-4f);
    EXPECT_NEAR(bounds.center.y, 1.1f, 1e-4f);
}

TEST_F(PhysicsTest, MovesOfAChildColliderOnItsMovingBodyApplyAtTheNextStep) {
    // The body moves every step; only changes between the collider and the body, or the body's scale,
    // may move the collider on it.
    struct Rig {
        SceneObject& body;
        SceneObject& arm;
        SceneObject& hand;
        SceneObject& other;
    };
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table must capture nothing; they reach
        // the objects through the Rig argument.
        void (*change)(Rig&);
        Vec2 expected;  // the hand's centre relative to the body afterwards
    };
    // The hand starts at (1, 0) from the body. Moving the arm up by 1 gives (1, 1), turning it by
    // 90 degrees gives (0, 1), and doubling the body's scale gives (2, 0). Re-parenting keeps the
    // local position, so (1, 0) under Other at (0, 2) becomes (1, 2).
    const Case cases[] = {
        {"hand moved",
         [](Rig& r) {
             r.hand.GetTransform().SetLocalPosition({2, 0, 0});
         },
         {2, 0}},
        {"arm moved",
         [](Rig& r) {
             r.arm.GetTransform().SetLocalPosition({0, 1, 0});
         },
         {1, 1}},
        {"arm turned", [](Rig& r) { r.arm.GetTransform().SetLocalRotation(90.0f); }, {0, 1}},
        {"body scaled",
         [](Rig& r) {
             r.body.GetTransform().SetLocalScale({2, 2, 1});
         },
         {2, 0}},
        {"hand re-parented", [](Rig& r) { r.hand.SetParent(&r.other, false); }, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& body = Object("Body", {0, 0});
        Rigidbody2D& rb = Body(body);
        SceneObject& arm = Object("Arm", {0, 0}, 0, &body);
        SceneObject& other = Object("Other", {0, 2}, 0, &body);
        SceneObject& hand = Object("Hand", {1, 0}, 0, &arm);
        Collider2D& box = Box(hand, {0.5f, 0.5f}, true);
        Rig rig{body, arm, hand, other};
        rb.SetLinearVelocity({1, 0});
        // Puts the body in motion first, so that the change meets a collider already placed on a
        // moving body.
        Step();
        c.change(rig);
        Step();
        const Vec2 at = rb.Position();
        EXPECT_EQ(world.OverlapPoint(at + c.expected), &box);
        // The starting offset must be empty, or the collider was not moved from its old place.
        EXPECT_EQ(world.OverlapPoint(at + Vec2{1, 0}), nullptr);
        // The cases build their rigs around the same origin, so a rig left behind could answer the
        // point queries of the next case.
        rt.DestroyImmediate(body);
    }
}

TEST_F(PhysicsTest, ColliderFieldChangesApplyAtTheNextStepOrAtOnceThroughSetters) {
    SceneObject& o = Object("Wall", {0, 0});
    BoxCollider2D& box = Box(o, {1, 1});
    // The new half width is 2, so x = 1.5 is inside once the change applies; at the old half width
    // of 0.5 it is outside.
    box.size = {4, 1};
    EXPECT_EQ(world.OverlapPoint({1.5f, 0}), nullptr) << "a plain field waits for the step";
    Step();
    EXPECT_EQ(world.OverlapPoint({1.5f, 0}), &box);
    box.SetSize({1, 1});
    EXPECT_EQ(world.OverlapPoint({1.5f, 0}), nullptr) << "the setter applies at once";
    box.SetOffset({1.5f, 0});
    EXPECT_EQ(world.OverlapPoint({1.5f, 0}), &box);
    o.GetTransform().SetLocalScale({2, 2, 1});
    world.SyncTransforms();
    // Under a scale of 2 the offset 1.5 becomes 3 and the width 1 becomes 2, so the box spans x
    // from 2 to 4.
    EXPECT_EQ(world.OverlapPoint({3.9f, 0}), &box) << "offset and size scale with the object";
}

TEST_F(PhysicsTest, ColliderWithoutAUsableShapeStaysOutWithAWarning) {
    // Must exist before Box is called, because the warning is logged while the collider is being
    // built.
    LogCapture log;
    SceneObject& o = Object("Flat", {0, 0});
    BoxCollider2D& box = Box(o, {0, 1});
    EXPECT_FALSE(box.IsSimulated());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    Step(3);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << "once, not every step";
    // A usable size brings the collider in at once, with no step and no need to add it again.
    box.SetSize({1, 1});
    EXPECT_TRUE(box.IsSimulated());
    EXPECT_EQ(world.OverlapPoint({0, 0}), &box);
}

// Nothing of ours stands in for the library's own symbols: its step profile is its own timer's, so a
// step of a few hundred touching bodies shows up there as the fraction of a millisecond it took.
TEST(Box2DTimer, TheLibraryKeepsItsOwnStepProfile) {
    b2World world(b2Vec2(0.0f, 0.0f));
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    for (int i = 0; i < 300; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        // Circles of diameter 1 stand 0.3 apart in rows of 20, so neighbours overlap and give the
        // solver work without gravity. For i = 47 the column is 7 and the row 2, which gives (2.1,
        // 0.6).
        def.position.Set(0.3f * static_cast<float>(i % 20), 0.3f * static_cast<float>(i / 20));
        // Box2D clones the shape into the fixture, so one circle can serve the whole loop.
        world.CreateBody(&def)->CreateFixture(&circle, 1.0f);
    }
    float timed = 0.0f;
    for (int i = 0; i < 10; ++i) {
        world.Step(0.02f, 8, 3);
        // The step time already includes the other two. Adding them is harmless, since only a
        // total above zero is asked for, and ten steps make a reading of zero less likely.
        timed += world.GetProfile().step + world.GetProfile().solve + world.GetProfile().collide;
    }
    EXPECT_GT(timed, 0.0f);
}

}  // namespace
}  // namespace kep::test

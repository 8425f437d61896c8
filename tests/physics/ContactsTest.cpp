/*
 * Touching, overlapping and parting 2D shapes are put through short scenarios and judged mostly by
 * the exact text and order of the callback lines they leave in a journal. A test builds objects
 * through the PhysicsTest fixture, puts recorders on those whose callbacks matter, advances with
 * Step() and compares journal.lines or asks the world directly. Creation order matters: the object
 * made first has the lower id, and its side of a pair is reported first. The step number in a line
 * matters too, since it pins the event to one step. Distances follow from a step of 0.02, so a
 * speed of 5 moves a body 0.1 per step.
 */
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "physics/PhysicsFixture.hpp"

namespace kep::test {
namespace {

using Lines = std::vector<std::string>;

// Sixty steps of 0.1 carry the circle from x = -3 to x = 3, right through the zone. It is first
// inside at step 18 (x = -1.2), last inside at step 42 (x = 1.2), and leaves at step 43 (x = 1.3).
// The edge at 1.26 is the box's half width 1, plus the radius 0.25, plus the skin 0.01.
TEST_F(PhysicsTest, TriggerEnterStayExitFollowTheStepsTheShapesOverlap) {
    SceneObject& zone = Object("Zone", {0, 0});
    Box(zone, {2, 2}, true);
    Record(zone);
    SceneObject& mover = Object("Mover", {-3, 0});
    Circle(mover, 0.25f);
    Rigidbody2D& rb = Body(mover);
    Record(mover);
    rb.SetLinearVelocity({5, 0});

    // Oracle: after each step, the circle overlaps the 2x2 box (with Box2D's 0.01 skin) when
    // |x| < 1.26; positions step by 0.1, so no step lands near that edge.
    Lines expected;
    // Remembers the previous step's answer. Compared with the current one it tells an enter (now,
    // not before), a stay (both) and an exit (before, not now) apart; a step outside on both
    // counts adds no line.
    bool inside = false;
    for (int i = 0; i < 60; ++i) {
        Step();
        const float x = mover.GetTransform().Position().x;
        const bool now = std::abs(x) < 1.26f;
        const int s = journal.step;
        if (now && !inside) {
            expected.push_back(Line(s, "Zone", "TriggerEnter", "Mover"));
            expected.push_back(Line(s, "Mover", "TriggerEnter", "Zone"));
        } else if (now) {
            expected.push_back(Line(s, "Zone", "TriggerStay", "Mover"));
            expected.push_back(Line(s, "Mover", "TriggerStay", "Zone"));
        } else if (inside) {
            expected.push_back(Line(s, "Zone", "TriggerExit", "Mover"));
            expected.push_back(Line(s, "Mover", "TriggerExit", "Zone"));
        }
        inside = now;
    }
    EXPECT_EQ(journal.lines, expected);
    // Guards against an oracle that never saw an overlap: two empty lists would compare equal
    // above. One enter and one exit, each heard by both sides, already make four lines.
    ASSERT_GE(expected.size(), 4u);
    // Triggers never push.
    EXPECT_NEAR(mover.GetTransform().Position().x, 3.0f, 1e-3f);
    EXPECT_NEAR(rb.LinearVelocity().x, 5.0f, 1e-4f);
}

// The wall's near face is at 2 - 0.5 = 1.5 and the mover's half width is 0.25, so the mover comes
// to rest with its centre at 1.25. At speed 3 it covers 0.06 per step and arrives after about 21
// of the 40 steps; the rest of them push against the wall without adding a line.
TEST_F(PhysicsTest, CollisionEntersOnceWhilePushingAndExitsWhenPulledAway) {
    SceneObject& wall = Object("Wall", {2, 0});
    Box(wall, {1, 4});
    Record(wall);
    SceneObject& mover = Object("Mover", {0, 0});
    Box(mover, {0.5f, 0.5f});
    Rigidbody2D& rb = Body(mover);
    Record(mover);

    int enterStep = 0;
    for (int i = 0; i < 40; ++i) {
        // Set again before each step because the wall takes the velocity away on contact; without
        // this the mover would not keep pushing.
        rb.SetLinearVelocity({3, 0});
        Step();
        if (enterStep == 0 && !journal.lines.empty()) {
            enterStep = journal.step;
            // Reported in the step that brought the faces together, not one later.
            EXPECT_NEAR(mover.GetTransform().Position().x, 1.25f, 0.03f);
        }
    }
    EXPECT_EQ(journal.lines, (Lines{Line(enterStep, "Wall", "CollisionEnter", "Mover"),
                                    Line(enterStep, "Mover", "CollisionEnter", "Wall")}));
    EXPECT_NEAR(mover.GetTransform().Position().x, 1.25f, 0.03f) << "the wall stops it";

    journal.lines.clear();
    rb.SetLinearVelocity({-3, 0});
    Step(5);
    // Step(5) has advanced the counter by five, so journal.step - 4 is the first of those steps:
    // the exit must come as soon as the mover backs off, and the four steps after it must add
    // nothing.
    EXPECT_EQ(journal.lines, (Lines{Line(journal.step - 4, "Wall", "CollisionExit", "Mover"),
                                    Line(journal.step - 4, "Mover", "CollisionExit", "Wall")}));
}

enum class Removal { DisableCollider, DeactivateObject, DestroyObject };

// One way of ending a contact from outside the simulation, and which side of the pair it is done
// to.
struct RemovalCase {
    const char* name;
    Removal how;
    bool removeZone;  // else the mover
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in messages;
    // without it the struct would be shown as raw bytes.
    friend void PrintTo(const RemovalCase& c, std::ostream* os) { *os << c.name; }
};

class RemovalTest : public PhysicsTest, public ::testing::WithParamInterface<RemovalCase> {};

// Both shapes sit at the origin, so only the removal can end the contact. Disabling and
// deactivating must deliver the exit inside the call itself, which is why those branches compare
// the journal without another step. Destruction is deferred, so its branch needs one step, and
// that step still reports a stay first.
TEST_P(RemovalTest, DeliversTheExitsOnce) {
    const RemovalCase& p = GetParam();
    SceneObject& zone = Object("Zone", {0, 0});
    Collider2D& zoneCollider = Box(zone, {2, 2}, true);
    Record(zone);
    SceneObject& mover = Object("Mover", {0, 0});
    Collider2D& moverCollider = Circle(mover, 0.25f);
    Body(mover);
    Record(mover);
    // Two steps get the enter out of the way, so that clearing the journal leaves a settled
    // contact and the removal's own lines stand alone.
    Step(2);
    ASSERT_TRUE(world.IsInContact(zoneCollider, moverCollider));
    journal.lines.clear();

    SceneObject& gone = p.removeZone ? zone : mover;
    Collider2D& goneCollider = p.removeZone ? zoneCollider : moverCollider;
    // Copied now because the destroy case still needs the name for its expected lines once the
    // object is gone.
    const std::string goneName = gone.Name();
    const std::string keptName = p.removeZone ? "Mover" : "Zone";
    Lines expected;
    switch (p.how) {
        case Removal::DisableCollider:
            goneCollider.SetEnabled(false);
            // Its object is still active, so its own behaviours hear it too; lower id (the zone) first.
            expected = {Line(journal.step, "Zone", "TriggerExit", "Mover"),
                        Line(journal.step, "Mover", "TriggerExit", "Zone")};
            break;
        case Removal::DeactivateObject:
            // Once inactive, the object's own behaviours hear nothing, so only the kept side gets
            // an exit. Disabling just the collider, as above, leaves both sides listening.
            gone.SetActive(false);
            expected = {Line(journal.step, keptName, "TriggerExit", goneName)};
            break;
        case Removal::DestroyObject:
            rt.Destroy(gone);
            Step();  // the destroy is committed at the end of this frame, after its fixed step
            expected = {Line(journal.step, "Zone", "TriggerStay", "Mover"),
                        Line(journal.step, "Mover", "TriggerStay", "Zone"),
                        Line(journal.step, keptName, "TriggerExit", goneName)};
            break;
    }
    EXPECT_EQ(journal.lines, expected);
    EXPECT_EQ(world.ContactCount(), 0u);

    journal.lines.clear();
    Step(3);
    EXPECT_TRUE(journal.lines.empty()) << "no second exit, nothing more";

    // After a destroy, the references gone and goneCollider no longer refer to living objects, so
    // the part that switches them back on must not run.
    if (p.how == Removal::DestroyObject) return;
    if (p.how == Removal::DisableCollider)
        goneCollider.SetEnabled(true);
    else
        gone.SetActive(true);
    Step();
    // An enter and not a stay: the removal must have forgotten the pair entirely, although neither
    // shape has moved.
    EXPECT_EQ(journal.lines, (Lines{Line(journal.step, "Zone", "TriggerEnter", "Mover"),
                                    Line(journal.step, "Mover", "TriggerEnter", "Zone")}))
        << "back on, it enters again";
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Physics, RemovalTest,
                         ::testing::Values(RemovalCase{"DisableMoverCollider", Removal::DisableCollider,
                                                       false},
                                           RemovalCase{"DisableZoneCollider", Removal::DisableCollider, true},
                                           RemovalCase{"DeactivateMover", Removal::DeactivateObject, false},
                                           RemovalCase{"DeactivateZone", Removal::DeactivateObject, true},
                                           RemovalCase{"DestroyMover", Removal::DestroyObject, false},
                                           RemovalCase{"DestroyZone", Removal::DestroyObject, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Feet has a collider but no body of its own, so it attaches to the body on its parent, Player. A
// contact of that collider is therefore heard by Feet and by Player, both naming Crate as the
// other side, while Crate is told of Feet, the collider's object, and not of Player.
TEST_F(PhysicsTest, ContactsReachDisabledBehavioursAndTheBodyObjectOfAChildCollider) {
    SceneObject& player = Object("Player", {-3, 0});
    Rigidbody2D& rb = Body(player, RigidbodyType2D::Kinematic);
    Record(player);
    SceneObject& feet = Object("Feet", {-3, 0}, 0, &player);
    Collider2D& feetCollider = Circle(feet, 0.25f, true);
    Record(feet).SetEnabled(false);  // disabled scripts still hear contacts
    SceneObject& crate = Object("Crate", {0, 0});
    Collider2D& crateCollider = Box(crate, {1, 1});
    Record(crate);
    SceneObject& asleep = Object("Asleep", {0, 0}, 0, &crate);
    asleep.SetActive(false);
    Record(asleep);  // on an inactive object: never woken, hears nothing
    EXPECT_EQ(feetCollider.AttachedRigidbody(), &rb);
    // The crate has no body at all, so its contacts go to its own object alone.
    EXPECT_EQ(crateCollider.AttachedRigidbody(), nullptr);

    // Only the parent is moved; Feet is carried along and its circle lands on the crate.
    player.GetTransform().SetPosition(Vec2{0, 0});
    Step();
    // The lower id (Feet) first: its object, then its body's object; then the crate.
    EXPECT_EQ(journal.lines,
              (Lines{Line(1, "Feet", "TriggerEnter", "Crate"), Line(1, "Player", "TriggerEnter", "Crate"),
                     Line(1, "Crate", "TriggerEnter", "Feet")}));
}

// Zone is the only recorder, so the journal holds its view alone. The order of the three lines
// must come from the kind of event, not from when the objects were created or moved.
TEST_F(PhysicsTest, EventsOfAStepGoOutAsExitsThenEntersThenStays) {
    SceneObject& zone = Object("Zone", {0, 0});
    Box(zone, {2, 2}, true);
    Record(zone);
    SceneObject& a = Object("A", {0, 0});
    Circle(a, 0.2f);
    Rigidbody2D& ra = Body(a, RigidbodyType2D::Kinematic);
    SceneObject& b = Object("B", {0, 5});
    Circle(b, 0.2f);
    Body(b, RigidbodyType2D::Kinematic);
    SceneObject& c = Object("C", {0, 0.5f});
    Circle(c, 0.2f);
    Body(c, RigidbodyType2D::Kinematic);
    Step();
    // Drops the enters of A and C from the first step, after which both are known contacts and B
    // is still outside at y = 5.
    journal.lines.clear();

    // In one step: A leaves, B arrives, C stays.
    ra.MovePosition({0, -5});
    b.GetTransform().SetPosition(Vec2{0, -0.5f});
    Step();
    const int s = journal.step;
    EXPECT_EQ(journal.For("Zone"),
              (Lines{Line(s, "Zone", "TriggerExit", "A"), Line(s, "Zone", "TriggerEnter", "B"),
                     Line(s, "Zone", "TriggerStay", "C")}));
}

// Box2D pairs nothing between two non-dynamic bodies; trigger contacts must still work there.
enum class Kind { StaticCollider, KinematicBody, StaticBody };

// What each side of the pair is made of and which of the two colliders is a trigger. At least one
// must be, since solid non-dynamic pairs report nothing.
struct NonDynamicCase {
    const char* name;
    Kind zone;
    Kind mover;
    bool zoneTrigger;
    bool moverTrigger;
    friend void PrintTo(const NonDynamicCase& c, std::ostream* os) { *os << c.name; }
};

class NonDynamicTriggerTest : public PhysicsTest, public ::testing::WithParamInterface<NonDynamicCase> {
  protected:
    // StaticCollider matches neither test and adds no body: the collider alone is then static.
    // StaticBody differs in that a Rigidbody2D is present.
    void MakeBody(SceneObject& o, Kind kind) {
        if (kind == Kind::KinematicBody) Body(o, RigidbodyType2D::Kinematic);
        if (kind == Kind::StaticBody) Body(o, RigidbodyType2D::Static);
    }
};

// The mover is placed by its transform, never by velocity, so each arrival and departure is a jump
// between steps that the next step has to notice. The circle goes from clear outside at -5, to
// inside at 0.5, to clear outside at 5.
TEST_P(NonDynamicTriggerTest, EntersAndExitsWhenMovedByTransform) {
    const NonDynamicCase& p = GetParam();
    SceneObject& zone = Object("Zone", {0, 0});
    Box(zone, {2, 2}, p.zoneTrigger);
    MakeBody(zone, p.zone);
    Record(zone);
    SceneObject& mover = Object("Mover", {-5, 0});
    Circle(mover, 0.5f, p.moverTrigger);
    MakeBody(mover, p.mover);
    Record(mover);
    Step();
    EXPECT_TRUE(journal.lines.empty());

    mover.GetTransform().SetPosition(Vec2{0.5f, 0});
    Step();
    EXPECT_EQ(journal.lines,
              (Lines{Line(2, "Zone", "TriggerEnter", "Mover"), Line(2, "Mover", "TriggerEnter", "Zone")}));
    Step();
    // Two enters from step 2 and two stays from step 3. The exits of step 4 therefore land at
    // indices 4 and 5.
    EXPECT_EQ(journal.lines.size(), 4u) << "stays";
    mover.GetTransform().SetPosition(Vec2{5, 0});
    Step();
    ASSERT_EQ(journal.lines.size(), 6u);
    EXPECT_EQ(journal.lines[4], Line(4, "Zone", "TriggerExit", "Mover"));
    EXPECT_EQ(journal.lines[5], Line(4, "Mover", "TriggerExit", "Zone"));
}

INSTANTIATE_TEST_SUITE_P(
    Physics, NonDynamicTriggerTest,
    ::testing::Values(
        NonDynamicCase{"StaticZoneKinematicMover", Kind::StaticCollider, Kind::KinematicBody, true, false},
        NonDynamicCase{"StaticZoneStaticMover", Kind::StaticCollider, Kind::StaticCollider, true, false},
        NonDynamicCase{"StaticBodyZoneKinematicMover", Kind::StaticBody, Kind::KinematicBody, true, false},
        NonDynamicCase{"KinematicTriggerIntoStaticWall", Kind::StaticCollider, Kind::KinematicBody, false,
                       true},
        NonDynamicCase{"KinematicZoneKinematicTrigger", Kind::KinematicBody, Kind::KinematicBody, true,
                       true}),
    [](const auto& info) { return std::string(info.param.name); });

// A solid pair with a circle is judged by the contact's own manifold, a trigger by the shapes'
// overlap test: both must say the same, touching within a box's 0.01 skin (at its faces and its
// rounded corners) and a circle's rim, and not beyond. Gaps of 0.004 either side of the edge.
TEST_F(PhysicsTest, SolidAndTriggerCirclesTouchAtTheSameDistances) {
    // The edges the cases straddle: a box touches up to 0.25 + 0.01 = 0.26 from its surface, so at
    // a face the centre may be at 1.26, and 1.256 and 1.264 lie either side. At a corner the same
    // 0.26 is measured along the diagonal from (1, 1). The disc has no skin, so its edge is 10 +
    // 0.5 + 0.25 = 10.75.
    SceneObject& box = Object("Box", {0, 0});
    Box(box, {2, 2});
    SceneObject& disc = Object("Disc", {10, 0});
    Circle(disc, 0.5f);
    // Each component of a unit vector at 45 degrees, so multiplying by 0.256 gives an offset of
    // exactly that length from the corner.
    const float diagonal = 1.0f / std::sqrt(2.0f);
    struct Case {
        const char* name;
        Vec2 at;  // of a circle of radius 0.25
        bool touching;
    };
    const Case cases[] = {
        {"box face, in the skin", {1.256f, 0.3f}, true},
        {"box face, beyond it", {1.264f, 0.3f}, false},
        {"box corner, in the skin", Vec2{1, 1} + Vec2{diagonal, diagonal} * 0.256f, true},
        {"box corner, beyond it", Vec2{1, 1} + Vec2{diagonal, diagonal} * 0.264f, false},
        {"circle, overlapping", {10.746f, 0}, true},
        {"circle, apart", {10.754f, 0}, false},
    };
    for (const Case& c : cases) {
        for (const bool trigger : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (trigger ? ", trigger" : ", solid"));
            SceneObject& mover = Object("Mover", c.at);
            Collider2D& collider = Circle(mover, 0.25f, trigger);
            Body(mover);
            Step();
            // The disc stands at x = 10 and the box at the origin, so x > 5 tells which of them a
            // case is about. The cast gives both branches of the conditional a common type.
            Collider2D& other = c.at.x > 5 ? static_cast<Collider2D&>(*disc.GetComponent<CircleCollider2D>())
                                           : *box.GetComponent<BoxCollider2D>();
            EXPECT_EQ(world.IsInContact(collider, other), c.touching);
            EXPECT_NEAR(mover.GetTransform().Position().x, c.at.x, 1e-4f) << "nothing pushed it";
            // The destroy takes effect at the end of the next frame. Without the step, the old
            // mover would still be there when the next one is created at or near the same place,
            // and could push it.
            rt.Destroy(mover);
            Step();
        }
    }
}

// The counterpart of the trigger cases above: here both colliders are solid, and a static wall and
// a kinematic body may overlap without a callback. The second step checks that nothing is reported
// late.
TEST_F(PhysicsTest, SolidNonDynamicBodiesDoNotCollide) {
    SceneObject& wall = Object("Wall", {0, 0});
    Box(wall, {2, 2});
    Record(wall);
    SceneObject& mover = Object("Mover", {-5, 0});
    Circle(mover, 0.5f);
    Body(mover, RigidbodyType2D::Kinematic);
    Record(mover);
    mover.GetTransform().SetPosition(Vec2{0.5f, 0});
    Step(2);
    EXPECT_TRUE(journal.lines.empty());
}

// The pairs are switched off before the objects exist. At 0.1 per step the mover crosses the wall
// (x from 1.5 to 2.5) and stops short of the zone, whose near face is at 3.5: at x = 3 the
// circle's rim is only at 3.25.
TEST_F(PhysicsTest, LayerMatrixStopsCollisionsAndTriggers) {
    constexpr int kPlayer = 8, kWalls = 16, kTriggers = 12;
    world.SetLayerCollision(kPlayer, kWalls, false);
    world.SetLayerCollision(kTriggers, kPlayer, false);
    EXPECT_FALSE(world.GetLayerCollision(kWalls, kPlayer)) << "symmetric";
    EXPECT_TRUE(world.GetLayerCollision(kPlayer, kPlayer));

    SceneObject& wall = Object("Wall", {2, 0}, kWalls);
    Box(wall, {1, 4});
    Record(wall);
    SceneObject& zone = Object("Zone", {4, 0}, kTriggers);
    Box(zone, {1, 4}, true);
    Record(zone);
    SceneObject& mover = Object("Mover", {0, 0}, kPlayer);
    Circle(mover, 0.25f);
    Rigidbody2D& rb = Body(mover);
    Record(mover);
    rb.SetLinearVelocity({5, 0});
    Step(30);  // through the wall and the zone, to x = 3
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_NEAR(mover.GetTransform().Position().x, 3.0f, 1e-3f);

    // Switched back on at run time: the zone it is now heading into reports again.
    world.SetLayerCollision(kTriggers, kPlayer, true);
    // Six steps take the centre to 3.6. Contact with the zone begins past 3.5 - 0.25 - 0.01 =
    // 3.24, so the enter falls within them.
    Step(6);
    ASSERT_FALSE(journal.lines.empty());
    EXPECT_EQ(Tail(journal.lines.front()), "Zone TriggerEnter Mover");
}

// Valid layers end at 31. A set with a layer outside the range logs one error and changes nothing,
// and a query for such a layer answers true, as if the pair collided. The log is counted before
// the queries, so it covers the set alone.
TEST_F(PhysicsTest, LayerMatrixRejectsOutOfRangeLayers) {
    LogCapture log;
    world.SetLayerCollision(3, 32, false);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(world.GetLayerCollision(3, 32));
    EXPECT_TRUE(world.GetLayerCollision(-1, 0));
}

TEST_F(PhysicsTest, ObjectLayerChangeAtRunTimeIsFilteredFromTheNextStep) {
    world.SetLayerCollision(8, 16, false);
    SceneObject& wall = Object("Wall", {2, 0}, 16);
    Box(wall, {1, 4});
    SceneObject& mover = Object("Mover", {0, 0}, 0);
    Circle(mover, 0.25f);
    Rigidbody2D& rb = Body(mover);
    // Changed after the collider and body were built on layer 0, which does collide with layer 16.
    // If the shape kept its first filter, the wall would stop the mover near x = 1.25.
    mover.SetLayer(8);
    rb.SetLinearVelocity({5, 0});
    Step(30);
    EXPECT_GT(mover.GetTransform().Position().x, 2.9f) << "on layer 8 it passes the wall";
}

TEST_F(PhysicsTest, SwitchingATriggerToSolidAndBackChangesTheContactKind) {
    // A hide-out: solid while empty, passable while occupied.
    SceneObject& door = Object("Door", {2, 0});
    Collider2D& doorCollider = Box(door, {1, 4});
    Record(door);
    SceneObject& mover = Object("Mover", {0, 0});
    Circle(mover, 0.25f);
    Rigidbody2D& rb = Body(mover);
    for (int i = 0; i < 25; ++i) {
        rb.SetLinearVelocity({3, 0});
        Step();
    }
    EXPECT_NEAR(mover.GetTransform().Position().x, 1.25f, 0.03f);
    ASSERT_EQ(journal.lines.size(), 1u);
    EXPECT_EQ(Tail(journal.lines[0]), "Door CollisionEnter Mover");
    journal.lines.clear();

    // The pair must end as a collision and begin as a trigger contact within the same step, exit
    // before enter, since the shapes never part.
    doorCollider.SetTrigger(true);
    // The solid door had stopped the mover, so it needs its speed back to go through. Another 41
    // steps of 0.06 take it from about 1.25 to about 3.7.
    rb.SetLinearVelocity({3, 0});
    Step();
    EXPECT_EQ(journal.lines, (Lines{Line(journal.step, "Door", "CollisionExit", "Mover"),
                                    Line(journal.step, "Door", "TriggerEnter", "Mover")}));
    Step(40);
    EXPECT_GT(mover.GetTransform().Position().x, 3.5f) << "a trigger lets it through";

    // Solid again by field, picked up at the next step; moving back, it is stopped by the door.
    doorCollider.isTrigger = false;
    // Standing still at x = 4, clear of the door, the mover is not touching when the door turns
    // solid; an overlap at that moment would push it out and spoil the final position.
    rb.SetLinearVelocity({0, 0});
    mover.GetTransform().SetPosition(Vec2{4, 0});
    Step();
    for (int i = 0; i < 30; ++i) {
        rb.SetLinearVelocity({-3, 0});
        Step();
    }
    // Thirty steps of 0.06 would reach x = 2.2 if nothing were in the way, so ending at 2.75 shows
    // that the door is solid again.
    EXPECT_NEAR(mover.GetTransform().Position().x, 2.75f, 0.03f);
}

// Each change of body type changes how the pair is found, yet the zone must see one unbroken
// contact: stays in steps 2 and 3, with no exit and second enter between them.
TEST_F(PhysicsTest, SwitchingKinematicInsideAZoneKeepsTheContact) {
    SceneObject& zone = Object("Zone", {0, 0});
    Box(zone, {2, 2}, true);
    Record(zone);
    SceneObject& mover = Object("Mover", {0, 0});
    Circle(mover, 0.25f);
    Rigidbody2D& rb = Body(mover);
    Step();
    rb.SetKinematic(true);
    Step();
    rb.SetKinematic(false);
    Step();
    EXPECT_EQ(journal.lines,
              (Lines{Line(1, "Zone", "TriggerEnter", "Mover"), Line(2, "Zone", "TriggerStay", "Mover"),
                     Line(3, "Zone", "TriggerStay", "Mover")}));
}

TEST_F(PhysicsTest, ATriggerOnABodyThatTurnsKinematicKeepsItsContactWithAWall) {
    // Box2D pairs a dynamic body's trigger with the wall; once kinematic, the world's own search must
    // pick the trigger up in the very step its body changed type.
    SceneObject& wall = Object("Wall", {0, 0});
    Box(wall, {2, 2});
    SceneObject& mover = Object("Mover", {0, 0});
    Circle(mover, 0.25f, true);
    Record(mover);
    Rigidbody2D& rb = Body(mover);
    Step();
    rb.SetKinematic(true);
    Step();
    // A static body goes through the same search as a kinematic one. The change back to dynamic
    // below hands the pair to Box2D again, also without a gap, so all four steps form one contact.
    rb.SetBodyType(RigidbodyType2D::Static);
    Step();
    rb.SetKinematic(false);
    Step();
    EXPECT_EQ(journal.lines,
              (Lines{Line(1, "Mover", "TriggerEnter", "Wall"), Line(2, "Mover", "TriggerStay", "Wall"),
                     Line(3, "Mover", "TriggerStay", "Wall"), Line(4, "Mover", "TriggerStay", "Wall")}));
}

TEST_F(PhysicsTest, DisablingTheRigidbodyKeepsAColliderThatStillOverlaps) {
    SceneObject& zone = Object("Zone", {0, 0});
    Box(zone, {2, 2}, true);
    Record(zone);
    SceneObject& mover = Object("Mover", {0, 0});
    Collider2D& moverCollider = Circle(mover, 0.25f);
    Rigidbody2D& rb = Body(mover);
    Step();
    // The collider loses its body at once, as the next check shows before any step, but stays in
    // the world as a static shape. Being rebuilt that way must not count as leaving the zone.
    rb.SetEnabled(false);
    EXPECT_EQ(moverCollider.AttachedRigidbody(), nullptr);
    Step();
    EXPECT_EQ(journal.lines,
              (Lines{Line(1, "Zone", "TriggerEnter", "Mover"), Line(2, "Zone", "TriggerStay", "Mover")}))
        << "now a static collider, still in the zone";
}

TEST_F(PhysicsTest, CallbackDisablingTheOtherSideEndsThePairCleanly) {
    // The zone switches the mover's collider off from its enter callback: the mover's side then
    // must not hear a stale enter after the exit.
    struct Killer : ContactRecorder {
        void OnTriggerEnter2D(Collider2D& other) override {
            // Recorded before the collider is switched off, because SetEnabled(false) delivers the
            // exits from inside this callback; the other way round, the journal would show the
            // exits ahead of the enter.
            ContactRecorder::OnTriggerEnter2D(other);
            other.SetEnabled(false);
        }
    };
    SceneObject& zone = Object("Zone", {0, 0});
    Box(zone, {2, 2}, true);
    zone.AddComponent<Killer>().journal = &journal;
    SceneObject& mover = Object("Mover", {0, 0});
    Circle(mover, 0.25f);
    Body(mover);
    Record(mover);
    Step(2);
    // The mover hears an exit without an enter: its own enter was still waiting when the zone's
    // callback ended the pair, and must be dropped. The second step adds nothing.
    EXPECT_EQ(journal.lines,
              (Lines{Line(1, "Zone", "TriggerEnter", "Mover"), Line(1, "Zone", "TriggerExit", "Mover"),
                     Line(1, "Mover", "TriggerExit", "Zone")}));
    EXPECT_EQ(world.ContactCount(), 0u);
}

// Unloading differs from destroying an object: the player survives the load, but hears no exit
// from the zone that goes with the old scene. The contact must still be removed from the world's
// records.
TEST_F(PhysicsTest, SceneUnloadDropsContactsSilently) {
    rt.Scenes().RegisterScene("Next", "", nullptr);
    SceneObject& zone = Object("Zone", {0, 0});
    Box(zone, {2, 2}, true);
    SceneObject& player = Object("Player", {0, 0});
    Circle(player, 0.25f);
    Body(player);
    Record(player);
    // Keeps the player and its recorder alive across the load; otherwise nobody would be left to
    // hear a wrong exit.
    rt.DontDestroyOnLoad(player);
    Step();
    ASSERT_EQ(journal.lines.size(), 1u);
    rt.Scenes().LoadScene("Next");
    Step();  // the stay of this frame, then the load
    // Gives an exit delivered one step late the chance to show up in the journal.
    Step();
    EXPECT_EQ(journal.lines,
              (Lines{Line(1, "Player", "TriggerEnter", "Zone"), Line(2, "Player", "TriggerStay", "Zone")}));
    EXPECT_EQ(world.ContactCount(), 0u);
}

}  // namespace
}  // namespace kep::test

// The cone of vision: who is seen (radius, angle, walls, layers, triggers, self), in what order,
// when the hooks run, where it looks, and the fan it draws.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Layers.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "framework/ai/ConeOfVision2D.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterController2D.hpp"
#include "framework/character/CharacterOrientation2D.hpp"
#include "physics/BoxCollider2D.hpp"
#include "physics/CircleCollider2D.hpp"
#include "physics/PhysicsWorld.hpp"

namespace kep {
namespace {

using Names = std::vector<std::string>;

// The viewer and its cone are members, so they exist before the constructor body configures them.
// Radius and angle keep their defaults, which the tests count on as 5 units and 90 degrees.
class ConeOfVision2DTest : public ::testing::Test {
  protected:
    static constexpr float kDt = 0.25f;
    const int kPlayer = Layers::NameToLayer("Player");
    const int kEnemies = Layers::NameToLayer("Enemies");
    const int kWalls = Layers::NameToLayer("Walls");

    ConeOfVision2DTest() {
        (void)PhysicsWorld::Of(rt);
        // Most tests have no character on the viewer, so the cone keeps its own direction. A scan
        // period of zero lets one Tick pick up targets that were just placed.
        cone.FollowCharacterFacing = false;
        cone.ScanFrequencyInSeconds = 0.0f;
        cone.TargetMask = LayerMask::FromLayers({kPlayer});
        cone.ObstacleMask = LayerMask::FromLayers({kWalls});
    }

    // A negative layer stands for the Player layer, the one the cone looks for. The collider's
    // radius of 0.3 matters near the edge of the circle, as the "ReachingIn" case shows.
    SceneObject& Target(const std::string& name, Vec2 position, int layer = -1) {
        SceneObject& o = rt.CreateObject(name);
        o.SetLayer(layer < 0 ? kPlayer : layer);
        o.GetTransform().SetPosition(position);
        auto& c = o.AddComponent<CircleCollider2D>();
        c.radius = 0.3f;
        c.Refresh();
        return o;
    }
    // The size is the full width and height, centred on the position: a wall at x = 2.0 that is
    // 0.2 wide has its near face at x = 1.9.
    SceneObject& Wall(const std::string& name, Vec2 position, Vec2 size, bool trigger = false) {
        SceneObject& o = rt.CreateObject(name);
        o.SetLayer(kWalls);
        o.GetTransform().SetPosition(position);
        auto& box = o.AddComponent<BoxCollider2D>();
        box.size = size;
        box.isTrigger = trigger;
        box.Refresh();
        return o;
    }
    // Keeps the order of the cone's list, which the tests check as well. An empty reference is
    // written as "<gone>", so a stale entry gives a readable mismatch instead of a null
    // dereference.
    [[nodiscard]] Names Seen() const {
        Names out;
        for (const Ref<Transform>& t : cone.VisibleTargets)
            out.push_back(t ? t->GetObject().Name() : "<gone>");
        return out;
    }

    // Must stay above the viewer and the cone: members are initialised in order of declaration,
    // and both of those need the runtime.
    Runtime rt;
    // The viewer stands at the origin looking along +x, with a body of its own on the target layer.
    SceneObject& viewer = [this]() -> SceneObject& {
        SceneObject& o = rt.CreateObject("Viewer");
        o.SetLayer(Layers::NameToLayer("Player"));
        o.AddComponent<CircleCollider2D>().radius = 0.4f;
        return o;
    }();
    ConeOfVision2D& cone = viewer.AddComponent<ConeOfVision2D>();
};

TEST_F(ConeOfVision2DTest, SeesInsideRadiusAndAngleWithAClearLineOnly) {
    Wall("Wall", {2.5f, 1.0f}, {0.4f, 1.0f});
    Wall("Curtain", {1.5f, -1.0f}, {0.5f, 0.5f}, /*trigger=*/true);
    struct Case {
        const char* name;
        Vec2 position;
        int layer;
        bool seen;
    };
    // The rows that are seen stand in order of distance (3.0, 3.6, 5.2), because the expected list
    // is built from them in table order. The line to "BehindTheWall" passes y = 1.0 at x = 2.5,
    // the wall's middle. "ReachingIn" is 5.22 away, less 0.3 is 4.92; "BeyondTheRadius" is 5.62
    // away, less 0.3 is 5.32.
    const Case cases[] = {
        {"InTheOpen", {3.0f, 0.0f}, kPlayer, true},        {"BehindTheWall", {4.0f, 1.6f}, kPlayer, false},
        {"BehindATrigger", {3.0f, -2.0f}, kPlayer, true},   // triggers never block sight
        {"OutsideTheAngle", {3.0f, 3.2f}, kPlayer, false},  // 46.8 degrees off a 90-degree cone
        {"Behind", {-3.0f, 0.0f}, kPlayer, false},         {"BeyondTheRadius", {5.6f, 0.5f}, kPlayer, false},
        {"ReachingIn", {5.2f, -0.5f}, kPlayer, true},  // its collider reaches into the circle
        {"WrongLayer", {2.0f, 0.5f}, kEnemies, false},
    };
    for (const Case& c : cases) Target(c.name, c.position, c.layer);
    rt.Tick(kDt);

    Names expected;
    for (const Case& c : cases)
        if (c.seen) expected.push_back(c.name);
    EXPECT_EQ(Seen(), expected) << "nearest first; the viewer's own body is never a target";
    for (const Case& c : cases) {
        const Vec3 p = rt.Find(c.name)->GetTransform().Position();
        // HasLineOfSight looks at obstacles alone, so targets behind the viewer, too far off or on
        // the wrong layer still get true.
        EXPECT_EQ(cone.HasLineOfSight(p), std::string(c.name) != "BehindTheWall") << c.name;
    }
}

// With a period of 1 s the scans fall on ticks 1, 5, 9 and 13, and the counters show on which of
// them a hook runs.
TEST_F(ConeOfVision2DTest, ListsNearestFirstThenByCreationAndRunsItsHooksOnChangesOnly) {
    cone.ScanFrequencyInSeconds = 1.0f;
    int detected = 0;
    int lost = 0;
    cone.OnTargetsDetected.Add([&] { ++detected; });
    cone.OnNoTargetLeft.Add([&] { ++lost; });
    rt.Tick(kDt);
    EXPECT_TRUE(cone.VisibleTargets.empty());
    // Going from no targets to no targets is not a change, so the first scan runs neither hook.
    EXPECT_EQ(detected + lost, 0);

    Target("Far", {4.0f, 0.0f});
    // "Upper" and "Lower" are equally far away, at the square root of 10, so their order in the
    // list comes from their creation.
    Target("Upper", {3.0f, 1.0f});
    Target("Lower", {3.0f, -1.0f});
    Target("Near", {2.0f, 0.0f});
    for (int i = 0; i < 3; ++i) rt.Tick(kDt);
    EXPECT_TRUE(cone.VisibleTargets.empty()) << "nothing new before the next scan, a second after the last";
    rt.Tick(kDt);
    EXPECT_EQ(Seen(), (Names{"Near", "Upper", "Lower", "Far"}));
    EXPECT_EQ(detected, 1);

    for (int i = 0; i < 8; ++i) rt.Tick(kDt);
    EXPECT_EQ(detected, 1) << "still seeing targets is not a new detection";

    // Destroyed targets leave the list at once, not at the next scan.
    for (const char* name : {"Far", "Upper", "Lower"}) rt.DestroyImmediate(*rt.Find(name));
    // Tick 14 lies between the scans on ticks 13 and 17, so the shorter list cannot be the work of
    // a scan.
    rt.Tick(kDt);
    EXPECT_EQ(Seen(), (Names{"Near"}));
    EXPECT_EQ(lost, 0);
    rt.DestroyImmediate(*rt.Find("Near"));
    rt.Tick(kDt);
    EXPECT_TRUE(cone.VisibleTargets.empty());
    EXPECT_EQ(lost, 1);

    Target("Back", {1.0f, 0.0f});
    // A direct call scans at once, whatever is left of the period, and its result runs the hooks
    // like any other.
    cone.ScanForTargets();
    EXPECT_EQ(Seen(), (Names{"Back"}));
    EXPECT_EQ(detected, 2);
    cone.SetEnabled(false);
    EXPECT_TRUE(cone.VisibleTargets.empty()) << "a disabled cone sees nobody";
    // Disabling a cone that sees someone counts as losing the last target, and the hook runs
    // within SetEnabled, without a tick.
    EXPECT_EQ(lost, 2);
}

TEST_F(ConeOfVision2DTest, LooksWhereItsCharacterFacesOrWhereItIsTurned) {
    auto& character = viewer.AddComponent<Character>();
    viewer.AddComponent<CharacterController2D>();
    auto& orientation = viewer.AddComponent<CharacterOrientation2D>();
    cone.FollowCharacterFacing = true;
    Target("West", {-3.0f, 0.0f});
    Target("North", {0.0f, 3.0f});
    rt.Tick(kDt);
    // West is 180 degrees and North 90 degrees off the facing, both outside the 45 degrees on
    // either side.
    EXPECT_TRUE(cone.VisibleTargets.empty()) << "facing East at first";
    EXPECT_EQ(character.FindAbility<CharacterOrientation2D>(), &orientation);

    orientation.Face(FacingDirections::West);
    rt.Tick(kDt);
    EXPECT_EQ(Seen(), (Names{"West"}));
    EXPECT_FLOAT_EQ(cone.Direction.x, -1.0f);
    EXPECT_FLOAT_EQ(cone.EulerAngles.z, 180.0f);

    // Has to come before the manual direction, or the character's facing would apply again on the
    // next tick.
    cone.FollowCharacterFacing = false;
    // The vector has length 2, but the cone keeps it as a unit direction, as the last check shows.
    cone.SetDirectionAndAngles({0.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 90.0f});
    cone.SetDirectionAndAngles({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 90.0f});  // no direction: kept
    rt.Tick(kDt);
    EXPECT_EQ(Seen(), (Names{"North"}));
    EXPECT_FLOAT_EQ(cone.Direction.y, 1.0f);
}

TEST_F(ConeOfVision2DTest, TheFanIsCutWhereRaysMeetObstacles) {
    Wall("Wall", {2.0f, 0.0f}, {0.2f, 0.8f});
    cone.MeshResolution = 0.1f;  // 9 segments over 90 degrees: 10 rays, one every 10 degrees
    rt.Tick(kDt);
    const std::vector<Vec2>& fan = cone.MeshPoints();
    // The origin plus ten ray ends. The test stops here on another size, as the loop relies on
    // this layout.
    ASSERT_EQ(fan.size(), 11u);
    EXPECT_EQ(fan.front(), Vec2(0.0f, 0.0f)) << "the origin comes first";
    for (std::size_t i = 1; i < fan.size(); ++i) {
        // Index 0 is the origin, so ray i has the angle -45 + 10 * (i - 1): the first lies at -45
        // degrees, the tenth at +45.
        const float angle = -45.0f + 10.0f * static_cast<float>(i - 1);
        const float length = Length(fan[i]);
        SCOPED_TRACE(angle);
        EXPECT_NEAR(std::atan2(fan[i].y, fan[i].x) * 180.0f / 3.14159265f, angle, 1e-3f);
        // The wall's face at x = 1.9 spans y in [-0.4, 0.4]: the rays at -5 and +5 degrees meet it.
        const float expected =
            std::fabs(angle) < 10.0f ? 1.9f / std::cos(angle * 3.14159265f / 180.0f) : 5.0f;
        // At 5 degrees a ray is at y = 0.17 when it reaches x = 1.9 and hits the wall, giving
        // 1.907. At 15 degrees it is at 0.51, above the wall's edge, and runs the full 5 units.
        EXPECT_NEAR(length, expected, 1e-3f);
    }

    cone.ShouldDrawMesh = false;
    // A rebuild at 30 degrees would give 3 segments and 5 points, so a size of 11 shows the old
    // fan was kept.
    cone.VisionAngle = 30.0f;
    rt.Tick(kDt);
    EXPECT_EQ(cone.MeshPoints().size(), 11u) << "not rebuilt while hidden";
}

}  // namespace
}  // namespace kep

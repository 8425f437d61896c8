// The quick scan: where it scans from, the look towards a visible player, and the two sweeps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/MathUtil.hpp"
#include "game/ai/actions/AIActionQuickScanTarget2D.hpp"
#include "game/ai/actions/ActionTestSupport.hpp"
#include "physics/BoxCollider2D.hpp"

namespace kep {
namespace {

// Checks where a quick scan starts, which way it looks first and how its two sweeps run over time.
// The fixture adds the action in SetUp, so a test can still set scan points and blocking layers
// before Begin() or before it enters "Act" itself. The origin cases read the choice from the
// brain's target, while the sweep test follows the controller's direction frame by frame until the
// scanning flag drops. Leaving the state must put the flag and target back, because later entries
// reuse the same action.
constexpr int kObstacles = 16;

class QuickScanActionTest : public test::ActionFixture {
  protected:
    void SetUp() override { scan = &AddAction<AIActionQuickScanTarget2D>(); }
    AIActionQuickScanTarget2D* scan = nullptr;
};

// Points and player lie on opposite sides of the origin along y, so each number is a plain
// distance and the cases differ only in which one is smaller.
struct OriginCase {
    const char* name;
    std::vector<float> pointDistances;  // scan points along +y
    float playerDistance;               // along -y; 0 = no player
    int expected;                       // index of the chosen point, -1 = scans where it stands
};

class QuickScanOriginActionTest : public QuickScanActionTest,
                                  public ::testing::WithParamInterface<OriginCase> {};

TEST_P(QuickScanOriginActionTest, ScansFromTheNearestPointCloserThanBothFifteenAndThePlayer) {
    const OriginCase& c = GetParam();
    std::vector<Transform*> points;
    for (float d : c.pointDistances) {
        // Both lists grow in the same order, so the expected index fits the test's points as well
        // as the action's scanPoints.
        points.push_back(&MakePoint("ScanPoint", {0.0f, d, 0.0f}));
        scan->scanPoints.emplace_back(points.back());
    }
    if (c.playerDistance > 0.0f) MakePlayer({0.0f, -c.playerDistance, 0.0f});
    Begin();
    const Transform* expected =
        c.expected < 0 ? &enemy->GetTransform() : points[static_cast<std::size_t>(c.expected)];
    EXPECT_EQ(brain->Target.Get(), expected);
    Frames(1);
    if (c.expected >= 0) {
        ASSERT_FALSE(pathfinder->requestedEnds.empty());
        EXPECT_EQ(pathfinder->requestedEnds.back(), expected->Position()) << "walks to its scan origin";
    }
}

// Both limits are strict: a point at exactly 15 is refused, and so is one at 5 with the player
// also at 5. In NearerPointChosen, 7 is the least of 12, 7 and 9 and lies below the player's 10,
// which gives index 1.
INSTANTIATE_TEST_SUITE_P(Cases, QuickScanOriginActionTest,
                         ::testing::Values(OriginCase{"NoPointWithin15", {15.0f, 20.0f}, 30.0f, -1},
                                           OriginCase{"PlayerNearerThanThePoint", {5.0f}, 4.0f, -1},
                                           OriginCase{"PlayerAsNearAsThePoint", {5.0f}, 5.0f, -1},
                                           OriginCase{"NearerPointChosen", {12.0f, 7.0f, 9.0f}, 10.0f, 1},
                                           OriginCase{"FirstOfEqualPointsChosen", {6.0f, 6.0f}, 0.0f, 0},
                                           OriginCase{"NoPlayerInTheScene", {3.0f}, 0.0f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuickScanActionTest, LooksAtThePlayerUnlessAWallOnTheBlockingLayersIsBetween) {
    MakePlayer({0.0f, 5.0f, 0.0f});
    SceneObject& wall = rt.CreateObject("Wall");
    wall.SetLayer(kObstacles);
    wall.GetTransform().SetPosition({0.0f, 2.5f, 0.0f});
    // Centred on (0, 2.5), the wall covers x from -2 to 2 and y from 2 to 3, right across the line
    // from the enemy to the player.
    wall.AddComponent<BoxCollider2D>().size = {4.0f, 1.0f};
    scan->blockingLayers = LayerMask::FromLayers({kObstacles});
    // Starts outside "Act", so the facing can be checked before the scan's entry may change it.
    Begin(false);
    ASSERT_EQ(controller->CurrentDirection, Vec2(1.0f, 0.0f));

    brain->TransitionToState("Act");
    EXPECT_EQ(scan->scanDirection, Vec2(1.0f, 0.0f)) << "behind the wall: keeps facing the way it faced";
    EXPECT_FALSE(scan->IsPlayerInView({0.0f, 0.0f}, {0.0f, 5.0f}));
    // The second argument works as an offset from the first: from (3, 0) the line runs straight up
    // at x = 3, clear of the wall's edge at x = 2. A line to the point (0, 5) would cross y = 2 at
    // x = 1.8 and hit the wall.
    EXPECT_TRUE(scan->IsPlayerInView({3.0f, 0.0f}, {0.0f, 5.0f})) << "past the wall's end";

    Leave();
    wall.SetActive(false);
    Frames(1);
    brain->TransitionToState("Act");
    EXPECT_TRUE(Approximately(scan->scanDirection, Vec2(0.0f, 1.0f)));
}

TEST_F(QuickScanActionTest, SweepsTwentyDegreesOneWayThenFortyBackAndFinishesAfterFourAndAHalfSeconds) {
    Begin();
    const double entered = Now();
    EXPECT_TRUE(scan->scanning);
    float maxAngle = 0.0f;
    double finished = -1.0;
    for (int i = 0; i < 300 && finished < 0.0; ++i) {
        Frames(1);
        const float angle = AngleFromDirection(controller->CurrentDirection);
        // The small margin leaves out the frame that falls on 0.5 s itself, where rounding could
        // put the clock on either side.
        if (Now() - entered < 0.5 - 1e-6) {
            ASSERT_FLOAT_EQ(angle, 0.0f) << "holds its facing for half a second";
        }
        maxAngle = std::max(maxAngle, angle);
        if (!scan->scanning) finished = Now() - entered;
    }
    EXPECT_NEAR(finished, 4.5, 0.05);
    // The largest angle is +20 and the final one -20, so the first sweep goes counter-clockwise
    // and the second covers 40 degrees. Together they fill the 4 s left after the hold.
    EXPECT_NEAR(maxAngle, 20.0f, 0.5f);
    EXPECT_NEAR(AngleFromDirection(scan->scanDirection), -20.0f, 0.5f) << "ends 20 degrees to the other side";

    // Leaving resets the flag and the target and stops the sweep.
    Leave();
    // True is the resting value: the flag goes false when a scan completes, and the exit sets it
    // back so that the next entry does not look finished.
    EXPECT_TRUE(scan->scanning);
    EXPECT_FALSE(brain->Target);
    brain->TransitionToState("Act");
    Leave();
    const Vec2 frozen = scan->scanDirection;
    // 60 frames are 1.2 s, well past the half-second hold, so a sweep that survived the exit would
    // have turned the direction by now.
    Frames(60);
    EXPECT_EQ(scan->scanDirection, frozen);
    EXPECT_TRUE(scan->scanning);
}

TEST_F(QuickScanActionTest, GetDirectionTurnsTheFacingCounterClockwise) {
    Begin(false);
    // The facing has length 2 but the result has length 1, so the direction is normalised as well
    // as turned: up, turned by 90 degrees, is left.
    controller->CurrentDirection = {0.0f, 2.0f};
    EXPECT_TRUE(Approximately(scan->GetDirection(90.0f), Vec2(-1.0f, 0.0f)));
    controller->CurrentDirection = Vec2::Zero();
    // A zero facing has no direction to turn, and comes back as zero.
    EXPECT_EQ(scan->GetDirection(30.0f), Vec2::Zero());
}

}  // namespace
}  // namespace kep

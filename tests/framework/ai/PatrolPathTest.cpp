// Patrol paths: the cycles, where the points lie, and moving on when the walker arrives.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "framework/ai/PatrolPath.hpp"

namespace kep {
namespace {

using Cycle = PatrolPath::CycleOptions;
using Direction = PatrolPath::MovementDirections;

// One row of the cycle table. The length of indices also sets how often the test advances: seven
// entries mean six calls, since the first is the index before any advance.
struct CycleCase {
    const char* name;
    Cycle cycle;
    Direction direction;
    int points;
    std::vector<int> indices;  // current index at start and after each advance
    bool endReached;           // after the last advance
};

class PatrolPathCycleTest : public ::testing::TestWithParam<CycleCase> {
  protected:
    Runtime rt;
};

TEST_P(PatrolPathCycleTest, VisitsThePointsInCycleOrder) {
    const CycleCase& c = GetParam();
    auto& path = rt.CreateObject("Path").AddComponent<PatrolPath>();
    path.CycleOption = c.cycle;
    path.LoopInitialMovementDirection = c.direction;
    // Point i lies at x = i, so the position read back below shows which point the path really
    // stands on.
    for (int i = 0; i < c.points; ++i)
        path.PathElements.push_back({Vec3(static_cast<float>(i), 0.0f, 0.0f), 0.0f});
    rt.Tick(0.1f);

    std::vector<int> indices{path.CurrentIndex()};
    // Starts at 1 because entry 0 was read before any advance. The OnlyOnce row with five entries
    // advances four times, and its last two calls must leave the index at 2.
    for (std::size_t i = 1; i < c.indices.size(); ++i) {
        path.AdvanceToNextPoint();
        indices.push_back(path.CurrentIndex());
    }
    EXPECT_EQ(indices, c.indices);
    EXPECT_EQ(path.EndReached(), c.endReached);
    // The empty path reports index -1 and has no point to compare.
    if (c.points > 0) {
        EXPECT_EQ(path.CurrentPoint(), Vec3(static_cast<float>(indices.back()), 0.0f, 0.0f));
    }

    path.ResetPath();
    EXPECT_EQ(path.CurrentIndex(), c.indices.front());
}

INSTANTIATE_TEST_SUITE_P(
    Cycles, PatrolPathCycleTest,
    ::testing::Values(
        CycleCase{"Loop", Cycle::Loop, Direction::Ascending, 3, {0, 1, 2, 0, 1, 2, 0}, false},
        CycleCase{"LoopDescending", Cycle::Loop, Direction::Descending, 3, {0, 2, 1, 0, 2, 1, 0}, false},
        CycleCase{"BackAndForth", Cycle::BackAndForth, Direction::Ascending, 3, {0, 1, 2, 1, 0, 1, 2}, false},
        // The initial direction is for loops only.
        CycleCase{
            "BackAndForthDescending", Cycle::BackAndForth, Direction::Descending, 2, {0, 1, 0, 1}, false},
        CycleCase{"OnlyOnce", Cycle::OnlyOnce, Direction::Ascending, 3, {0, 1, 2, 2, 2}, true},
        CycleCase{"OnlyOnceNotYetAtTheEnd", Cycle::OnlyOnce, Direction::Ascending, 3, {0, 1}, false},
        CycleCase{"OnePoint", Cycle::Loop, Direction::Ascending, 1, {0, 0, 0}, false},
        CycleCase{"Empty", Cycle::BackAndForth, Direction::Ascending, 0, {-1, -1}, false}),
    [](const ::testing::TestParamInfo<CycleCase>& info) { return std::string(info.param.name); });

TEST(PatrolPathTest, PointsStayWhereTheyWereLaidOutAndTheWalkerMovesOnAfterEachDelay) {
    Runtime rt;
    // The path rides on its walker: the points are offsets from where the walker started.
    SceneObject& walker = rt.CreateObject("Walker");
    walker.GetTransform().SetPosition({10.0f, 5.0f, 0.0f});
    auto& path = walker.AddComponent<PatrolPath>();
    path.AutoAdvance = true;
    path.MinDistanceToGoal = 0.5f;
    path.PathElements = {{{0.0f, 0.0f, 0.0f}, 0.0f}, {{4.0f, 0.0f, 0.0f}, 0.5f}, {{4.0f, 3.0f, 0.0f}, 0.0f}};
    // Each call is one quarter second of the path's time: place the walker, tick once, read the
    // index.
    auto step = [&](Vec3 position) {
        walker.GetTransform().SetPosition(position);
        rt.Tick(0.25f);
        return path.CurrentIndex();
    };

    EXPECT_EQ(step({10.0f, 5.0f, 0.0f}), 1) << "standing on point 0, which has no delay";
    EXPECT_EQ(path._initialPosition, Vec3(10.0f, 5.0f, 0.0f));
    EXPECT_EQ(path.CurrentPoint(), Vec3(14.0f, 5.0f, 0.0f));
    EXPECT_EQ(step({12.0f, 5.0f, 0.0f}), 1);
    EXPECT_EQ(step({13.6f, 5.0f, 0.0f}), 1) << "arrived (within 0.5), waiting";
    EXPECT_TRUE(path.IsWaiting());
    EXPECT_EQ(step({13.0f, 5.0f, 0.0f}), 1) << "stepping away cancels the wait";
    EXPECT_FALSE(path.IsWaiting());
    // Arriving again starts the wait from zero. Had the wait begun at 13.6 gone on, 0.5 s would be
    // up here and the index would already be 2. This tick only starts the delay; the next two add
    // 0.25 s each.
    EXPECT_EQ(step({14.0f, 5.0f, 0.0f}), 1);
    EXPECT_EQ(step({14.0f, 5.0f, 0.0f}), 1);
    EXPECT_EQ(step({14.0f, 5.0f, 0.0f}), 2) << "half a second after arriving again";
    // The walker now stands at 14, 5, so offsets from its present position would give 18, 8.
    // Offsets from the start give 10 + 4, 5 + 3.
    EXPECT_EQ(path.CurrentPoint(), Vec3(14.0f, 8.0f, 0.0f));
    // 7.49 is 0.51 short of y = 8, just outside MinDistanceToGoal, while 7.5 is exactly 0.5 away
    // and its z difference of 1 does not count.
    EXPECT_FALSE(path.IsCloseToCurrentPoint({14.0f, 7.49f, 0.0f}));
    EXPECT_TRUE(path.IsCloseToCurrentPoint({14.0f, 7.5f, 1.0f})) << "planar distance, edge included";

    // The same third element, now taken as a position with nothing added.
    path.AbsolutePositions = true;
    EXPECT_EQ(path.CurrentPoint(), Vec3(4.0f, 3.0f, 0.0f));
}

}  // namespace
}  // namespace kep

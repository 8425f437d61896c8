// The service and the seeker: when callbacks run, what paths and errors look like, superseding and
// cancelling, and the same answers whether searches run on the main thread or on workers.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "pathfinding/PathfindingService.hpp"
#include "pathfinding/Seeker.hpp"

namespace kep {
namespace {

// "#" blocked; the first row is the top. Node (x, y) sits at (x + 0.5, y + 0.5).
std::vector<std::uint8_t> Walkability(const std::vector<std::string>& rows) {
    // Needs at least one row, and rows of equal length, since the first one sets the width for the
    // whole grid.
    const int depth = static_cast<int>(rows.size());
    const int width = static_cast<int>(rows.front().size());
    std::vector<std::uint8_t> w(static_cast<std::size_t>(width * depth));
    // Flips the rows so that y grows upwards. In a map of six rows, ten wide, text row 2 becomes y
    // = 3, and its column 4 lands at index 34.
    for (int r = 0; r < depth; ++r)
        for (int x = 0; x < width; ++x) w[static_cast<std::size_t>((depth - 1 - r) * width + x)] = rows[r][x] != '#';
    return w;
}

// A wall at y = 3 has a single door at x = 4, so a path between the lower and upper rooms must
// pass (4, 3). The short wall at x = 6 leaves y = 2 open, so all open nodes are connected.
const std::vector<std::string> kRooms = {
    "..........",
    "..........",
    "####.#####",
    "..........",
    "......#...",
    "......#..."};

// Starts without workers, so results arrive in a fixed order on the main thread; tests about
// threads call Configure again. The room graph is added first and so has index 0, and graphs a
// test adds follow from index 1.
class ServiceTest : public ::testing::Test {
protected:
    ServiceTest() {
        service.Configure({0, PathDelivery::NextFrame});
        graph = AddGraph(kRooms);
    }

    // Walls are set directly, with no physics scan, and this counts as the graph's first scan. The
    // centre is half the size, which puts node (0, 0) at (0.5, 0.5). The check is an EXPECT
    // because ASSERT macros cannot be used in a function that returns a value.
    std::shared_ptr<GridGraph> AddGraph(const std::vector<std::string>& rows, bool smooth = false) {
        GridGraphSettings s;
        s.width = static_cast<int>(rows.front().size());
        s.depth = static_cast<int>(rows.size());
        s.center = {static_cast<float>(s.width) * 0.5f, static_cast<float>(s.depth) * 0.5f, 0.0f};
        s.smoothPath = smooth;
        auto g = service.AddGridGraph(s);
        EXPECT_TRUE(g->SetWalkability(Walkability(rows)));
        return g;
    }

    // Records every callback with the frame it ran in.
    struct Received {
        std::int64_t frame;
        PathPtr path;
    };
    // The callback keeps a reference to the vector, so the vector must live until the path is
    // delivered or cancelled. Several requests may share one vector.
    PathCallback Record(std::vector<Received>& into) {
        return [this, &into](const PathPtr& p) { into.push_back({rt.GetTime().frameCount, p}); };
    }

    // Declared before the service, which is looked up from it during initialisation.
    Runtime rt;
    PathfindingService& service = PathfindingService::Instance(rt);
    std::shared_ptr<GridGraph> graph;
};

TEST_F(ServiceTest, TheCallbackRunsAtTheNextFrameStartWithNodeCentresStartFirst) {
    std::vector<Received> got;
    rt.Tick(0.02f);  // frame 1
    // Both positions lie off centre on purpose: (0.2, 0.3) belongs to node (0, 0) and (9.6, 5.9)
    // to node (9, 5), and the path must run between those centres.
    service.StartPath({0.2f, 0.3f, 0.0f}, {9.6f, 5.9f, 0.0f}, Record(got));
    EXPECT_TRUE(got.empty()) << "never during the request";
    rt.Tick(0.02f);  // frame 2
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].frame, 2);
    const Path& p = *got[0].path;
    ASSERT_FALSE(p.error) << p.errorMessage;
    EXPECT_EQ(p.points.front(), Vec3(0.5f, 0.5f, 0.0f));
    EXPECT_EQ(p.points.back(), Vec3(9.5f, 5.5f, 0.0f));
    // Through the one door at x = 4 in the wall row y = 3.
    bool throughDoor = false;
    // Exact comparison works here because halves such as 4.5 have exact float values.
    for (const Vec3& v : p.points) throughDoor = throughDoor || v == Vec3(4.5f, 3.5f, 0.0f);
    EXPECT_TRUE(throughDoor);
    // A loose floor: even the straight line between the two centres is about 10.3 long.
    EXPECT_GT(p.length, 9.0f);
    EXPECT_EQ(service.PendingCount(), 0u);
}

TEST_F(ServiceTest, ARequestFromInsideAFrameIsDeliveredAtTheStartOfTheNextOne) {
    std::vector<Received> got;
    // Asks from inside Update. The request sits in a std::function because a local class cannot
    // use the variables of the function around it.
    struct Asker : Behaviour {
        std::function<void()> ask;
        void Update() override {
            if (ask) ask();
            // Cleared after one use; otherwise the second tick would ask again.
            ask = nullptr;
        }
    };
    auto& asker = rt.CreateObject("Asker").AddComponent<Asker>();
    asker.ask = [&] { service.StartPath({0.5f, 0.5f, 0}, {3.5f, 0.5f, 0}, Record(got)); };
    rt.Tick(0.02f);
    // The request was made during frame 1, whose delivery point had already passed, so nothing may
    // arrive before the next tick.
    EXPECT_TRUE(got.empty());
    rt.Tick(0.02f);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].frame, 2);
}

struct ErrorCase {
    const char* name;
    Vec3 start;
    Vec3 end;
    const char* message;  // empty: no error
};

// Adds parameters to the existing fixture, so these cases get the same runtime, service and graph.
class ServiceErrorTest : public ServiceTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ServiceErrorTest, ReportsTheErrorFlagExactlyWhenThereIsNoPath) {
    const ErrorCase& c = GetParam();
    // A closed pocket at the bottom right, behind the wall at x = 6.
    graph->SetWalkability(Walkability({"..........", "..........", "####.#####", "......####", "......#...", "......#..."}));
    std::vector<Received> got;
    service.StartPath(c.start, c.end, Record(got));
    rt.Tick(0.02f);
    ASSERT_EQ(got.size(), 1u);
    const Path& p = *got[0].path;
    // An empty message in the table stands for success, so its first character decides which
    // result is expected.
    EXPECT_EQ(p.error, c.message[0] != '\0');
    EXPECT_EQ(p.errorMessage, c.message);
    EXPECT_EQ(p.points.empty(), p.error);
    // The path reports the positions as asked, not the snapped ones: a start at x = -1 stays -1
    // even though the search begins at node (0, 0).
    EXPECT_EQ(p.start, c.start);
    EXPECT_EQ(p.end, c.end);
}

// The last case needs the reachability rule. The point (6.5, 2.0) is equally far, about 1.12, from
// (5.5, 2.5), (5.5, 1.5) and (7.5, 1.5). The third lies in the closed pocket, so distance alone
// could pick an end that cannot be reached.
INSTANTIATE_TEST_SUITE_P(
    Ends, ServiceErrorTest,
    ::testing::Values(ErrorCase{"Reachable", {0.5f, 0.5f, 0}, {0.5f, 5.5f, 0}, ""},
                      ErrorCase{"EndInAClosedPocket", {0.5f, 0.5f, 0}, {8.5f, 0.5f, 0}, "The end cannot be reached from the start"},
                      ErrorCase{"StartFarOffTheGraph", {-20.0f, 0.5f, 0}, {0.5f, 5.5f, 0}, "The start is not on the graph"},
                      ErrorCase{"EndFarOffTheGraph", {0.5f, 0.5f, 0}, {0.5f, 50.0f, 0}, "The end is not on the graph"},
                      ErrorCase{"StartJustOffTheGraphSnaps", {-1.0f, 0.5f, 0}, {0.5f, 5.5f, 0}, ""},
                      ErrorCase{"EndInAWallSnapsToTheReachableSide", {0.5f, 0.5f, 0}, {6.5f, 2.0f, 0}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServiceTest, WithoutAGraphOrAScanTheRequestFailsInsteadOfHanging) {
    std::vector<Received> got;
    // Index 7 names no graph, as the fixture has added just one.
    service.StartPath({0.5f, 0.5f, 0}, {1.5f, 0.5f, 0}, Record(got), 7);
    // Becomes index 1 and gets no walkability, so it exists but has nothing to search.
    auto unscanned = service.AddGridGraph();
    service.StartPath({0.5f, 0.5f, 0}, {1.5f, 0.5f, 0}, Record(got), 1);
    // Both failures come through the normal callback on the next tick, in request order because no
    // workers are running.
    rt.Tick(0.02f);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].path->errorMessage, "There is no grid graph to search");
    EXPECT_EQ(got[1].path->errorMessage, "The graph has not been scanned");
}

TEST_F(ServiceTest, BadSettingsAreLoggedAndLeaveTheGraphAsItWas) {
    LogCapture log;
    graph->width = 0;
    EXPECT_FALSE(graph->SetWalkability({}));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // Restored so that the node size is the one bad setting in the second attempt.
    graph->width = 10;
    graph->nodeSize = -1.0f;
    EXPECT_FALSE(graph->SetWalkability({}));
    // The single scan is the one made by the fixture. Rejected calls neither add to the count nor
    // replace the snapshot.
    EXPECT_EQ(graph->ScanCount(), 1u);
    EXPECT_EQ(graph->Snapshot()->Width(), 10);
}

TEST_F(ServiceTest, SmoothedPathsKeepOnlyTheTurns) {
    // Takes index 1, which is why both requests below pass 1.
    auto smooth = AddGraph(kRooms, true);
    std::vector<Received> got;
    service.StartPath({0.5f, 5.5f, 0}, {9.5f, 5.5f, 0}, Record(got), 1);  // straight along the top
    service.StartPath({0.5f, 0.5f, 0}, {9.5f, 5.5f, 0}, Record(got), 1);  // through the door
    rt.Tick(0.02f);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].path->points, (std::vector<Vec3>{{0.5f, 5.5f, 0}, {9.5f, 5.5f, 0}}));
    // The direct line from (0, 0) to (9, 5) meets the wall row near x = 5.4, so at least one bend
    // is needed. The upper bound of five leaves the smoother some freedom in where it turns while
    // still ruling out a node by node path.
    EXPECT_GE(got[1].path->points.size(), 3u);
    EXPECT_LE(got[1].path->points.size(), 5u);
}

TEST_F(ServiceTest, ASeekersNewerRequestSupersedesTheOlderOne) {
    auto& seeker = rt.CreateObject("Guard").AddComponent<Seeker>();
    std::vector<Received> first;
    std::vector<Received> second;
    seeker.StartPath({0.5f, 0.5f, 0}, {9.5f, 0.5f, 0}, Record(first));
    seeker.StartPath({0.5f, 0.5f, 0}, {0.5f, 5.5f, 0}, Record(second));
    EXPECT_FALSE(seeker.IsDone());
    rt.Tick(0.02f);
    // A superseded request is dropped in silence; its callback does not even get an error.
    EXPECT_TRUE(first.empty());
    ASSERT_EQ(second.size(), 1u);
    EXPECT_TRUE(seeker.IsDone());
    // Compares pointers: the seeker keeps the very path object that the callback received.
    EXPECT_EQ(seeker.LastPath(), second[0].path);
    // A second tick would expose an old result that was merely late.
    rt.Tick(0.02f);
    EXPECT_TRUE(first.empty());
}

TEST_F(ServiceTest, DestroyingOrDisablingTheSeekerCancelsItsRequest) {
    SceneObject& a = rt.CreateObject("A");
    SceneObject& b = rt.CreateObject("B");
    std::vector<Received> got;
    a.AddComponent<Seeker>().StartPath({0.5f, 0.5f, 0}, {1.5f, 0.5f, 0}, Record(got));
    auto& seekerB = b.AddComponent<Seeker>();
    seekerB.StartPath({0.5f, 0.5f, 0}, {1.5f, 0.5f, 0}, Record(got));
    // Both requests are still pending here. One seeker is destroyed and the other disabled, and
    // either must be enough to stop the callback.
    rt.DestroyImmediate(a);
    seekerB.SetEnabled(false);
    rt.Tick(0.02f);
    rt.Tick(0.02f);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(service.PendingCount(), 0u);
}

TEST_F(ServiceTest, ASeekerDestroyedByAnEarlierCallbackOfTheSameFrameHearsNothing) {
    service.Configure({2, PathDelivery::NextFrame});
    std::vector<SceneObject*> guards;
    std::vector<Seeker*> seekers;
    for (int i = 0; i < 40; ++i) {
        guards.push_back(&rt.CreateObject("Guard"));
        seekers.push_back(&guards.back()->AddComponent<Seeker>());
    }
    std::vector<int> heard;
    // The index is captured by value because the loop has ended by the time callbacks run. The
    // rest is captured by reference, which holds because delivery happens in the tick below,
    // inside this function.
    for (int i = 0; i < 40; ++i)
        seekers[static_cast<std::size_t>(i)]->StartPath({0.5f, 0.5f, 0}, {9.5f, 5.5f, 0}, [&, i](const PathPtr&) {
            heard.push_back(i);
            // The first to hear destroys every other guard, whichever order the workers finished in.
            if (heard.size() == 1)
                for (int j = 0; j < 40; ++j)
                    if (j != i) rt.DestroyImmediate(*guards[static_cast<std::size_t>(j)]);
        });
    rt.Tick(0.02f);
    // All forty results are due in this tick, so a guard's callback must be dropped even if its
    // path is already found when the guard is destroyed.
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(service.PendingCount(), 0u);
}

// Replaced paths are let go of by the workers; nothing is kept past a frame or two.
TEST_F(ServiceTest, ReplacedPathsAreFreedAndHeldOnesStay) {
    service.Configure({2, PathDelivery::NextFrame});
    auto& seeker = rt.CreateObject("Guard").AddComponent<Seeker>();
    // Weak pointers show when a path is freed without keeping it alive.
    std::vector<std::weak_ptr<const Path>> replaced;
    PathPtr kept;
    for (int i = 0; i < 5; ++i) {
        // A null callback is allowed; the result is read from the seeker instead.
        seeker.StartPath({0.5f, 0.5f, 0}, {9.5f, 5.5f, 0}, nullptr);
        rt.Tick(0.02f);
        ASSERT_TRUE(seeker.LastPath());
        // A strong reference to the first path, which must therefore survive all the replacements.
        if (i == 0) kept = seeker.LastPath();
        replaced.push_back(seeker.LastPath());
    }
    rt.Tick(0.02f);  // hands the last ones over
    // Looks at indices 1 to 3 of the five paths: 0 is held by the test and 4 by the seeker. The
    // wait below polls this up to 200 times with 10 ms between, about two seconds in all.
    const auto allGone = [&] {
        for (std::size_t i = 1; i + 1 < replaced.size(); ++i)
            if (!replaced[i].expired()) return false;
        return true;
    };
    // The workers let go of them in their own time; wait for it, with a bound.
    for (int i = 0; i < 200 && !allGone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (std::size_t i = 1; i + 1 < replaced.size(); ++i) EXPECT_TRUE(replaced[i].expired()) << i;
    EXPECT_FALSE(replaced.back().expired()) << "the seeker's last path";
    EXPECT_FALSE(kept->points.empty());
}

TEST_F(ServiceTest, ACallbackMayAskForTheNextPath) {
    std::vector<Received> got;
    // The lambda names itself through this variable, so it needs a declared type, not auto, and
    // must outlive the ticks below.
    PathCallback again = [&](const PathPtr& p) {
        got.push_back({rt.GetTime().frameCount, p});
        // The new path was pushed just before, so the third callback sees a size of 3 and the
        // chain ends.
        if (got.size() < 3) service.StartPath({0.5f, 0.5f, 0}, {2.5f, 0.5f, 0}, again);
    };
    service.StartPath({0.5f, 0.5f, 0}, {2.5f, 0.5f, 0}, again);
    for (int i = 0; i < 4; ++i) rt.Tick(0.02f);
    ASSERT_EQ(got.size(), 3u);
    // A request made in a callback waits for the next frame. Were it served in the same delivery
    // round, all three would land in frame 1.
    EXPECT_EQ(got[0].frame, 1);
    EXPECT_EQ(got[1].frame, 2);
    EXPECT_EQ(got[2].frame, 3);
}

// Workers answer exactly as the main thread does, in the same frame when delivery is NextFrame.
TEST_F(ServiceTest, WorkersGiveTheSameAnswersInTheSameFrame) {
    std::vector<std::vector<Received>> runs(2);
    for (int run = 0; run < 2; ++run) {
        // The first run searches on the main thread, the second on three workers.
        service.Configure({run == 0 ? 0 : 3, PathDelivery::NextFrame});
        std::vector<Received>& got = runs[static_cast<std::size_t>(run)];
        std::vector<PathRequestId> ids;
        for (int i = 0; i < 60; ++i) {
            // The pattern repeats after 30, so requests 30 to 59 ask for the same paths as 0 to
            // 29. Some positions fall on walls, such as start (3, 3) at i = 3, so snapping is
            // compared as well.
            const Vec3 start{static_cast<float>(i % 10) + 0.5f, static_cast<float>(i % 6) + 0.5f, 0};
            const Vec3 end{static_cast<float>((i * 7) % 10) + 0.5f, static_cast<float>((i * 5) % 6) + 0.5f, 0};
            ids.push_back(service.StartPath(start, end, Record(got)));
        }
        // Cancelled before the tick, which leaves 59 of the 60 results.
        service.Cancel(ids[5]);
        rt.Tick(0.02f);
        service.Cancel(ids[6]);  // already delivered: nothing happens
        ASSERT_EQ(got.size(), 59u);
        for (const Received& r : got) EXPECT_EQ(r.frame, got.front().frame);
    }
    // Workers finish in any order; compare by request.
    const auto key = [](const Received& r) { return std::tuple(r.path->start.x, r.path->start.y, r.path->end.x, r.path->end.y); };
    // Repeated requests have equal keys and may swap places, which is harmless because they also
    // have equal answers.
    for (auto& run : runs) std::sort(run.begin(), run.end(), [&](const Received& a, const Received& b) { return key(a) < key(b); });
    for (std::size_t i = 0; i < runs[0].size(); ++i) {
        EXPECT_EQ(runs[0][i].path->error, runs[1][i].path->error);
        EXPECT_FLOAT_EQ(runs[0][i].path->length, runs[1][i].path->length);
    }
}

// Rescans while workers search: each search finishes on the grid it started with.
TEST_F(ServiceTest, RescanningWhileWorkersSearchIsSafe) {
    service.Configure({2, PathDelivery::WhenReady});
    // Both maps connect the two ends, so a search must succeed whichever map it started on.
    const std::vector<std::vector<std::string>> maps = {kRooms, {"..........", "..........", "..........", "..........",
                                                                 "..........", ".........."}};
    // A plain int without a lock, so callbacks have to run on the thread that calls Tick and
    // CompletePending, not on the workers.
    int delivered = 0;
    for (int frame = 0; frame < 200; ++frame) {
        for (int i = 0; i < 10; ++i)
            service.StartPath({0.5f, 0.5f, 0}, {9.5f, 5.5f, 0}, [&](const PathPtr& p) {
                EXPECT_FALSE(p->error);
                ++delivered;
            });
        // Follows directly after the requests, so workers may still be searching when the walls
        // are replaced.
        graph->SetWalkability(Walkability(maps[static_cast<std::size_t>(frame % 2)]));
        rt.Tick(0.02f);
    }
    // Delivery when ready does not tie results to a particular tick, so some may be outstanding
    // after the last one. Draining them makes the total exact: 200 frames of 10 requests.
    service.CompletePending();
    EXPECT_EQ(delivered, 2000);
}

TEST_F(ServiceTest, CompletePendingRunsCallbacksNow) {
    service.Configure({2, PathDelivery::WhenReady});
    std::vector<Received> got;
    service.StartPath({0.5f, 0.5f, 0}, {9.5f, 5.5f, 0}, Record(got));
    service.CompletePending();
    ASSERT_EQ(got.size(), 1u);
    // No tick has run, so frame 0 shows that the callback ran inside CompletePending.
    EXPECT_EQ(got[0].frame, 0);
}

}  // namespace
}  // namespace kep

// Grid pathfinding speed.
//
// Search: generated 512x512 and 128x128 maps (random obstacles at 10/20/30/40 %, rooms, mazes), paths
// bucketed by their true length; microseconds per path and nodes expanded per second, for A* and jump
// point search, with the octile heuristic alone and with 16 or 32 landmarks. Before timing, every
// query's result is checked against a Dijkstra reference and a wrong length fails the benchmark.
// "Build" is the searchable state a rescan builds after its physics pass, with and without landmarks.
//
// Re-planning: 200 seekers each asking for a new path every frame for 300 frames, with the frame paced
// at 60 Hz as a game would be; main-thread time per frame (the whole Tick, requests and callbacks
// included: wall time and the thread's CPU time) and latency from request to callback. "NoRequests"
// runs the same frames without asking, so the difference is the pathfinding's share.
//
// No ratio is printed and no goal is held here: the search's old absolute goal (a 512x512
// random-map path under 100 us) was settled as measured, next to an independent grid search on the
// same maps (jump point search at 0.13-0.93x its time, A* at 0.09-0.48x). To compare two builds,
// run both in one session with alternating repetitions and compare medians.
//
//   PathfindingBench --benchmark_filter='Search/512/random20'
//   PathfindingBench --benchmark_filter=Replan
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Random.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "pathfinding/GridData.hpp"
#include "pathfinding/GridGraph.hpp"
#include "pathfinding/PathSearch.hpp"
#include "pathfinding/PathfindingService.hpp"
#include "pathfinding/Seeker.hpp"

namespace kep {
namespace {

// ---- maps ----

std::vector<std::uint8_t> RandomMap(int size, float density, std::uint64_t seed) {
    // Each node takes one draw in index order, and a draw below the density blocks it. Maps made
    // with the same seed therefore share their draws: whatever density 0.1 blocks, density 0.2
    // blocks too.
    Random random(seed);
    std::vector<std::uint8_t> w(static_cast<std::size_t>(size * size));
    for (auto& c : w) c = random.Value() < density ? 0 : 1;
    return w;
}

// Square rooms with one-node walls, each wall pierced by a door of random width at a random place.
std::vector<std::uint8_t> RoomsMap(int size, int room, std::uint64_t seed) {
    Random random(seed);
    std::vector<std::uint8_t> w(static_cast<std::size_t>(size * size), 1);
    const auto at = [&](int x, int y) -> std::uint8_t& { return w[static_cast<std::size_t>(y * size + x)]; };
    // The last row and column of each room are its walls: with rooms of 16, x = 15, 31, 47 and so
    // on. As both sizes in use are multiples of the room, the map's last row and column are
    // blocked as well.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (x % room == room - 1 || y % room == room - 1) at(x, y) = 0;
    for (int ry = 0; ry * room < size; ++ry) {
        for (int rx = 0; rx * room < size; ++rx) {
            const int x0 = rx * room;
            const int y0 = ry * room;
            const int wallX = x0 + room - 1;
            const int wallY = y0 + room - 1;
            // The wall on the map's far edge gets no door, since nothing lies behind it. The
            // others get one for about three draws in four, so some rooms can be cut off; Build
            // copes by drawing its queries from the largest component.
            if (wallX < size - 1 && random.Value() < 0.75f) {
                const int width = random.Range(1, 4);
                // Range leaves out its upper end, so a door is 1 to 3 nodes wide and stays clear
                // of the wall crossings. With a room of 16 and a width of 3 the offset is 0 to 11,
                // so the door ends at 13 at most, inside the room's open nodes 0 to 14.
                const int at0 = y0 + random.Range(0, room - 1 - width);
                for (int i = 0; i < width; ++i) at(wallX, at0 + i) = 1;
            }
            if (wallY < size - 1 && random.Value() < 0.75f) {
                const int width = random.Range(1, 4);
                const int at0 = x0 + random.Range(0, room - 1 - width);
                for (int i = 0; i < width; ++i) at(at0 + i, wallY) = 1;
            }
        }
    }
    return w;
}

// A perfect maze (depth-first carving) with corridors `corridor` nodes wide and one-node walls.
std::vector<std::uint8_t> MazeMap(int size, int corridor, std::uint64_t seed) {
    Random random(seed);
    // A cell and the wall after it take one pitch. For size 512 and corridor 8 that is 9 nodes,
    // giving 56 cells a side over 504 nodes; the 8 left over stay blocked. The size must be at
    // least one pitch, or there is no cell 0 to start from.
    const int pitch = corridor + 1;
    const int cells = size / pitch;
    std::vector<std::uint8_t> w(static_cast<std::size_t>(size * size), 0);
    const auto open = [&](int x0, int y0, int wx, int wy) {
        for (int y = y0; y < y0 + wy && y < size; ++y)
            for (int x = x0; x < x0 + wx && x < size; ++x) w[static_cast<std::size_t>(y * size + x)] = 1;
    };
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(cells * cells), 0);
    // An explicit stack in place of recursion, as the path back to the start can run through
    // thousands of cells. A cell is marked when it is pushed, so it is entered from one neighbour
    // only and exactly one route joins any two cells.
    std::vector<int> stack{0};
    seen[0] = 1;
    open(0, 0, corridor, corridor);
    while (!stack.empty()) {
        const int cell = stack.back();
        const int cx = cell % cells;
        const int cy = cell / cells;
        int options[4];
        int count = 0;
        const int dx[4] = {1, -1, 0, 0};
        const int dy[4] = {0, 0, 1, -1};
        for (int d = 0; d < 4; ++d) {
            const int nx = cx + dx[d];
            const int ny = cy + dy[d];
            if (nx >= 0 && ny >= 0 && nx < cells && ny < cells && !seen[static_cast<std::size_t>(ny * cells + nx)])
                options[count++] = d;
        }
        // A dead end: step back to the cell before and try its remaining neighbours. The carving
        // is over once this has emptied the stack, by which time every cell has been reached.
        if (count == 0) {
            stack.pop_back();
            continue;
        }
        const int d = options[random.Range(0, count)];
        const int nx = cx + dx[d];
        const int ny = cy + dy[d];
        seen[static_cast<std::size_t>(ny * cells + nx)] = 1;
        // The new cell's block is opened first, then the strip of wall towards it. With corridor
        // 4, going from cell 2 to cell 3 in a row opens x = 15 to 18 and then the one-node wall at
        // x = 14, over the corridor's full width.
        open(nx * pitch, ny * pitch, corridor, corridor);
        // The wall between the two cells.
        open(std::min(cx, nx) * pitch + (dx[d] != 0 ? corridor : 0), std::min(cy, ny) * pitch + (dy[d] != 0 ? corridor : 0),
             dx[d] != 0 ? 1 : corridor, dy[d] != 0 ? 1 : corridor);
        stack.push_back(ny * cells + nx);
    }
    return w;
}

// Ends are node indices. They hold for all three grids of a MapData, since those share one size
// and one walkability.
struct Query {
    int start;
    int goal;
    double cost;  // Dijkstra's
};

// A range of path lengths, lo included and hi not, so a length of exactly 64 belongs to the second
// bucket. The first starts at 1, which keeps out pairs whose start is their goal; the last is
// open-ended in effect, but an infinite distance still fails its upper test.
struct Bucket {
    double lo;
    double hi;
    const char* name;
};
constexpr Bucket kBuckets[] = {{1, 64, "len0-64"},       {64, 128, "len64-128"},   {128, 256, "len128-256"},
                               {256, 512, "len256-512"}, {512, 1024, "len512-1k"}, {1024, 1e18, "len1k+"}};
// Must equal the number of entries in kBuckets, which is indexed up to this count.
constexpr int kBucketCount = 6;
constexpr int kQueriesPerBucket = 48;
constexpr int kUniformQueries = 200;

// SearchBench picks its grid by comparing with this value: 0 means no landmarks, this one the
// middle grid, and any other number the grid with kMoreLandmarks.
constexpr int kLandmarks = 16;
constexpr int kMoreLandmarks = 32;  // the most a graph takes

// One map in the three forms the benchmarks compare, with the queries they share. The same queries
// run on each form, so a difference in time comes from the landmarks or the method and not from
// the choice of paths.
struct MapData {
    std::unique_ptr<GridData> grid;
    std::unique_ptr<GridData> withLandmarks;
    std::unique_ptr<GridData> withMoreLandmarks;
    std::vector<Query> buckets[kBucketCount];
    std::vector<Query> uniform;  // ends drawn uniformly among nodes reachable from the start
};

MapData Build(int size, std::vector<std::uint8_t> walkable, std::uint64_t seed) {
    MapData m;
    m.grid = std::make_unique<GridData>(size, size, walkable);
    m.withLandmarks = std::make_unique<GridData>(size, size, walkable, GridGeometry{}, kLandmarks);
    m.withMoreLandmarks = std::make_unique<GridData>(size, size, walkable, GridGeometry{}, kMoreLandmarks);
    const GridData& g = *m.grid;
    Random random(seed ^ 0x5eedULL);
    // Starts in the largest component, so most pairs connect.
    std::vector<int> sizes(static_cast<std::size_t>(g.NodeCount()) + 1, 0);
    for (int n = 0; n < g.NodeCount(); ++n) ++sizes[static_cast<std::size_t>(g.Component(n))];
    // Component 0 is kept out of the choice of the largest one, however many nodes carry it.
    sizes[0] = 0;
    const int big = static_cast<int>(std::max_element(sizes.begin(), sizes.end()) - sizes.begin());
    std::vector<int> members;
    for (int n = 0; n < g.NodeCount(); ++n)
        if (g.Component(n) == big) members.push_back(n);
    // Each attempt pays for one full Dijkstra run and gets up to seven queries out of it: one
    // uniform and one for each bucket. The 200 uniform queries need 200 attempts, so up to 200
    // more remain for buckets that are hard to fill. A bucket may still end up short or empty,
    // when the map has few paths of that length.
    for (int attempt = 0; attempt < 400 && !members.empty(); ++attempt) {
        bool full = static_cast<int>(m.uniform.size()) >= kUniformQueries;
        for (const auto& b : m.buckets) full = full && static_cast<int>(b.size()) >= kQueriesPerBucket;
        if (full) break;
        const int start = members[static_cast<std::size_t>(random.Range(0, static_cast<int>(members.size())))];
        const std::vector<double> dist = ReferenceDistances(g, start);
        if (static_cast<int>(m.uniform.size()) < kUniformQueries) {
            // The goal may turn out to be the start itself, giving a query of cost 0.
            const int goal = members[static_cast<std::size_t>(random.Range(0, static_cast<int>(members.size())))];
            m.uniform.push_back({start, goal, dist[static_cast<std::size_t>(goal)]});
        }
        for (int b = 0; b < kBucketCount; ++b) {
            if (static_cast<int>(m.buckets[b].size()) >= kQueriesPerBucket) continue;
            // A few random tries for an end at this length from this start.
            for (int t = 0; t < 64; ++t) {
                const int goal = members[static_cast<std::size_t>(random.Range(0, static_cast<int>(members.size())))];
                const double d = dist[static_cast<std::size_t>(goal)];
                if (d >= kBuckets[b].lo && d < kBuckets[b].hi) {
                    m.buckets[b].push_back({start, goal, d});
                    break;
                }
            }
        }
    }
    return m;
}

const MapData& Map(const std::string& name, int size) {
    // Filled on first use, so a filtered run builds only the maps its benchmarks ask for, and the
    // library's repeated calls of one benchmark find the map ready. Entries of a std::map do not
    // move on insertion, so the references handed out stay valid. There is no lock: call it from
    // one thread.
    static std::map<std::string, MapData> cache;
    const std::string key = name + "/" + std::to_string(size);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::vector<std::uint8_t> w;
    // The seed depends on the size alone, so the random maps of one size differ only in their
    // density, and runs are repeatable.
    const std::uint64_t seed = 1234 + static_cast<std::uint64_t>(size);
    // The digits after "random" are the density in percent: "random20" gives 0.2. A name that
    // matches neither this nor "rooms" gets the maze.
    if (name.rfind("random", 0) == 0)
        w = RandomMap(size, static_cast<float>(std::stoi(name.substr(6))) / 100.0f, seed);
    else if (name == "rooms")
        w = RoomsMap(size, size >= 512 ? 32 : 16, seed);
    else
        w = MazeMap(size, size >= 512 ? 8 : 4, seed);
    return cache.emplace(key, Build(size, std::move(w), seed)).first->second;
}

// ---- search ----

void SearchBench(benchmark::State& state, std::string mapName, int size, SearchMethod method, int landmarks,
                 int bucket) {
    const MapData& map = Map(mapName, size);
    const GridData& grid = landmarks == 0            ? *map.grid
                           : landmarks == kLandmarks ? *map.withLandmarks
                                                     : *map.withMoreLandmarks;
    const std::vector<Query>& queries = bucket < 0 ? map.uniform : map.buckets[bucket];
    if (queries.empty()) {
        state.SkipWithError("no pairs this far apart on this map");
        return;
    }
    // One search object and one node list serve all queries, in the check and in the timed loop.
    PathSearch search;
    std::vector<int> nodes;
    double lengths = 0;
    for (const Query& q : queries) {
        const bool found = search.Find(grid, q.start, q.goal, method, nodes);
        const double cost = found ? PathCost(grid, nodes) : -1.0;
        // Wrong in two ways: a path found where Dijkstra has none or the reverse, or a length off
        // by more than a thousandth. Below a length of 1 the margin stays at 0.001, so a query of
        // cost 0 is not held to an exact match; at length 500 it is 0.5.
        if (found != std::isfinite(q.cost) || (found && std::abs(cost - q.cost) > 1e-3 * std::max(1.0, q.cost))) {
            state.SkipWithError("path length differs from the Dijkstra reference");
            return;
        }
        lengths += found ? cost : 0.0;
    }
    std::size_t i = 0;
    std::int64_t expanded = 0;
    for (auto _ : state) {
        const Query& q = queries[i];
        // Wraps around without a division in the timed loop. When the iterations are no multiple
        // of the query count, the first queries weigh slightly more in the averages.
        i = i + 1 == queries.size() ? 0 : i + 1;
        benchmark::DoNotOptimize(search.Find(grid, q.start, q.goal, method, nodes));
        expanded += search.NodesExpanded();
    }
    // kIsRate divides the sum by the measured time, while kAvgIterations below divides it by the
    // number of iterations.
    state.counters["expanded/s"] = benchmark::Counter(static_cast<double>(expanded), benchmark::Counter::kIsRate);
    state.counters["expanded/path"] =
        benchmark::Counter(static_cast<double>(expanded), benchmark::Counter::kAvgIterations);
    // The mean over the checked queries, each counted once, so it does not depend on how many
    // iterations were run.
    state.counters["length"] = lengths / static_cast<double>(queries.size());
}

// A whole request as a worker answers it: ends to nodes, JPS with landmarks, smoothing, world points.
void PathBench(benchmark::State& state, std::string mapName, int size) {
    const MapData& map = Map(mapName, size);
    const GridData& grid = *map.withLandmarks;
    PathSearch search;
    // Turned into world positions before the timing starts, so that the timed call has to find the
    // nodes for them again, as it would for a real request. The loop below needs at least one
    // uniform query.
    std::vector<PathQuery> queries;
    for (const Query& q : map.uniform)
        queries.push_back({grid.NodePosition(q.start), grid.NodePosition(q.goal), SearchMethod::JumpPoint, true, 3.0f});
    std::size_t i = 0;
    std::size_t points = 0;
    for (auto _ : state) {
        const std::shared_ptr<Path> path = FindPath(grid, queries[i], search);
        points += path->points.size();
        i = i + 1 == queries.size() ? 0 : i + 1;
    }
    state.counters["points/path"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kAvgIterations);
}

// What a rescan adds to the physics pass: building the searchable state (components, bit rows,
// landmarks) from walkability.
void BuildBench(benchmark::State& state, std::string mapName, int size, int landmarks) {
    const MapData& map = Map(mapName, size);
    // Copied out beforehand, so reading the map's grid is not part of the measured time.
    std::vector<std::uint8_t> walkable(static_cast<std::size_t>(size * size));
    for (int n = 0; n < size * size; ++n)
        walkable[static_cast<std::size_t>(n)] = map.grid->Walkable(n) ? 1 : 0;
    for (auto _ : state) {
        // The grid goes out of scope in each iteration, so the time covers freeing it as well as
        // building it.
        GridData grid(size, size, walkable, GridGeometry{}, landmarks);
        benchmark::DoNotOptimize(grid.WalkableCount());
    }
}

// Only registers names and arguments. The library keeps the arguments and passes them on after the
// state; maps are built later, when a benchmark that needs them runs.
void RegisterSearches() {
    for (const char* map : {"random20", "maze"})
        for (int landmarks : {0, kLandmarks, kMoreLandmarks})
            benchmark::RegisterBenchmark(
                (std::string("Build/512/") + map + "/LM" + std::to_string(landmarks)).c_str(), BuildBench,
                map, 512, landmarks)
                ->Unit(benchmark::kMillisecond);
    for (int size : {512, 128})
        for (const char* map : {"random20", "rooms"})
            benchmark::RegisterBenchmark((std::string("Path/") + std::to_string(size) + "/" + map + "/JPS+LM+smooth/uniform").c_str(),
                                         PathBench, map, size)
                ->Unit(benchmark::kMicrosecond);
    const char* maps512[] = {"random10", "random20", "random30", "random40", "rooms", "maze"};
    for (int size : {512, 128}) {
        for (const char* map : maps512) {
            // A*, JPS, both with 16 landmarks, and JPS with 32.
            for (int variant = 0; variant < 5; ++variant) {
                // Variants 0 and 2 are A*, 1 and 3 jump point search. Variant 4 is even too, so it
                // needs the extra test to come out as jump point search with 32 landmarks.
                const SearchMethod method =
                    variant % 2 == 0 && variant < 4 ? SearchMethod::AStar : SearchMethod::JumpPoint;
                const int landmarks = variant < 2 ? 0 : variant < 4 ? kLandmarks : kMoreLandmarks;
                const std::string prefix = std::string("Search/") + std::to_string(size) + "/" + map + "/" +
                                           (method == SearchMethod::AStar ? "AStar" : "JPS") +
                                           (landmarks == kLandmarks       ? "+LM"
                                            : landmarks == kMoreLandmarks ? "+LM32"
                                                                          : "") +
                                           "/";
                benchmark::RegisterBenchmark((prefix + "uniform").c_str(), SearchBench, map, size, method, landmarks, -1)
                    ->Unit(benchmark::kMicrosecond);
                for (int b = 0; b < kBucketCount; ++b) {
                    // At 128x128 the two longest buckets are registered for the maze alone, where
                    // winding corridors stretch the paths; corner to corner in a straight line is
                    // only about 180. Other buckets that prove empty are skipped when they run.
                    if (size == 128 && kBuckets[b].lo >= 512 && std::string(map) != "maze") continue;
                    benchmark::RegisterBenchmark((prefix + kBuckets[b].name).c_str(), SearchBench, map, size, method,
                                                 landmarks, b)
                        ->Unit(benchmark::kMicrosecond);
                }
            }
        }
    }
}

// ---- re-planning ----

double ThreadCpuMs() {
    // Counts the calling thread only: work on other threads and time spent asleep do not show.
    // Only the difference between two readings means anything; 2 s and 500,000 ns read as 2000.5.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Asks for one path to a random spot in every frame and adds up how long the answers take. The
// pointers are borrowed from ReplanBench, shared by all seekers, and must be set before the first
// Tick. The totals are plain numbers without a lock, so the callback has to run on the thread that
// ticks.
class Replanner : public Behaviour {
public:
    const std::vector<Vec3>* targets = nullptr;
    Random* random = nullptr;
    double* latencySum = nullptr;
    double* latencyMax = nullptr;
    std::int64_t* delivered = nullptr;
    std::int64_t* frameLag = nullptr;
    bool ask = true;

    void Update() override {
        Seeker* seeker = GetComponent<Seeker>();
        const Vec3 end = (*targets)[static_cast<std::size_t>(random->Range(0, static_cast<int>(targets->size())))];
        const auto asked = std::chrono::steady_clock::now();
        const std::int64_t frame = GetRuntime().GetTime().frameCount;
        // Comes after the lookup, the draw and the clock reading, so frames without requests carry
        // those costs too and the difference leaves just the pathfinding.
        if (!ask) return;
        // The clock was read before this call, so a path computed inside it counts in the latency.
        // The frame lag is 0 for an answer within the same frame and 1 for one in the next. The
        // path is not looked at, and a request that never calls back adds nothing to the totals.
        seeker->StartPath(GetTransform().Position(), end, [this, asked, frame](const PathPtr&) {
            const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - asked).count();
            *latencySum += us;
            *latencyMax = std::max(*latencyMax, us);
            *frameLag += GetRuntime().GetTime().frameCount - frame;
            ++*delivered;
        });
    }
};

// workers < 0: the same frame without any path request, to tell the pathfinding share of the frame.
void ReplanBench(benchmark::State& state, std::string mapName, int size, int workers, PathDelivery delivery) {
    constexpr int kSeekers = 200;
    constexpr int kFrames = 300;
    constexpr auto kFrame = std::chrono::microseconds(16667);
    const MapData& map = Map(mapName, size);
    std::vector<Vec3> spots;
    // Takes every seventh node that connects to the first uniform query's start, which lies in the
    // largest component. Any two spots therefore have a path between them, and no request fails
    // for want of one.
    for (int n = 0; n < map.grid->NodeCount(); n += 7)
        if (map.grid->Walkable(n) && map.grid->Connected(n, map.uniform.front().start)) spots.push_back(map.grid->NodePosition(n));

    // Declared outside the loop, so they would add up over several iterations; the maxima are over
    // all frames.
    double mainSum = 0;
    double mainMax = 0;
    double cpuSum = 0;
    double latencySum = 0;
    double latencyMax = 0;
    std::int64_t delivered = 0;
    std::int64_t frameLag = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        Runtime rt;
        // The fixed seed gives each case on a map the same starting spots, drawn first, and then
        // the same sequence of targets.
        Random random(7);
        PathfindingService& service = PathfindingService::Instance(rt);
        // The -1 of the case without requests becomes 0 here, so it is set up just like the
        // synchronous case and differs only in not asking.
        service.Configure({std::max(workers, 0), delivery});
        GridGraphSettings settings;
        settings.width = size;
        settings.depth = size;
        // This graph has to line up with map.grid, because the seekers stand on and aim for node
        // positions taken from there.
        settings.center = {static_cast<float>(size) * 0.5f, static_cast<float>(size) * 0.5f, 0.0f};
        std::vector<std::uint8_t> walkable(static_cast<std::size_t>(size * size));
        for (int n = 0; n < size * size; ++n) walkable[static_cast<std::size_t>(n)] = map.grid->Walkable(n) ? 1 : 0;
        service.AddGridGraph(settings)->SetWalkability(walkable);
        for (int i = 0; i < kSeekers; ++i) {
            SceneObject& o = rt.CreateObject("Seeker" + std::to_string(i));
            o.GetTransform().SetPosition(spots[static_cast<std::size_t>(random.Range(0, static_cast<int>(spots.size())))]);
            // Replanner fetches the Seeker in its Update and uses it unchecked, so each object
            // needs both components.
            o.AddComponent<Seeker>();
            auto& r = o.AddComponent<Replanner>();
            r.targets = &spots;
            r.random = &random;
            r.latencySum = &latencySum;
            r.latencyMax = &latencyMax;
            r.delivered = &delivered;
            r.frameLag = &frameLag;
            r.ask = workers >= 0;
        }
        for (int f = 0; f < kFrames; ++f) {
            // Only the Tick lies between the readings; creating the runtime, graph and seekers is
            // left out of the counters. The frame's start also sets its end: a Tick of 4 ms leaves
            // the workers about 12.7 ms of sleep, while one longer than 16.667 ms gets no sleep
            // and the next frame starts late.
            const auto begin = std::chrono::steady_clock::now();
            const double cpu = ThreadCpuMs();
            rt.Tick(1.0f / 60.0f);
            cpuSum += ThreadCpuMs() - cpu;
            const auto end = std::chrono::steady_clock::now();
            const double ms = std::chrono::duration<double, std::milli>(end - begin).count();
            mainSum += ms;
            mainMax = std::max(mainMax, ms);
            ++frames;
            // The rest of the frame (rendering, in a game): the workers run meanwhile.
            std::this_thread::sleep_until(begin + kFrame);
        }
    }
    state.counters["main_ms/frame"] = mainSum / static_cast<double>(frames);
    state.counters["main_ms_max"] = mainMax;
    // The main thread's own work, without time it waited or was descheduled.
    state.counters["main_cpu_ms/frame"] = cpuSum / static_cast<double>(frames);
    // Latencies are summed in microseconds, hence the division by 1000. Without requests nothing
    // is delivered, and the test avoids dividing by zero.
    state.counters["latency_ms"] = delivered ? latencySum / static_cast<double>(delivered) / 1000.0 : 0.0;
    state.counters["latency_ms_max"] = latencyMax / 1000.0;
    state.counters["latency_frames"] = delivered ? static_cast<double>(frameLag) / static_cast<double>(delivered) : 0.0;
    // Reaches 200 when every request is answered: 60,000 callbacks over 300 frames. A lower figure
    // means some requests got no callback before the run ended, and these are missing from the
    // latencies as well.
    state.counters["delivered/frame"] = static_cast<double>(delivered) / static_cast<double>(frames);
}

void RegisterReplans() {
    struct Case {
        const char* name;
        int workers;
        PathDelivery delivery;
    };
    for (const auto& [map, size] : {std::pair<const char*, int>{"rooms", 128}, {"random20", 512}}) {
        // The same frames four ways: without requests, with no workers, and with two workers under
        // each kind of delivery.
        for (const Case& c : {Case{"NoRequests", -1, PathDelivery::NextFrame}, Case{"Sync", 0, PathDelivery::NextFrame},
                              Case{"Workers2/NextFrame", 2, PathDelivery::NextFrame},
                              Case{"Workers2/WhenReady", 2, PathDelivery::WhenReady}}) {
            const std::string name = std::string("Replan200/") + map + "/" + std::to_string(size) + "/" + c.name;
            // One iteration is already 300 frames, at least 5 seconds, so the library must not
            // look for a count of its own. Real time is reported because the thread sleeps through
            // much of each frame. That time includes setup and sleep; the counters hold the
            // results.
            benchmark::RegisterBenchmark(name.c_str(), ReplanBench, map, size, c.workers, c.delivery)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
}

}  // namespace
}  // namespace kep

// Registration has to come before the run, as the names are put together in loops at run time.
// Initialize removes the flags it knows from argv, so a mistyped one is left over and ends the
// program with 1 before anything is measured.
int main(int argc, char** argv) {
    kep::RegisterSearches();
    kep::RegisterReplans();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

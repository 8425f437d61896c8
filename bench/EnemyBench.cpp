// Enemy AI speed: 50, 200 and 500 enemies built from the shipped prefabs (half patrolling guards,
// half wanderers) on a generated 192 x 192 level of 12 x 12 rooms joined by doors, with a scanned
// grid graph, running their brains, cones of vision and pathfinding. A player stands in one room
// (invulnerable), so the guards there chase and attack it; a noise goes off somewhere every second,
// so some enemies investigate and scan.
//
// Each case runs 60 frames to settle, then 600 timed frames paced at 60 Hz as a game would be (the
// path workers run in the rest of the frame). Reported: main-thread time per frame (the whole Tick:
// wall time, and the thread's own CPU time), the same per enemy, the worst frame, path requests per
// frame, and how many enemies were chasing or attacking at the end.
//
// The baseline, measured in the same iteration (the two take turns going first): the same level
// and frames with every enemy's Brain object switched off (brain, cone of vision, hearing, actions
// and decisions with it), each enemy instead walking a straight line that turns every second. So
// its bodies, controllers, abilities and renderers cost what they do with the AI on.
//   ai_ratio = main-thread CPU ms a frame with the AI / the same without it: what the AI costs over
//   moving bodies. Held to no goal of its own; it says where a frame goes. The frame itself was
//   held to 2 ms at 500 enemies on a quiet machine (settled as measured, about 4.5 us an enemy).
//
// Like the game, the program puts its heap on large pages at start-up and marks the heap again
// once the level is built (KEP_SMALL_PAGES=1 leaves both out, to compare). The log is counted, not
// printed (bench/QuietLog.hpp).
//
//   EnemyBench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/ContentLibrary.hpp"
#include "engine/HeapPages.hpp"
#include "engine/Instantiate.hpp"
#include "engine/Random.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "framework/ai/AIBrain.hpp"
#include "framework/character/CharacterMovement.hpp"
#include "framework/character/Health.hpp"
#include "game/GameTypes.hpp"
#include "game/ai/EnemyPoints.hpp"
#include "game/ai/actions/AIActionPathfindPatrol2D.hpp"
#include "game/ai/actions/AIActionQuickScanTarget2D.hpp"
#include "game/noise/NoiseManager.hpp"
#include "pathfinding/PathfindingService.hpp"
#include "pathfinding/Seeker.hpp"
#include "physics/Tilemap.hpp"
#include "QuietLog.hpp"

namespace kep {
namespace {

constexpr int kRoom = 16;   // tiles a room, its walls included
constexpr int kRooms = 12;  // rooms a side
constexpr int kSize = kRoom * kRooms;
constexpr int kSettleFrames = 60;
constexpr int kFrames = 600;
constexpr float kStep = 1.0f / 60.0f;
constexpr auto kFramePace = std::chrono::microseconds(16667);

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

std::filesystem::path ContentDirectory() {
    for (const char* candidate : {"content", "../content", "../../content"})
        if (std::filesystem::is_directory(candidate)) return candidate;
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "content";
}

// Rooms with one-tile walls; every inner wall has a two-tile door at a random place.
std::vector<std::string> LevelRows(Random& random) {
    std::vector<std::string> rows(kSize, std::string(kSize, '.'));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (x % kRoom == 0 || y % kRoom == 0 || x == kSize - 1 || y == kSize - 1) rows[y][x] = '#';
    for (int ry = 0; ry < kRooms; ++ry) {
        for (int rx = 0; rx < kRooms; ++rx) {
            const int x0 = rx * kRoom;
            const int y0 = ry * kRoom;
            if (rx > 0) {
                const int at = y0 + random.Range(2, kRoom - 3);
                rows[at][x0] = rows[at + 1][x0] = '.';
            }
            if (ry > 0) {
                const int at = x0 + random.Range(2, kRoom - 3);
                rows[y0][at] = rows[y0][at + 1] = '.';
            }
        }
    }
    return rows;
}

// The centre of room (rx, ry) in world units, plus an offset in tiles. Row 0 is the top row, at the
// largest y; the map's bottom-left corner is the origin.
Vec3 RoomPoint(int rx, int ry, float dx, float dy) {
    const float left = static_cast<float>(rx * kRoom);
    const float bottom = static_cast<float>(kSize - (ry + 1) * kRoom);
    return {left + kRoom * 0.5f + dx, bottom + kRoom * 0.5f + dy, 0.0f};
}

struct Level {
    std::unique_ptr<Runtime> rt;
    std::vector<AIBrain*> brains;
    std::vector<CharacterMovement*> walkers;  // without the AI, they walk instead
    std::vector<Vec3> noiseSpots;
};

enum class Ai { On, Off };

std::unique_ptr<Runtime> MakeRuntime() {
    EnsureTypesRegistered();
    auto rt = std::make_unique<Runtime>(
        RuntimeOptions{1, std::filesystem::temp_directory_path() / "kep-enemy-bench"});
    ContentLibrary::Use(*rt, ContentDirectory());
    rt->Scenes().RegisterScene("EnemyBench", "", [](Scene&) { return true; });
    rt->Scenes().LoadSceneNow("EnemyBench");
    return rt;
}

Level BuildLevel(int enemies, Ai ai) {
    Level level;
    level.rt = MakeRuntime();
    Runtime& rt = *level.rt;
    Random random(11);

    SceneObject& map = rt.CreateObject("Map");
    map.SetActive(false);
    map.AddComponent<Tilemap>().rows = LevelRows(random);
    map.SetActive(true);

    GridGraphSettings graph;
    graph.center = {kSize * 0.5f, kSize * 0.5f, 0.0f};
    graph.width = kSize;
    graph.depth = kSize;
    PathfindingService& paths = PathfindingService::Instance(rt);
    paths.AddGridGraph(graph);
    paths.Scan();

    rt.CreateObject("NoiseManager").AddComponent<NoiseManager>().enemyLayer =
        LayerMask::FromNames({"Enemies"});

    // Points of interest for the wanderers (one in each corner of a room) and a spot for noises.
    for (int ry = 0; ry < kRooms; ++ry) {
        for (int rx = 0; rx < kRooms; ++rx) {
            for (const auto& [dx, dy] :
                 {std::pair{-4.5f, -4.5f}, {4.5f, -4.5f}, {4.5f, 4.5f}, {-4.5f, 4.5f}}) {
                SceneObject& point = rt.CreateObject("EnemyPoint");
                point.GetTransform().SetPosition(RoomPoint(rx, ry, dx, dy));
                point.AddComponent<EnemyPoints>();
            }
            level.noiseSpots.push_back(RoomPoint(rx, ry, 0.0f, 3.0f));
        }
    }

    // Enemies go round the rooms in turn; the k-th one of a room has the k-th quarter of it, so the
    // guards of one room patrol their own corners rather than walking into each other.
    for (int i = 0; i < enemies; ++i) {
        const int room = i % (kRooms * kRooms);
        const int rx = room % kRooms;
        const int ry = room / kRooms;
        const int k = i / (kRooms * kRooms);
        const float sx = k % 2 == 0 ? -1.0f : 1.0f;
        const float sy = k / 2 % 2 == 0 ? -1.0f : 1.0f;
        const bool isGuard = i % 2 == 0;
        SceneObject* enemy = InstantiatePrefab(rt, isGuard ? "Guard" : "Wanderer",
                                               RoomPoint(rx, ry, 3.0f * sx, 3.0f * sy), 0.0f);
        if (!enemy) return level;
        SceneObject* brainObject = enemy->FindChild("Brain");
        if (isGuard) {
            // Three waypoints in its quarter of the room, and a scan point in the room's middle.
            auto* patrol = brainObject->GetComponent<AIActionPathfindPatrol2D>();
            for (const Vec3 at :
                 {RoomPoint(rx, ry, 1.5f * sx, 5.5f * sy), RoomPoint(rx, ry, 5.5f * sx, 5.5f * sy),
                  RoomPoint(rx, ry, 5.5f * sx, 1.5f * sy)}) {
                SceneObject& waypoint = rt.CreateObject("Waypoint");
                waypoint.GetTransform().SetPosition(at);
                patrol->waypoints.emplace_back(&waypoint.GetTransform());
            }
            SceneObject& scanPoint = rt.CreateObject("ScanPoint");
            scanPoint.GetTransform().SetPosition(RoomPoint(rx, ry, 0, 0));
            brainObject->GetComponent<AIActionQuickScanTarget2D>()->scanPoints.emplace_back(
                &scanPoint.GetTransform());
        }
        level.brains.push_back(brainObject->GetComponent<AIBrain>());
        if (ai == Ai::Off) {
            brainObject->SetActive(false);
            level.walkers.push_back(enemy->GetComponent<CharacterMovement>());
        }
    }

    // The player stands in the middle room, where the guards of that room find it, with the hiding
    // overlay a level has.
    SceneObject* player = InstantiatePrefab(rt, "Player", RoomPoint(kRooms / 2, kRooms / 2, 2, 2), 0.0f);
    if (player) player->GetComponent<Health>()->Invulnerable = true;
    rt.CreateObject("BlackOut");
    return level;
}

struct Frames {
    double wallSum = 0.0;
    double wallMax = 0.0;
    double cpuSum = 0.0;
    std::vector<double> walls;
    std::size_t requests = 0;
    int hunting = 0;
};

// Settles, then times kFrames paced frames; false when the prefabs could not be built.
bool RunFrames(int enemies, Ai ai, Frames& out) {
    Level level = BuildLevel(enemies, ai);
    if (static_cast<int>(level.brains.size()) != enemies) return false;
    MarkHeapForLargePages();
    Runtime& rt = *level.rt;
    Random noises(5);
    Random turns(7);
    auto tick = [&](int f) {
        // A noise somewhere every second: a dropped tool, a door.
        if (f % 60 == 0) {
            const Vec3 at = level.noiseSpots[static_cast<std::size_t>(
                noises.Range(0, static_cast<int>(level.noiseSpots.size())))];
            NoiseManager::Instance->EmitSound(at.xy(), 8.0f, 1.0f);
            for (CharacterMovement* walker : level.walkers) {
                const float heading = turns.Range(0.0f, 6.2831853f);
                walker->SetMovement({std::cos(heading), std::sin(heading)});
            }
        }
        rt.Tick(kStep);
    };
    for (int f = 0; f < kSettleFrames; ++f) tick(f);
    for (int f = 0; f < kFrames; ++f) {
        const auto begin = std::chrono::steady_clock::now();
        const double cpu = ThreadCpuMs();
        tick(kSettleFrames + f);
        out.cpuSum += ThreadCpuMs() - cpu;
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        // Requests of this frame wait for its end: what is pending now was asked for in it.
        out.requests += PathfindingService::Find(rt)->PendingCount();
        out.wallSum += ms;
        out.wallMax = std::max(out.wallMax, ms);
        out.walls.push_back(ms);
        std::this_thread::sleep_until(begin + kFramePace);
    }
    if (ai == Ai::On) {
        for (const AIBrain* brain : level.brains) {
            const std::string s = brain->CurrentStateName();
            out.hunting += s == "Chase" || s == "Attack" ? 1 : 0;
        }
    }
    return true;
}

void EnemyFrames(benchmark::State& state) {
    const int enemies = static_cast<int>(state.range(0));
    Frames withAi;
    Frames without;
    static int turn = 0;
    for (auto _ : state) {
        // Taking turns at going first, so neither always runs on a fresh heap.
        const bool aiFirst = turn++ % 2 == 0;
        bool built = RunFrames(enemies, aiFirst ? Ai::On : Ai::Off, aiFirst ? withAi : without);
        built = built && RunFrames(enemies, aiFirst ? Ai::Off : Ai::On, aiFirst ? without : withAi);
        if (!built) {
            state.SkipWithError("the enemy prefabs could not be built");
            return;
        }
    }
    std::sort(withAi.walls.begin(), withAi.walls.end());
    const auto n = static_cast<double>(withAi.walls.size());
    const double msPerFrame = withAi.wallSum / n;
    const double cpuPerFrame = withAi.cpuSum / n;
    const double baseCpuPerFrame = without.cpuSum / n;
    state.counters["main_ms/frame"] = msPerFrame;
    state.counters["main_ms_median"] = withAi.walls[withAi.walls.size() / 2];
    state.counters["main_ms_max"] = withAi.wallMax;
    state.counters["main_cpu_ms/frame"] = cpuPerFrame;
    state.counters["us/enemy"] = msPerFrame * 1000.0 / enemies;
    state.counters["cpu_us/enemy"] = cpuPerFrame * 1000.0 / enemies;
    state.counters["base_ms/frame"] = without.wallSum / n;
    state.counters["base_cpu_ms/frame"] = baseCpuPerFrame;
    state.counters["ai_ratio"] = baseCpuPerFrame > 0.0 ? cpuPerFrame / baseCpuPerFrame : 0.0;
    state.counters["paths/frame"] = static_cast<double>(withAi.requests) / n;
    state.counters["hunting"] = withAi.hunting;
}

BENCHMARK(EnemyFrames)
    ->Arg(50)
    ->Arg(200)
    ->Arg(500)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace kep

int main(int argc, char** argv) {
    kep::UseLargePagesForHeap();  // KEP_SMALL_PAGES=1 leaves it, and the marks, out
    return kep::bench::RunQuietly(argc, argv);
}

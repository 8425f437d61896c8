// Flow field rebuild speed: the three passes (cost field against the physics world, integration from
// a destination, flow directions) on square grids of 64, 256 and 1024 cells a side, cells of side 1,
// with a scatter of obstacle (layer 16) and defense (layer 17) boxes covering about a tenth of the
// level. Figures are per rebuild; the "ns_per_cell" counter is that time divided by the cell count, in
// nanoseconds (the library prints it with an "s" after it: read "21.9s" as 21.9 ns a cell).
//
// - Rebuild: what GridController does at each rebuild after the first: the field reset in place, the
//   cost pass querying only the cells near a collider, integration and flow.
// - Literal: the same passes as written for a fresh field each time, the baseline of this run: a new
//   field allocated, and one physics box query per cell for the cost pass.
// - Passes/...: each step alone on the kept field (the reset of CreateGrid, cost, integration, flow),
//   to see where time goes.
//
// Goals: Rebuild on 256 x 256 under 1 ms, below the Literal time of the same run on every size, and
// below 44 ns per cell (published figures for these passes: about 0.44 ms at 100 x 100 and 46 ms at
// 1000 x 1000). That a rebuild allocates nothing after the first is a test, not a figure here.
//
//   FlowFieldBench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include "QuietLog.hpp"

#include <vector>

#include "engine/Random.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "game/navigation/FlowField.hpp"
#include "physics/BoxCollider2D.hpp"
#include "physics/Collider2D.hpp"
#include "physics/PhysicsWorld.hpp"

namespace kep {
namespace {

struct Level {
    explicit Level(int side) : side(side) {
        Random random(static_cast<std::uint64_t>(side) * 7919u);
        // Boxes of 1..4 cells a side; enough of them to cover about a tenth of the grid.
        const float half = static_cast<float>(side) * 0.5f;
        const int boxes = side * side / 60;
        for (int i = 0; i < boxes; ++i) {
            SceneObject& o = rt.CreateObject("Box");
            o.SetLayer(random.Value() < 0.7f ? FlowField::kObstacleLayer : FlowField::kDefenseLayer);
            o.GetTransform().SetPosition(Vec2{random.Range(-half, half), random.Range(-half, half)});
            auto& box = o.AddComponent<BoxCollider2D>();
            box.size = {random.Range(1.0f, 4.0f), random.Range(1.0f, 4.0f)};
            box.Refresh();
        }
        world.SyncTransforms();
    }
    Runtime rt;
    PhysicsWorld& world = PhysicsWorld::Of(rt);
    int side;
};

void Counters(benchmark::State& state, int side) {
    const double cells = static_cast<double>(side) * side;
    state.counters["ns_per_cell"] =
        benchmark::Counter(cells * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Rebuild(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    Level level(side);
    FlowField field(0.5f, {side, side});
    for (auto _ : state) {
        field.CreateGrid();
        field.CreateCostField(level.world);
        field.CreateIntegrationField(field.GetCellFromWorldOrigin({1.0f, 2.0f, 0.0f}));
        field.CreateFlowField();
        benchmark::DoNotOptimize(field.grid().data());
    }
    Counters(state, side);
}

// The cost pass as first written: one box of half a cell's side per cell, hits walked in order.
void LiteralCostField(FlowField& field, PhysicsWorld& world, std::vector<Collider2D*>& hits) {
    const LayerMask mask = LayerMask::FromNames({"Obstacles", "Defenses"});
    const float r = field.cellRadius();
    for (const Cell& c : field.grid()) {
        auto& cell = const_cast<Cell&>(c);
        world.OverlapBoxAll(cell.worldPos, {r, r}, 0.0f, mask, hits);
        bool raised = false;
        for (const Collider2D* hit : hits) {
            const int layer = hit->GetObject().Layer();
            if (layer == FlowField::kObstacleLayer) {
                cell.cost = Cell::kImpassable;
            } else if (!raised && layer == FlowField::kDefenseLayer) {
                cell.IncreaseCost(FlowField::kDefenseCost);
                raised = true;
            }
        }
    }
}

void BM_Literal(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    Level level(side);
    std::vector<Collider2D*> hits;
    for (auto _ : state) {
        FlowField field(0.5f, {side, side});
        field.CreateGrid();
        LiteralCostField(field, level.world, hits);
        field.CreateIntegrationField(field.GetCellFromWorldOrigin({1.0f, 2.0f, 0.0f}));
        field.CreateFlowField();
        benchmark::DoNotOptimize(field.grid().data());
    }
    Counters(state, side);
}

enum Pass { kReset, kCost, kIntegration, kFlow };

template <Pass P>
void BM_Pass(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    Level level(side);
    FlowField field(0.5f, {side, side});
    field.CreateGrid();
    field.CreateCostField(level.world);
    const Cell goal = field.GetCellFromWorldOrigin({1.0f, 2.0f, 0.0f});
    field.CreateIntegrationField(goal);
    for (auto _ : state) {
        if constexpr (P == kReset) {
            field.CreateGrid();
        } else if constexpr (P == kCost) {
            state.PauseTiming();
            field.CreateGrid();
            state.ResumeTiming();
            field.CreateCostField(level.world);
        } else if constexpr (P == kIntegration) {
            state.PauseTiming();
            field.CreateGrid();
            field.CreateCostField(level.world);
            state.ResumeTiming();
            field.CreateIntegrationField(goal);
        } else {
            field.CreateFlowField();
        }
        benchmark::DoNotOptimize(field.grid().data());
    }
    Counters(state, side);
}

BENCHMARK(BM_Rebuild)->Name("Rebuild")->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Literal)->Name("Literal")->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pass<kReset>)->Name("Passes/reset")->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pass<kCost>)->Name("Passes/cost")->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pass<kIntegration>)->Name("Passes/integration")->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pass<kFlow>)->Name("Passes/flow")->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kep

int main(int argc, char** argv) { return kep::bench::RunQuietly(argc, argv); }

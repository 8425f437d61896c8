#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "physics/BoxCollider2D.hpp"
#include "physics/CircleCollider2D.hpp"
#include "physics/PhysicsWorld.hpp"
#include "physics/Rigidbody2D.hpp"

namespace {

using namespace kep;

// N colliders at a constant density (about one per 4 square units): nine in ten random static boxes
// (turned, often overlapping each other), one in ten dynamic circles placed in free space and
// given a new random velocity every half second.
struct Scene {
    Runtime rt;
    PhysicsWorld& world = PhysicsWorld::Of(rt);
    std::vector<Rigidbody2D*> movers;
    std::mt19937 random{42};
    float side = 0.0f;

    explicit Scene(int count) {
        side = std::sqrt(static_cast<float>(count) * 4.0f);
        std::uniform_real_distribution<float> where(0.0f, side), size(0.5f, 2.0f), angle(0.0f, 180.0f);
        const int circles = count / 10;
        for (int i = 0; i < count - circles; ++i) {
            SceneObject& o = rt.CreateObject("Box");
            o.SetActive(false);
            o.SetLayer(16);
            o.GetTransform().SetPosition(Vec2{where(random), where(random)});
            o.GetTransform().SetRotation(angle(random));
            o.AddComponent<BoxCollider2D>().size = {size(random), size(random)};
            o.SetActive(true);
        }
        for (int i = 0; i < circles; ++i) {
            Vec2 p{where(random), where(random)};
            for (int tries = 0; tries < 100 && world.OverlapCircle(p, 0.35f); ++tries)
                p = {where(random), where(random)};
            SceneObject& o = rt.CreateObject("Circle");
            o.SetActive(false);
            o.SetLayer(9);
            o.GetTransform().SetPosition(p);
            o.AddComponent<CircleCollider2D>().radius = 0.3f;
            movers.push_back(&o.AddComponent<Rigidbody2D>());
            o.SetActive(true);
        }
        Shake();
        rt.Tick(0.02f);
    }

    void Shake() {
        std::uniform_real_distribution<float> speed(-3.0f, 3.0f);
        for (Rigidbody2D* rb : movers) rb->SetLinearVelocity({speed(random), speed(random)});
    }

    std::vector<Vec2> Points(int n) {
        std::uniform_real_distribution<float> where(0.0f, side);
        std::vector<Vec2> out;
        for (int i = 0; i < n; ++i) out.push_back({where(random), where(random)});
        return out;
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    scene.world.continuousPhysics = state.range(1) != 0;
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 25 == 0) scene.Shake();
        scene.rt.Tick(0.02f);
    }
    state.counters["contacts"] = static_cast<double>(scene.world.ContactCount());
}
BENCHMARK(BM_PhysicsStep)
    ->ArgNames({"colliders", "continuous"})
    ->ArgsProduct({{100, 1000, 10000}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

void BM_OverlapCircleAll(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    const std::vector<Vec2> centres = scene.Points(1024);
    std::vector<Collider2D*> found;
    std::size_t i = 0, total = 0;
    for (auto _ : state) {
        scene.world.OverlapCircleAll(centres[i++ & 1023], 3.0f, LayerMask::Everything(), found);
        total += found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["found"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OverlapCircleAll)->Arg(100)->Arg(1000)->Arg(10000);

void BM_Raycast(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    const std::vector<Vec2> origins = scene.Points(1024);
    const std::vector<Vec2> targets = scene.Points(1024);
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & 1023;
        const auto hit =
            scene.world.Raycast(origins[k], targets[k] - origins[k], 20.0f, LayerMask::FromLayers({16}));
        hits += hit ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast)->Arg(100)->Arg(1000)->Arg(10000);

void BM_RaycastAll(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    const std::vector<Vec2> origins = scene.Points(1024);
    const std::vector<Vec2> targets = scene.Points(1024);
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & 1023;
        auto hits = scene.world.RaycastAll(origins[k], targets[k] - origins[k], 20.0f);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_RaycastAll)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();

// Physics speed: the fixed step, overlaps and rays through PhysicsWorld on a random scene of 100,
// 1,000 and 10,000 colliders (see Scene below).
//
// PhysicsStep steps the scene through our layer (a whole runtime frame with one fixed step: collider
// and body sync, Box2D's step, write-back, contact collection and delivery) and, in the same
// iterations and taking turns at going first, a bare Box2D world built from the same random draws
// with the same bodies and shapes, given the same velocities. Reported: the time of each step (Time
// is ours), and
//   ratio = our step / the bare step: what our layer costs on top of Box2D's own work.
//   Goal: ratio <= 1.15 at 1,000 and 10,000 colliders, with continuous collision on and off.
// The log is counted, not printed (bench/QuietLog.hpp).
//
//   PhysicsBench --benchmark_filter=PhysicsStep --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "QuietLog.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "physics/BoxCollider2D.hpp"
#include "physics/CircleCollider2D.hpp"
#include "physics/PhysicsWorld.hpp"
#include "physics/Rigidbody2D.hpp"

namespace {

using namespace kep;

constexpr float kStep = 0.02f;
constexpr float kCircleRadius = 0.3f;

struct BoxDraw {
    Vec2 position;
    float degrees = 0.0f;
    Vec2 size;
};

// N colliders at a constant density (about one per 4 square units): nine in ten random static boxes
// (turned, often overlapping each other), one in ten dynamic circles placed in free space and
// given a new random velocity every half second. What was drawn is kept, for the bare world.
struct Scene {
    Runtime rt;
    PhysicsWorld& world = PhysicsWorld::Of(rt);
    std::vector<Rigidbody2D*> movers;
    std::vector<BoxDraw> boxes;
    std::vector<Vec2> circles;
    std::vector<Vec2> firstVelocities;
    std::mt19937 random{42};
    float side = 0.0f;

    explicit Scene(int count) {
        side = std::sqrt(static_cast<float>(count) * 4.0f);
        std::uniform_real_distribution<float> where(0.0f, side), size(0.5f, 2.0f), angle(0.0f, 180.0f);
        const int circleCount = count / 10;
        for (int i = 0; i < count - circleCount; ++i) {
            BoxDraw& box = boxes.emplace_back();
            box.position = {where(random), where(random)};
            box.degrees = angle(random);
            box.size = {size(random), size(random)};
            SceneObject& o = rt.CreateObject("Box");
            o.SetActive(false);
            o.SetLayer(16);
            o.GetTransform().SetPosition(box.position);
            o.GetTransform().SetRotation(box.degrees);
            o.AddComponent<BoxCollider2D>().size = box.size;
            o.SetActive(true);
        }
        for (int i = 0; i < circleCount; ++i) {
            Vec2 p{where(random), where(random)};
            for (int tries = 0; tries < 100 && world.OverlapCircle(p, 0.35f); ++tries)
                p = {where(random), where(random)};
            circles.push_back(p);
            SceneObject& o = rt.CreateObject("Circle");
            o.SetActive(false);
            o.SetLayer(9);
            o.GetTransform().SetPosition(p);
            o.AddComponent<CircleCollider2D>().radius = kCircleRadius;
            movers.push_back(&o.AddComponent<Rigidbody2D>());
            o.SetActive(true);
        }
        firstVelocities = Velocities();
        Shake(firstVelocities);
        rt.Tick(kStep);
    }

    std::vector<Vec2> Velocities() {
        std::uniform_real_distribution<float> speed(-3.0f, 3.0f);
        std::vector<Vec2> out;
        for (std::size_t i = 0; i < movers.size(); ++i) out.push_back({speed(random), speed(random)});
        return out;
    }

    void Shake(const std::vector<Vec2>& velocities) {
        for (std::size_t i = 0; i < movers.size(); ++i) movers[i]->SetLinearVelocity(velocities[i]);
    }

    std::vector<Vec2> Points(int n) {
        std::uniform_real_distribution<float> where(0.0f, side);
        std::vector<Vec2> out;
        for (int i = 0; i < n; ++i) out.push_back({where(random), where(random)});
        return out;
    }
};

// The scene's bodies and shapes straight on Box2D, as a program without our layer would set them
// up, matching what PhysicsWorld makes: static boxes as fixtures of shared static bodies (32 a body,
// in world space), each circle a dynamic body of mass 1 that does not turn, no friction, no
// restitution, no gravity.
struct BareWorld {
    b2World world{b2Vec2(0.0f, 0.0f)};
    std::vector<b2Body*> movers;

    explicit BareWorld(const Scene& scene) {
        constexpr int kPerGround = 32;
        b2Body* ground = nullptr;
        int onGround = 0;
        for (const BoxDraw& box : scene.boxes) {
            if (!ground || onGround == kPerGround) {
                const b2BodyDef def;
                ground = world.CreateBody(&def);
                onGround = 0;
            }
            b2PolygonShape shape;
            shape.SetAsBox(box.size.x * 0.5f, box.size.y * 0.5f, b2Vec2(box.position.x, box.position.y),
                           box.degrees * std::numbers::pi_v<float> / 180.0f);
            b2FixtureDef fixture;
            fixture.shape = &shape;
            fixture.density = 1.0f;
            fixture.friction = 0.0f;
            ground->CreateFixture(&fixture);
            ++onGround;
        }
        for (const Vec2 p : scene.circles) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(p.x, p.y);
            def.fixedRotation = true;
            b2Body* body = world.CreateBody(&def);
            b2CircleShape shape;
            shape.m_radius = kCircleRadius;
            b2FixtureDef fixture;
            fixture.shape = &shape;
            fixture.density = 1.0f / (std::numbers::pi_v<float> * kCircleRadius * kCircleRadius);
            fixture.friction = 0.0f;
            body->CreateFixture(&fixture);
            movers.push_back(body);
        }
    }

    void Shake(const std::vector<Vec2>& velocities) {
        for (std::size_t i = 0; i < movers.size(); ++i)
            movers[i]->SetLinearVelocity(b2Vec2(velocities[i].x, velocities[i].y));
    }

    void Step() { world.Step(kStep, 8, 3); }
};

template <class Run>
double SecondsOf(const Run& run) {
    const auto begin = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void BM_PhysicsStep(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    BareWorld bare(scene);
    scene.world.continuousPhysics = state.range(1) != 0;
    bare.world.SetContinuousPhysics(scene.world.continuousPhysics);
    // The bare world takes the step the scene took while it was built.
    bare.Shake(scene.firstVelocities);
    bare.Step();
    double ours = 0.0;
    double theirs = 0.0;
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 25 == 0) {
            const std::vector<Vec2> velocities = scene.Velocities();
            scene.Shake(velocities);
            bare.Shake(velocities);
        }
        double mine = 0.0;
        if (frame % 2 == 0) {
            mine = SecondsOf([&] { scene.rt.Tick(kStep); });
            theirs += SecondsOf([&] { bare.Step(); });
        } else {
            theirs += SecondsOf([&] { bare.Step(); });
            mine = SecondsOf([&] { scene.rt.Tick(kStep); });
        }
        ours += mine;
        state.SetIterationTime(mine);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["bare_us"] = theirs / n * 1e6;
    state.counters["ratio"] = theirs > 0.0 ? ours / theirs : 0.0;
    state.counters["contacts"] = static_cast<double>(scene.world.ContactCount());
}
BENCHMARK(BM_PhysicsStep)
    ->ArgNames({"colliders", "continuous"})
    ->ArgsProduct({{100, 1000, 10000}, {1, 0}})
    ->UseManualTime()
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

int main(int argc, char** argv) {
    return kep::bench::RunQuietly(argc, argv);
}

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "physics/BoxCollider2D.hpp"
#include "physics/CircleCollider2D.hpp"
#include "physics/PhysicsFixture.hpp"
#include "physics/PhysicsWorld.hpp"
#include "physics/Rigidbody2D.hpp"

namespace kep::test {
namespace {

constexpr float kDt = 0.02f;

// A few hundred bodies with trigger circles drifting through each other, enough for the world to
// look after its broad phase. Triggers only, so that no solver order can tell two crowds apart.
struct Crowd {
    static constexpr int kSide = 20;
    Runtime rt;
    PhysicsWorld& world = PhysicsWorld::Of(rt);
    Journal journal;
    std::vector<SceneObject*> movers;

    Crowd() {
        for (int i = 0; i < kSide * kSide; ++i) {
            SceneObject& o = rt.CreateObject("M" + std::to_string(i));
            o.GetTransform().SetPosition(Vec2{static_cast<float>(i % kSide), static_cast<float>(i / kSide)});
            auto& circle = o.AddComponent<CircleCollider2D>();
            circle.radius = 0.3f;
            circle.isTrigger = true;
            circle.Refresh();
            auto& rb = o.AddComponent<Rigidbody2D>();
            // Neighbours head different ways, so pairs keep meeting and parting.
            rb.SetLinearVelocity({static_cast<float>(i * 7 % 11) - 5.0f, static_cast<float>(i * 5 % 9) - 4.0f});
            o.AddComponent<ContactRecorder>().journal = &journal;
            movers.push_back(&o);
        }
    }

    void Step() {
        ++journal.step;
        rt.Tick(kDt);
    }

    // The lines of the last step, in a fixed order.
    [[nodiscard]] std::vector<std::string> LastStep() const {
        std::vector<std::string> out;
        const std::string prefix = std::to_string(journal.step) + " ";
        for (const std::string& line : journal.lines)
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST(BroadPhaseTest, RebuildingTheTreeChangesNoContactAndNoQueryAnswer) {
    // Both crowds have the rebuilds the world makes by itself; one has many more.
    auto plain = std::make_unique<Crowd>();
    auto rebuilt = std::make_unique<Crowd>();
    std::size_t lines = 0;
    for (int step = 1; step <= 60; ++step) {
        if (step % 7 == 0) rebuilt->world.RebuildBroadPhase();
        plain->Step();
        rebuilt->Step();
        ASSERT_EQ(plain->LastStep(), rebuilt->LastStep()) << "step " << step;
        lines += plain->LastStep().size();
        for (const Vec2 at : {Vec2{3, 3}, Vec2{10, 10}, Vec2{-4, 16}}) {
            std::vector<std::string> a, b;
            for (Collider2D* c : plain->world.OverlapCircleAll(at, 2.5f)) a.push_back(c->GetObject().Name());
            for (Collider2D* c : rebuilt->world.OverlapCircleAll(at, 2.5f)) b.push_back(c->GetObject().Name());
            ASSERT_EQ(a, b) << "step " << step;
        }
    }
    const auto count = [&](const char* what) {
        return std::count_if(plain->journal.lines.begin(), plain->journal.lines.end(),
                             [&](const std::string& l) { return l.find(what) != std::string::npos; });
    };
    EXPECT_GT(count("TriggerEnter"), 100);
    EXPECT_GT(count("TriggerExit"), 100);
    EXPECT_GT(lines, 1000u);
}

// Walls in long strips, as a tile map merges them, and bodies standing still among them.
struct Hall {
    Runtime rt;
    PhysicsWorld& world = PhysicsWorld::Of(rt);
    std::vector<SceneObject*> bodies;
    int steps = 0;

    Hall() {
        for (int i = 0; i <= 10; ++i) {
            Wall({50.0f, i * 10.0f}, {100, 1});
            Wall({i * 10.0f, 50.0f}, {1, 100});
        }
        AddBodies(300);
    }
    void Wall(Vec2 at, Vec2 size) {
        SceneObject& o = rt.CreateObject("Wall");
        o.GetTransform().SetPosition(at);
        auto& box = o.AddComponent<BoxCollider2D>();
        box.size = size;
        box.Refresh();
    }
    void AddBodies(int count) {
        for (int i = 0; i < count; ++i) {
            SceneObject& o = rt.CreateObject("Body");
            o.AddComponent<CircleCollider2D>().Refresh();
            o.AddComponent<Rigidbody2D>();
            bodies.push_back(&o);
        }
        Spread(0);
    }
    void Spread(unsigned seed) {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const unsigned h = (static_cast<unsigned>(i) + seed) * 2654435761U;
            bodies[i]->GetTransform().SetPosition(
                Vec2{static_cast<float>(h % 1000) * 0.1f, static_cast<float>(h / 1000 % 1000) * 0.1f});
        }
    }
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i, ++steps) rt.Tick(kDt);
    }
    // Steps up to and including the next one on which the world looks at its tree.
    void StepThroughCheck() { Step(PhysicsWorld::kBroadPhaseCheckSteps - steps % PhysicsWorld::kBroadPhaseCheckSteps); }
};

TEST(BroadPhaseTest, TheWorldRebuildsItsTreeOnceItHasGrownOrDecayed) {
    Hall hall;
    hall.Step(PhysicsWorld::kBroadPhaseCheckSteps - 1);
    EXPECT_EQ(hall.world.BroadPhaseRebuilds(), 0);
    hall.Step();
    EXPECT_EQ(hall.world.BroadPhaseRebuilds(), 1) << "the first look finds a tree never rebuilt";
    const float rebuilt = hall.world.BroadPhaseQuality();

    hall.Step(3 * PhysicsWorld::kBroadPhaseCheckSteps);
    EXPECT_EQ(hall.world.BroadPhaseRebuilds(), 1) << "nothing moves, so nothing decays";

    // Everything gathered in one place and sent out again, as a level's spawns are: the tree
    // is left far worse than a rebuilt one.
    // Each round is two steps, well inside the time between two looks.
    float decayed = 0.0f;
    for (unsigned round = 1; round <= 8 && decayed <= rebuilt * 4.0f / 3.0f; ++round) {
        for (SceneObject* body : hall.bodies) body->GetTransform().SetPosition(Vec2{50, 50});
        hall.Step();
        hall.Spread(round * 1000);
        hall.Step();
        decayed = hall.world.BroadPhaseQuality();
    }
    ASSERT_GT(decayed, rebuilt * 4.0f / 3.0f);
    ASSERT_EQ(hall.world.BroadPhaseRebuilds(), 1);
    hall.StepThroughCheck();
    EXPECT_EQ(hall.world.BroadPhaseRebuilds(), 2);
    EXPECT_LT(hall.world.BroadPhaseQuality(), decayed);

    hall.AddBodies(100);  // a third more shapes
    hall.StepThroughCheck();
    EXPECT_EQ(hall.world.BroadPhaseRebuilds(), 3);
}

TEST(BroadPhaseTest, SmallWorldsAreLeftAlone) {
    Runtime rt;
    PhysicsWorld& world = PhysicsWorld::Of(rt);
    for (int i = 0; i < 200; ++i) {
        SceneObject& o = rt.CreateObject("Body");
        o.GetTransform().SetPosition(Vec2{static_cast<float>(i * 37 % 200), static_cast<float>(i % 7)});
        o.AddComponent<CircleCollider2D>().Refresh();
        o.AddComponent<Rigidbody2D>();
    }
    for (int step = 0; step < 3 * PhysicsWorld::kBroadPhaseCheckSteps; ++step) rt.Tick(kDt);
    EXPECT_EQ(world.BroadPhaseRebuilds(), 0);
}

}  // namespace
}  // namespace kep::test

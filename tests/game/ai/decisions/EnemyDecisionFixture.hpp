#pragma once
// An enemy built in code for the decision tests: a character with controller, movement and
// pathfinder, and an AI brain whose states use the decisions under test. Nothing is ticked unless a
// test asks: Enter() runs the brain's initialisation and enters the first state, and game time is
// set by hand where a test is about time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Transform.hpp"
#include "framework/ai/AIBrain.hpp"
#include "framework/ai/AIDecision.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterController2D.hpp"
#include "framework/character/CharacterMovement.hpp"
#include "game/navigation/CharacterPathfinder2D.hpp"
#include "physics/PhysicsWorld.hpp"

namespace kep::test {

class EnemyDecisionTest : public ::testing::Test {
  public:  // table-driven set-ups outside the class reach in
    static constexpr float kDt = 0.02f;
    static inline const Vec3 kEnemyAt{4.0f, 3.0f, 0.0f};

    EnemyDecisionTest() { Build(true); }

    // Replaces the enemy; without a pathfinder `pathfinder` is null.
    void Build(bool withPathfinder) {
        if (enemy) rt.DestroyImmediate(*enemy);
        enemy = &rt.CreateObject("Enemy");
        enemy->GetTransform().SetPosition(kEnemyAt);
        enemy->AddComponent<CharacterController2D>();
        character = &enemy->AddComponent<Character>();
        movement = &enemy->AddComponent<CharacterMovement>();
        pathfinder = withPathfinder ? &enemy->AddComponent<CharacterPathfinder2D>() : nullptr;
        brain = &enemy->AddComponent<AIBrain>();
    }

    // A decision on the enemy, asked by the brain's first state ("Watch"); a second state ("Other")
    // lets a test leave and re-enter.
    template <class T>
    T& AddDecision() {
        T& decision = enemy->AddComponent<T>();
        decision.Label =
            "decision" + std::to_string(brain->States.empty() ? 0 : brain->States[0].Transitions.size());
        if (brain->States.empty()) brain->States = {{"Watch", {}, {}}, {"Other", {}, {}}};
        brain->States[0].Transitions.push_back({decision.Label, "", ""});
        brain->States[1].Transitions.push_back({decision.Label, "", ""});
        return decision;
    }
    // Initialises the brain (once) and enters "Watch" afresh.
    void Enter() { brain->ResetBrain(); }
    void Reenter() {
        brain->TransitionToState("Other");
        brain->TransitionToState("Watch");
    }
    void SetTime(double seconds) { rt.GetTime().time = seconds; }
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) rt.Tick(kDt);
    }
    Transform& Marker(const std::string& name, Vec3 at) {
        Transform& t = rt.CreateObject(name).GetTransform();
        t.SetPosition(at);
        return t;
    }

    Runtime rt;
    PhysicsWorld& world = PhysicsWorld::Of(rt);
    SceneObject* enemy = nullptr;
    Character* character = nullptr;
    CharacterMovement* movement = nullptr;
    CharacterPathfinder2D* pathfinder = nullptr;
    AIBrain* brain = nullptr;
};

}  // namespace kep::test

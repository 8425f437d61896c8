#pragma once
// A code-built enemy for the action tests: a script-driven AI character with a seeker and a
// pathfinder that counts its path requests, a brain with an empty "Idle" state first and an "Act"
// state listing the action under test, and (on demand) a player that can hide. Searches run on the
// main thread over an open 40 x 40 grid centred on the origin.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Transform.hpp"
#include "framework/ai/AIBrain.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterController2D.hpp"
#include "framework/character/CharacterMovement.hpp"
#include "framework/character/CharacterOrientation2D.hpp"
#include "framework/character/CharacterRotation2D.hpp"
#include "framework/character/Health.hpp"
#include "game/navigation/CharacterPathfinder2D.hpp"
#include "game/player/CharacterHideAbility.hpp"
#include "pathfinding/PathfindingService.hpp"
#include "pathfinding/Seeker.hpp"

namespace kep::test {

class CountingPathfinder : public CharacterPathfinder2D {
  public:
    int requests = 0;
    std::vector<Vec3> requestedEnds;

    void DeterminePath(Vec3 start, Vec3 end) override {
        ++requests;
        requestedEnds.push_back(end);
        CharacterPathfinder2D::DeterminePath(start, end);
    }
};

// An entry of that level whose text contains `fragment`.
inline bool LogHas(const LogCapture& log, LogLevel level, std::string_view fragment) {
    for (const LogEntry& e : log.Entries())
        if (e.level == level && e.text.find(fragment) != std::string::npos) return true;
    return false;
}

class ActionFixture : public ::testing::Test {
  protected:
    static constexpr float kDt = 0.02f;

    ActionFixture() {
        service.Configure({0, PathDelivery::NextFrame});
        GridGraphSettings s;
        s.width = 40;
        s.depth = 40;
        service.AddGridGraph(s)->SetWalkability(std::vector<std::uint8_t>(40 * 40, 1));

        enemy = &rt.CreateObject("Enemy");
        character = &enemy->AddComponent<Character>();
        controller = &enemy->AddComponent<CharacterController2D>();
        movement = &enemy->AddComponent<CharacterMovement>();
        movement->ScriptDrivenInput = true;
        movement->WalkSpeed = 4.0f;
        orientation = &enemy->AddComponent<CharacterOrientation2D>();
        enemy->AddComponent<Seeker>();
        pathfinder = &enemy->AddComponent<CountingPathfinder>();
        brain = &enemy->AddComponent<AIBrain>();
    }

    // Adds the action under test; Begin() then starts everything.
    template <class A>
    A& AddAction() {
        A& action = enemy->AddComponent<A>();
        action.Label = "act";
        return action;
    }
    // Runs the first frame (brain in "Idle"), optionally entering "Act" right after.
    void Begin(bool enterAct = true) {
        brain->States = {AIState{"Idle", {}, {}}, AIState{"Act", {"act"}, {}}};
        Frames(1);
        if (enterAct) brain->TransitionToState("Act");
    }
    void Leave() { brain->TransitionToState("Idle"); }

    SceneObject& MakePlayer(Vec3 at) {
        player = &rt.CreateObject("Player");
        player->SetTag("Player");
        player->GetTransform().SetPosition(at);
        player->AddComponent<Character>();
        player->AddComponent<CharacterController2D>();
        player->AddComponent<CharacterRotation2D>();
        playerHealth = &player->AddComponent<Health>();
        hide = &player->AddComponent<CharacterHideAbility>();
        return *player;
    }
    Transform& MakePoint(const std::string& name, Vec3 at) {
        Transform& t = rt.CreateObject(name).GetTransform();
        t.SetPosition(at);
        return t;
    }
    [[nodiscard]] int CountObjectsNamed(const std::string& name) const {
        int count = 0;
        rt.VisitObjects([&](SceneObject& o) {
            count += o.Name() == name ? 1 : 0;
            return true;
        });
        return count;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Tick(kDt);
    }
    [[nodiscard]] double Now() const { return rt.GetTime().time; }
    [[nodiscard]] Vec3 Position() const { return enemy->GetTransform().Position(); }

    Runtime rt;
    PathfindingService& service = PathfindingService::Instance(rt);
    SceneObject* enemy = nullptr;
    Character* character = nullptr;
    CharacterController2D* controller = nullptr;
    CharacterMovement* movement = nullptr;
    CharacterOrientation2D* orientation = nullptr;
    CountingPathfinder* pathfinder = nullptr;
    AIBrain* brain = nullptr;
    SceneObject* player = nullptr;
    Health* playerHealth = nullptr;
    CharacterHideAbility* hide = nullptr;
};

}  // namespace kep::test

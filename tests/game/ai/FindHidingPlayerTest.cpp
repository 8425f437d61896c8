#include <gtest/gtest.h>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Transform.hpp"
#include "game/ai/EnemyAiSupport.hpp"
#include "game/player/CharacterHideAbility.hpp"

namespace kep::test {
namespace {

// Enemies find the player through the list of hide abilities; the answer must be the scene walk's.
TEST(FindHidingPlayerTest, AnswersAsAWalkThroughTheSceneWould) {
    Runtime rt;
    Runtime other;
    const Component& looker = rt.CreateObject("Enemy").GetTransform();
    const auto walk = [&]() -> Transform* {
        auto* hide = rt.FindObjectOfType<CharacterHideAbility>();
        return hide ? &hide->GetTransform() : nullptr;
    };
    const auto check = [&](Transform* expected, const char* when) {
        EXPECT_EQ(enemyai::FindHidingPlayer(looker), expected) << when;
        EXPECT_EQ(walk(), expected) << when;
    };
    check(nullptr, "no player");

    other.CreateObject("Player").AddComponent<CharacterHideAbility>();
    check(nullptr, "a player in another runtime");

    // The first player in scene order gets its ability last, so the list has it second.
    SceneObject& first = rt.CreateObject("First");
    SceneObject& second = rt.CreateObject("Second");
    second.SetActive(false);
    second.AddComponent<CharacterHideAbility>();
    check(nullptr, "an inactive player");
    second.SetActive(true);
    check(&second.GetTransform(), "one player");

    first.AddComponent<CharacterHideAbility>();
    check(&first.GetTransform(), "two players: the first in scene order");
    first.SetActive(false);
    check(&second.GetTransform(), "the first switched off");
    first.SetActive(true);
    rt.DestroyImmediate(first);
    check(&second.GetTransform(), "the first destroyed");
}

}  // namespace
}  // namespace kep::test

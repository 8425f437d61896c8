#pragma once
// Look-ups the enemy actions and decisions share: the character they belong to, its abilities, and
// the player as the scene's object that carries the hide ability.
#include <optional>
#include <string_view>

#include "engine/Component.hpp"
#include "engine/Transform.hpp"
#include "framework/character/Character.hpp"

namespace kep {
class CharacterHideAbility;
class Runtime;
}  // namespace kep

namespace kep::enemyai {

// The character in the parents (the component's own object first), inactive ones included.
[[nodiscard]] inline Character* FindCharacter(const Component& component) {
    return component.GetComponentInParent<Character>(true);
}

// An ability of that character, or null when there is no character or no such ability.
template <class T>
[[nodiscard]] T* FindAbility(const Component& component) {
    const Character* character = FindCharacter(component);
    return character ? character->FindAbility<T>() : nullptr;
}

// Where "the character" stands: the character's object, or the component's own when it has none.
[[nodiscard]] inline const Transform& CharacterTransform(const Component& component,
                                                         const Character* character) {
    return character ? character->GetTransform() : component.GetTransform();
}

// The hide ability a walk through the scene would meet first, when the list of hide abilities
// settles it without one: null when none is on an active object, that one when it is the only one
// and in the active or the persistent scene. Otherwise nothing, and the caller walks the scene.
[[nodiscard]] std::optional<CharacterHideAbility*> SettledHideAbility(Runtime& runtime);

// The player: the object of the scene's (first active) hide ability; null when the scene has none.
[[nodiscard]] Transform* FindHidingPlayer(const Component& component);

// "<object path>: <name> needs the pathfinding ability (CharacterPathfinder2D) on its character"
void WarnMissingPathfinder(const Component& component, std::string_view name);

// Scaled frame time.
[[nodiscard]] float FrameTime(const Component& component);

}  // namespace kep::enemyai

#pragma once
// Look-ups the enemy actions share: the character they belong to, its abilities, and the player.
#include <string_view>

#include "engine/Component.hpp"
#include "framework/character/Character.hpp"

namespace kep {

class Transform;

namespace actions {

// The character in the action's parents (its own object first), inactive ones included.
[[nodiscard]] inline Character* FindCharacter(const Component& action) {
    return action.GetComponentInParent<Character>(true);
}

template <class T>
[[nodiscard]] T* FindAbility(const Component& action) {
    Character* character = FindCharacter(action);
    return character ? character->FindAbility<T>() : nullptr;
}

// The player: the object carrying the scene's hide ability; null when the scene has none.
[[nodiscard]] Transform* FindHidingPlayer(const Component& action);

// "<object path>: <action> needs the pathfinding ability (CharacterPathfinder2D) on its character"
void WarnMissingPathfinder(const Component& action, std::string_view actionName);

// Scaled frame time.
[[nodiscard]] float FrameTime(const Component& action);

}  // namespace actions
}  // namespace kep

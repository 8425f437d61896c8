#pragma once
// Look-ups the enemy decisions share: the character a decision belongs to, its abilities, and the
// player as the scene's object that carries the hide ability.
#include <string>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Transform.hpp"
#include "framework/character/Character.hpp"
#include "game/player/CharacterHideAbility.hpp"

namespace kep::decisions {

// The character in the decision's parents (its own object first), or null.
[[nodiscard]] inline Character* DecisionCharacter(const Component& decision) {
    return decision.GetComponentInParent<Character>(true);
}

// An ability of the decision's character, or null when there is no character or no such ability.
template <class T>
[[nodiscard]] T* CharacterAbilityOf(const Component& decision) {
    const Character* character = DecisionCharacter(decision);
    return character ? character->FindAbility<T>() : nullptr;
}

// Where "the character" stands: the character's object, or the decision's own when it has none.
[[nodiscard]] inline const Transform& CharacterTransform(const Component& decision,
                                                         const Character* character) {
    return character ? character->GetTransform() : decision.GetTransform();
}

// The player: the object of the scene's (first active) hide ability.
[[nodiscard]] inline Transform* FindPlayerTransform(const Runtime& runtime) {
    const CharacterHideAbility* hide = runtime.FindObjectOfType<CharacterHideAbility>();
    return hide ? &hide->GetTransform() : nullptr;
}

inline void WarnNoPathfinder(const char* decision, const SceneObject& object) {
    Log::Warning(object.Path() + ": " + decision +
                 " needs the pathfinding ability (CharacterPathfinder2D) on its character");
}

}  // namespace kep::decisions

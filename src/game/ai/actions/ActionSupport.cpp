/*
 * Stateless helpers for the enemy actions: each reaches the runtime or the scene object through
 * the action passed in.
 */
#include "game/ai/actions/ActionSupport.hpp"

#include <string>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "game/player/CharacterHideAbility.hpp"

namespace kep::actions {

Transform* FindHidingPlayer(const Component& action) {
    // Searches the scene anew on each call, so the result follows a player that appears or goes
    // between calls.
    auto* hide = action.GetRuntime().FindObjectOfType<CharacterHideAbility>();
    return hide ? &hide->GetTransform() : nullptr;
}

void WarnMissingPathfinder(const Component& action, std::string_view actionName) {
    Log::Warning(action.GetObject().Path() + ": " + std::string(actionName) +
                 " needs the pathfinding ability (CharacterPathfinder2D) on its character");
}

float FrameTime(const Component& action) {
    return action.GetRuntime().GetTime().deltaTime;
}

}  // namespace kep::actions

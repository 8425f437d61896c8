#include "game/ai/EnemyAiSupport.hpp"

#include <string>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "game/player/CharacterHideAbility.hpp"

namespace kep::enemyai {

Transform* FindHidingPlayer(const Component& component) {
    auto* hide = component.GetRuntime().FindObjectOfType<CharacterHideAbility>();
    return hide ? &hide->GetTransform() : nullptr;
}

void WarnMissingPathfinder(const Component& component, std::string_view name) {
    Log::Warning(component.GetObject().Path() + ": " + std::string(name) +
                 " needs the pathfinding ability (CharacterPathfinder2D) on its character");
}

float FrameTime(const Component& component) { return component.GetRuntime().GetTime().deltaTime; }

}  // namespace kep::enemyai

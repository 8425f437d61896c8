#include "game/ai/decisions/AIDecisionPlayerHiding2D.hpp"

#include <optional>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/CharacterController2D.hpp"
#include "game/ai/EnemyAiSupport.hpp"
#include "game/player/CharacterHideAbility.hpp"

namespace kep {

void AIDecisionPlayerHiding2D::Initialization() {
    AIDecision::Initialization();
    FindPlayer();
}

void AIDecisionPlayerHiding2D::OnEnterState() {
    AIDecision::OnEnterState();
    if (!_playerHideAbility) FindPlayer();
}

void AIDecisionPlayerHiding2D::FindPlayer() {
    // The first controller of the scene may be an enemy's: take the one beside a hide ability. With
    // a single hide ability, that is the first controller on its object.
    if (const std::optional<CharacterHideAbility*> settled = enemyai::SettledHideAbility(GetRuntime())) {
        if (CharacterHideAbility* hide = *settled) {
            if (CharacterController2D* controller = hide->GetComponent<CharacterController2D>()) {
                _playerController = controller;
                _playerHideAbility = hide;
            }
        }
        return;
    }
    for (CharacterController2D* controller : GetRuntime().FindObjectsOfType<CharacterController2D>()) {
        if (CharacterHideAbility* hide = controller->GetComponent<CharacterHideAbility>()) {
            _playerController = controller;
            _playerHideAbility = hide;
            return;
        }
    }
}

bool AIDecisionPlayerHiding2D::Decide() {
    const CharacterHideAbility* hide = _playerHideAbility.Get();
    return hide && hide->isHidden;
}

void AIDecisionPlayerHiding2D::Reflect(TypeBuilder<AIDecisionPlayerHiding2D>& t) {
    t.Base<AIDecision>();
}

}  // namespace kep

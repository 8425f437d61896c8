#include "game/player/CharacterOnPresenceCompromised.hpp"

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/ai/AIBrain.hpp"
#include "framework/ai/ConeOfVision2D.hpp"
#include "game/player/CharacterHideAbility.hpp"

namespace kep {

void CharacterOnPresenceCompromised::OnAbilityEnable() {
    CharacterAbility::OnAbilityEnable();
    // Objects later in the scene are not awake yet while a scene wakes: gather at the first
    // processing after the enabling, when the whole scene is.
    _gatherPending = true;
}

void CharacterOnPresenceCompromised::Gather() {
    _gatherPending = false;
    enemyBrains.clear();
    enemyConeOfVisions.clear();
    for (AIBrain* brain : GetRuntime().FindObjectsOfType<AIBrain>()) {
        enemyBrains.emplace_back(brain);
        if (auto* cone = brain->GetComponent<ConeOfVision2D>()) enemyConeOfVisions.emplace_back(cone);
    }
    _playerHideAbility = GetComponent<CharacterHideAbility>();
}

void CharacterOnPresenceCompromised::ProcessAbility() {
    CharacterAbility::ProcessAbility();
    if (_gatherPending) Gather();
    CharacterHideAbility* hide = _playerHideAbility.Get();
    if (!hide) return;
    // One verdict for all cones: any cone holding a target detects the player. (Letting each cone
    // overwrite the flag in turn would leave only the last cone's view, so a player in plain sight
    // of one enemy could hide while another enemy saw nothing.)
    bool watched = false;
    bool seen = false;
    for (const Ref<ConeOfVision2D>& ref : enemyConeOfVisions) {
        const ConeOfVision2D* cone = ref.Get();
        if (!cone) continue;
        watched = true;
        seen = seen || !cone->VisibleTargets.empty();
    }
    // With no cone left to ask there is no verdict; the flag stays as it is.
    if (watched) hide->Detected(seen);
}

void CharacterOnPresenceCompromised::Reflect(TypeBuilder<CharacterOnPresenceCompromised>& t) {
    t.Base<CharacterAbility>();
}

}  // namespace kep

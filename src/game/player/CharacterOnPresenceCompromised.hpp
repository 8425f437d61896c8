#pragma once
// Keeps the hide ability's detected flag: when enabled it gathers every AI brain of the scene and
// the cone of vision on each brain's object (at its first processing after the enabling, so that a
// scene still waking is seen whole); every frame the player counts as detected while any of those
// cones lists a visible target. Enemies created after that are not watched until it is enabled
// again.
#include <vector>

#include "engine/Object.hpp"
#include "framework/character/CharacterAbility.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class AIBrain;
class CharacterHideAbility;
class ConeOfVision2D;

class CharacterOnPresenceCompromised : public CharacterAbility {
  public:
    // Run-time.
    std::vector<Ref<AIBrain>> enemyBrains;
    std::vector<Ref<ConeOfVision2D>> enemyConeOfVisions;
    Ref<CharacterHideAbility> _playerHideAbility;

    void ProcessAbility() override;

    static void Reflect(TypeBuilder<CharacterOnPresenceCompromised>& t);

  protected:
    void OnAbilityEnable() override;

  private:
    void Gather();
    bool _gatherPending = false;
};

}  // namespace kep

#pragma once
// True while the player hides. The player is the character controller in the scene whose object
// carries a hide ability (an enemy's controller earlier in the scene is passed over), found at
// initialisation, and looked for again on state entry while missing (a player spawned late).
#include "engine/Object.hpp"
#include "framework/ai/AIDecision.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class CharacterController2D;
class CharacterHideAbility;

class AIDecisionPlayerHiding2D : public AIDecision {
  public:
    // Run-time: the player's controller and the hide ability on the same object.
    Ref<CharacterController2D> _playerController;
    Ref<CharacterHideAbility> _playerHideAbility;

    void Initialization() override;
    void OnEnterState() override;
    bool Decide() override;

    static void Reflect(TypeBuilder<AIDecisionPlayerHiding2D>& t);

  private:
    void FindPlayer();
};

}  // namespace kep

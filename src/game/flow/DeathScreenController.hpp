#pragma once
// The death screen of a level. It hands its panel to the level manager, whose player-dead routine
// shows it after its delay; meanwhile every character is frozen, so enemies stop chasing and
// striking a dead player. The panel offers:
// - Retry: the level is reloaded from the working save, without saving first, with the player at the
//   last checkpoint (the point of entry that belongs to the level manager's current checkpoint, else
//   the level's own spawn), health full and every enemy where the level puts it.
// - Revive: the player gets up where it fell with ReviveHealth (the start health when 0 or less),
//   invulnerable for ReviveInvincibility seconds of game time, and the characters move again. Never
//   the health of the moment of death, which would kill again at once.
// The player is the game manager's player character, never "the first character found".
#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "engine/SceneObject.hpp"
#include "framework/GameFlowEvent.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Character;

class DeathScreenController : public Behaviour, public GameFlowEventListener {
  public:
    static void Reflect(TypeBuilder<DeathScreenController>& t);

    // Shown by the level manager; kept switched off in the scene.
    Ref<SceneObject> Panel;
    float ReviveHealth = 0.0f;
    float ReviveInvincibility = 2.0f;  // seconds, scaled

    void Retry();
    void Revive();

    [[nodiscard]] bool Showing() const;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnGameFlowEvent(const GameFlowEvent& event) override;

  private:
    [[nodiscard]] Character* Player() const;
    Routine Invincible(float seconds);

    bool _listening = false;
    RoutineHandle _invincible;
    bool _invulnerableBefore = false;
};

}  // namespace kep

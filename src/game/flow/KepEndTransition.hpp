#pragma once
// The end sequence of an ending zone: player input stops, the player stands still, every character
// freezes (nothing can kill the player during the sequence), the camera rig follows
// newFollowTarget, EndingFeedback plays, OnGameEnd runs, and popupDelay seconds later
// OnGameEndDelayed runs (the end screen). It runs once: a second activation (the player stepping
// into the zone again, a second zone) changes nothing, so no ending is shown or counted twice.
// The player is the game manager's player character, never "a character found by type", which
// could be an enemy.
#include "engine/Component.hpp"
#include "engine/Hook.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "engine/Transform.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Camera;
class CameraFollow;
class Character;
class CharacterController2D;
class FeedbackPlayer;

class KepEndTransition : public Behaviour {
  public:
    static void Reflect(TypeBuilder<KepEndTransition>& t);

    Ref<CameraFollow> virtualCamera;
    Ref<Camera> UICamera;  // not used by the sequence
    Ref<Transform> newFollowTarget;
    float popupDelay = 0.0f;  // seconds, scaled
    Ref<FeedbackPlayer> EndingFeedback;
    Hook OnGameEnd;
    Hook OnGameEndDelayed;

    // Remembered once found; null (with the error logged) when there is none.
    [[nodiscard]] Character* Player();

    void ActivateTransition();

    [[nodiscard]] bool Activated() const { return _activated; }

    void Start() override;

  private:
    Routine Delayed(float seconds);

    Ref<Character> _player;
    Ref<CharacterController2D> _controller;
    bool _activated = false;
};

}  // namespace kep

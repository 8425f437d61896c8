#pragma once
// A door that opens after someone waits at it: a player holding interact for activationTime
// seconds, or an enemy just standing in its trigger area. Releasing interact stops the progress
// (what was made stays until the player leaves). Once open it closes again (OnDeactivation)
// autoCloseDelay seconds after the last occupant has left: everyone inside is counted, so it never
// shuts on someone standing in it.
#include <vector>

#include "engine/Component.hpp"
#include "engine/Hook.hpp"
#include "engine/Layers.hpp"
#include "engine/Object.hpp"
#include "engine/SceneObject.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Slider;

class TimeConsumingActivation : public Behaviour {
  public:
    static void Reflect(TypeBuilder<TimeConsumingActivation>& t);

    float activationTime = 2.0f;
    LayerMask _activatorLayer;
    LayerMask _autoOpenFor;
    Ref<Slider> _sliderUI;
    bool playerInRange = false;
    bool AIInRange = false;
    bool isActivating = false;
    float activationTimer = 0.0f;
    Hook OnActivation;
    Hook OnDeactivation;
    bool activationComplete = false;
    float autoCloseDelay = 0.0f;

    void ActivateObject() { OnActivation.Invoke(); }
    void DeactivateObject() { OnDeactivation.Invoke(); }

    [[nodiscard]] float CloseTimer() const { return _closeTimer; }
    [[nodiscard]] int Occupants() const { return static_cast<int>(_players.size() + _enemies.size()); }

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& collider) override;
    void OnTriggerExit2D(Collider2D& collider) override;

  private:
    void Prune();
    void ShowSlider(bool shown);
    [[nodiscard]] bool SliderShown() const;
    [[nodiscard]] bool PlayerHoldsInteract(bool& released) const;

    float _closeTimer = 0.0f;
    // One entry per collider inside, so two enemies (or one with two colliders) count as they are.
    std::vector<Ref<SceneObject>> _players;
    std::vector<Ref<SceneObject>> _enemies;
};

}  // namespace kep

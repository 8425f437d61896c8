#pragma once
// The power grid's switch. It becomes usable once both "FusesCollected" and "FuelFilled" have been
// heard (in either order): then it is made activable, OnGridInteractable runs and
// InteractableFeedback plays. Operated after that, it announces "TurnPowerGridON", runs
// OnGridPowered, plays PoweredFeedback and switches itself off. GridPowerReceiver is what reacts
// to the power elsewhere in the level.
#include "engine/Hook.hpp"
#include "engine/Object.hpp"
#include "framework/GameEvent.hpp"
#include "framework/zones/ButtonActivatedZone.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class PowerGridActivationZone : public ButtonActivatedZone, public GameEventListener {
  public:
    static void Reflect(TypeBuilder<PowerGridActivationZone>& t);

    bool fusesCollected = false;
    bool fuelFilled = false;
    Hook OnGridInteractable;
    Hook OnGridPowered;
    Ref<FeedbackPlayer> InteractableFeedback;
    Ref<FeedbackPlayer> PoweredFeedback;

    void Interact();
    void TriggerButtonAction() override;
    void TurnPowerGridON();

    void OnEnable() override;
    void OnDisable() override;
    void OnGameEvent(const GameEvent& gameEvent) override;

  protected:
    void Initialization() override;
};

class GridPowerReceiver : public Behaviour, public GameEventListener {
  public:
    static void Reflect(TypeBuilder<GridPowerReceiver>& t);

    Hook OnPowerGridEnabled;

    void OnGridPowerReceived() { OnPowerGridEnabled.Invoke(); }
    void OnEnable() override;
    void OnDisable() override;
    void OnGameEvent(const GameEvent& gameEvent) override;
};

}  // namespace kep

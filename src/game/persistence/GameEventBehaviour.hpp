#pragma once
// A behaviour that hears the named game events while it is enabled.
#include "engine/Component.hpp"
#include "framework/GameEvent.hpp"

namespace kep {

class GameEventBehaviour : public Behaviour, public GameEventListener {
  public:
    void OnEnable() override { GameEventManager::AddListener(this); }
    void OnDisable() override { GameEventManager::RemoveListener(this); }
};

}  // namespace kep

#pragma once
// Shows the player's health on the progress bar of its own object. The player is found by the
// "Player" tag and followed across respawns and level loads.
#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Health;
class ProgressBar;

class HealthBarUI : public Behaviour {
public:
    static void Reflect(TypeBuilder<HealthBarUI>& t);

    void LateUpdate() override;

private:
    Ref<Health> _health;
};

}  // namespace kep

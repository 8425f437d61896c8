#pragma once
// Broadcast on every health write of any Health (damage, healing, SetHealth, death, revive), for
// listeners that watch one particular health without holding it (achievements find the player's
// health themselves and ignore the rest). Most recently registered first; main thread only.
#include <cstddef>

namespace kep {

class Health;

struct HealthChangeEvent {
    Health* AffectedHealth = nullptr;
    float NewHealth = 0.0f;

    static void Trigger(Health* affectedHealth, float newHealth);
};

class HealthChangeEventListener {
  public:
    virtual ~HealthChangeEventListener() = default;
    virtual void OnHealthChangeEvent(const HealthChangeEvent& event) = 0;
};

class HealthChangeEventManager {
  public:
    HealthChangeEventManager() = delete;
    // Adding a registered listener again changes nothing; removing an absent one is silent.
    static void AddListener(HealthChangeEventListener* listener);
    static void RemoveListener(HealthChangeEventListener* listener);
    [[nodiscard]] static std::size_t ListenerCount();
};

}  // namespace kep

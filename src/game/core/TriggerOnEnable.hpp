#pragma once
// Runs designer actions each time it is switched on, and others each time it is switched off.
#include "engine/Component.hpp"

namespace kep {
template <class T>
class TypeBuilder;
}
#include "engine/Hook.hpp"

namespace kep {

class TriggerOnEnable : public Behaviour {
public:
    static void Reflect(TypeBuilder<TriggerOnEnable>& t);
    Hook OnSelfActive;
    Hook OnSelfInactive;

    void OnEnable() override { OnSelfActive.Invoke(); }
    void OnDisable() override { OnSelfInactive.Invoke(); }
};

}  // namespace kep

#pragma once
#include <string>

namespace kep {

template <class T>
class TypeBuilder;

// Damage of a named type dealt on top of a hit's base damage ("Poison", "Electric").
struct TypedDamage {
    std::string DamageType;
    float DamageCaused = 0.0f;

    static void Reflect(TypeBuilder<TypedDamage>& t);
};

}  // namespace kep

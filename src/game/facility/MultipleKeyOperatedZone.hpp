#pragma once
// A door that needs several units of one key item. Operating it: refused when the use check fails;
// nothing while no character stands in it; without RequiresKey the key action and one activation;
// otherwise refused unless the character's main inventory holds NumberOfKeysRequired units of
// KeyID, and then exactly those units are taken (RemoveKeys), the key action runs once and the
// zone activates once.
#include "framework/zones/KeyOperatedZone.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class MultipleKeyOperatedZone : public KeyOperatedZone {
  public:
    static void Reflect(TypeBuilder<MultipleKeyOperatedZone>& t);

    int NumberOfKeysRequired = 10;
    bool RemoveKeys = true;

    void TriggerButtonAction() override;
};

}  // namespace kep

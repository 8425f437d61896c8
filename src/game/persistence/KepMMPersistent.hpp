#pragma once
// The game's persistent-object marker: the stock persistent component, except that an identifier,
// once it has one, is kept for good. Scene files carry it (`kep check --fix-ids` writes one into
// every marker that lacks it), so saved states stay attached to their objects when objects are
// renamed or moved in the hierarchy. A marker still without one uses the identifier derived from
// the scene name and the object's path.
#include "framework/save/PersistentObject.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class KepMMPersistent : public PersistentObject {
  public:
    static void Reflect(TypeBuilder<KepMMPersistent>& t);

    // Gives the marker a fresh identifier only while it has none.
    void GenerateGuid() override;
};

}  // namespace kep

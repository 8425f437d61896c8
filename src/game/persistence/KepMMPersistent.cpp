/*
 * Fills UniqueID only while it is empty; reflection adds nothing to the base type's.
 */
#include "game/persistence/KepMMPersistent.hpp"

#include "engine/TypeRegistry.hpp"

namespace kep {

void KepMMPersistent::Reflect(TypeBuilder<KepMMPersistent>& t) {
    t.Base<PersistentObject>();
}

void KepMMPersistent::GenerateGuid() {
    if (UniqueID.empty()) UniqueID = NewGuid();
}

}  // namespace kep

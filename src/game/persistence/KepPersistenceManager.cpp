/*
 * Narrows the base class's instance with a dynamic cast, so a null or differently typed manager
 * gives null.
 */
#include "game/persistence/KepPersistenceManager.hpp"

#include "engine/TypeRegistry.hpp"

namespace kep {

void KepPersistenceManager::Reflect(TypeBuilder<KepPersistenceManager>& t) {
    t.Base<PersistenceManager>();
}

KepPersistenceManager* KepPersistenceManager::Instance() {
    return dynamic_cast<KepPersistenceManager*>(PersistenceManager::Instance());
}

}  // namespace kep

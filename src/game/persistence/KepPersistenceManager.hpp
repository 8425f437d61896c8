#pragma once
// The game's persistence manager: the framework's snapshot of every visited scene's persistent
// objects, written to "<object name>_<PersistenceID>.persistence" in the working folder on "Save"
// and read back (working folder, else committed) on "Load". One instance lives for the whole run.
// Every step is the framework's overridable operation; the game keeps them as they are.
#include "framework/save/PersistenceManager.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class KepPersistenceManager : public PersistenceManager {
  public:
    static void Reflect(TypeBuilder<KepPersistenceManager>& t);

    // The run's persistence manager when it is this class, else null.
    [[nodiscard]] static KepPersistenceManager* Instance();
};

}  // namespace kep

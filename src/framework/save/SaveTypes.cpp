/*
 * Registers the save method enumeration and two persistence classes with the registry it is
 * handed, each under a text name spelled like its C++ identifier.
 */
#include "framework/save/SaveTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "framework/save/PersistentObject.hpp"
#include "framework/save/PersistenceManager.hpp"
#include "framework/save/SaveLoadMethods.hpp"

namespace kep {

void RegisterSaveTypes(TypeRegistry& registry) {
    // The pairs are written out by hand, so a new enumerator needs its own row here.
    registry.Enum<SaveLoadMethods>("SaveLoadMethods",
                                   {{"Json", SaveLoadMethods::Json},
                                    {"JsonEncrypted", SaveLoadMethods::JsonEncrypted},
                                    {"Binary", SaveLoadMethods::Binary},
                                    {"BinaryEncrypted", SaveLoadMethods::BinaryEncrypted}});
    registry.Register<PersistentObject>("PersistentObject");
    registry.Register<PersistenceManager>("PersistenceManager");
}

}  // namespace kep

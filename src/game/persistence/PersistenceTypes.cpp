/*
 * Binds the names used in scene data to the C++ types of the persistence code. The same registry
 * is what the identifier fixer asks when it meets a component's type name, so a marker type has to
 * be registered under the name the scene files use. A type added to this folder needs its own line
 * here.
 */
#include "game/persistence/PersistenceTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "framework/save/SaveLoadMethods.hpp"
#include "game/persistence/DungeonDoorSaveLoadSettings.hpp"
#include "game/persistence/FileCopier.hpp"
#include "game/persistence/GameSaveTerminal.hpp"
#include "game/persistence/GameSceneSettings.hpp"
#include "game/persistence/KepGameSaveManager.hpp"
#include "game/persistence/KepMMPersistent.hpp"
#include "game/persistence/KepPersistenceManager.hpp"
#include "game/persistence/KepPersistentDrop.hpp"
#include "game/persistence/PersistentDrop.hpp"
#include "game/persistence/RescanGraphsOnLoad.hpp"

namespace kep {

void RegisterPersistenceTypes(TypeRegistry& registry) {
    // Both drop keepers reflect a SaveLoadMethod field of this type; these are the names of its
    // values.
    registry.Enum<SaveLoadMethods>("SaveLoadMethods",
                                   {{"Json", SaveLoadMethods::Json},
                                    {"JsonEncrypted", SaveLoadMethods::JsonEncrypted},
                                    {"Binary", SaveLoadMethods::Binary},
                                    {"BinaryEncrypted", SaveLoadMethods::BinaryEncrypted}});
    registry.Register<KepGameSaveManager>("KepGameSaveManager");
    registry.Register<GameSaveTerminal>("GameSaveTerminal");
    registry.Register<FileCopier>("FileCopier");
    registry.Register<GameSceneSettings>("GameSceneSettings");
    registry.Register<KepPersistenceManager>("KepPersistenceManager");
    registry.Register<KepMMPersistent>("KepMMPersistent");
    registry.Register<DungeonDoorSaveLoadSettings>("DungeonDoorSaveLoadSettings");
    registry.Register<KepPersistentDrop>("KepPersistentDrop");
    registry.Register<PersistentDrop>("PersistentDrop");
    // Declared beside PersistentDrop but not derived from it, so it is registered separately.
    registry.Register<PersistentDropNewGame>("PersistentDropNewGame");
    registry.Register<RescanGraphsOnLoad>("RescanGraphsOnLoad");
}

}  // namespace kep

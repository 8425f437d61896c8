/*
 * Enters the dialogue types in the type registry under the names given here. DialogueElement is a
 * plain struct entry, while the zone, the box and the two handlers are registered as full types.
 */
#include "game/dialogue/DialogueTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "game/dialogue/DialogueTextBox.hpp"
#include "game/dialogue/DialogueTextZone.hpp"
#include "game/dialogue/DialogueUIActivationHandler.hpp"

namespace kep {

void RegisterDialogueTypes(TypeRegistry& registry) {
    registry.Struct<DialogueElement>("DialogueElement");
    registry.Register<DialogueTextZone>("DialogueTextZone");
    registry.Register<DialogueTextBox>("DialogueTextBox");
    registry.Register<DialogueUIActivationHandler>("DialogueUIActivationHandler");
    registry.Register<DialougeHandler>("DialougeHandler");
}

}  // namespace kep

/*
 * Makes the player components, hide-outs, items and HUD widgets known to the type registry under
 * fixed names. It keeps no state of its own, as everything goes into the registry passed in. A new
 * type of this group needs its include and its own line here before scene data can name it.
 */
#include "game/player/PlayerTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "game/player/BatteryChargeStation.hpp"
#include "game/player/CharacterFlashLightAbility.hpp"
#include "game/player/CharacterHideAbility.hpp"
#include "game/player/CharacterStamina.hpp"
#include "game/player/FlashLightBatteryItem.hpp"
#include "game/player/FlashLightItem.hpp"
#include "game/player/FlashLightUI.hpp"
#include "game/player/CharacterOnPresenceCompromised.hpp"
#include "game/player/CharacterPushPullObject2D.hpp"
#include "game/player/ForcePush.hpp"
#include "game/player/HideOut.hpp"
#include "game/player/HideOutMaterialHandler.hpp"
#include "game/player/PlayerSettingsSaveLoad.hpp"
#include "game/player/StaminaBarUI.hpp"
#include "game/player/StaminaItem.hpp"

namespace kep {

void RegisterPlayerTypes(TypeRegistry& registry) {
    // The quoted names are what scene data refers to, so changing one breaks data that uses it,
    // even when the C++ class keeps its name.
    registry.Register<CharacterHideAbility>("CharacterHideAbility");
    registry.Register<CharacterOnPresenceCompromised>("CharacterOnPresenceCompromised");
    registry.Register<HideOut>("HideOut");
    registry.Register<HideOutMaterialHandler>("HideOutMaterialHandler");
    registry.Register<CharacterStamina>("CharacterStamina");
    registry.Register<StaminaBarUI>("StaminaBarUI");
    registry.Register<StaminaItem>("StaminaItem");
    registry.Register<CharacterFlashLightAbility>("CharacterFlashLightAbility");
    registry.Register<FlashLightUI>("FlashLightUI");
    registry.Register<BatteryChargeStation>("BatteryChargeStation");
    registry.Register<FlashLightItem>("FlashLightItem");
    registry.Register<FlashLightBatteryItem>("FlashLightBatteryItem");
    registry.Register<PlayerSettingsSaveLoad>("PlayerSettingsSaveLoad");
    registry.Register<CharacterPushPullObject2D>("CharacterPushPullObject2D");
    // The type of ForcePush's PushDirection field. The five pairs cover the whole enum, and a new
    // enumerator needs a pair here to be known by name. TriggerFilter is a plain int, so its flag
    // enum is not registered.
    registry.Enum<PushDirections>("PushDirections",
                                  {{"BasedOnOwnerPosition", PushDirections::BasedOnOwnerPosition},
                                   {"BasedOnSpeed", PushDirections::BasedOnSpeed},
                                   {"BasedOnDirection", PushDirections::BasedOnDirection},
                                   {"BasedOnTransformForward", PushDirections::BasedOnTransformForward},
                                   {"BasedOnScriptDirection", PushDirections::BasedOnScriptDirection}});
    registry.Register<ForcePush>("ForcePush");
}

}  // namespace kep

#include "game/player/PlayerTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "game/player/CharacterHideAbility.hpp"
#include "game/player/CharacterOnPresenceCompromised.hpp"
#include "game/player/HideOut.hpp"
#include "game/player/HideOutMaterialHandler.hpp"

namespace kep {

void RegisterPlayerTypes(TypeRegistry& registry) {
    registry.Register<CharacterHideAbility>("CharacterHideAbility");
    registry.Register<CharacterOnPresenceCompromised>("CharacterOnPresenceCompromised");
    registry.Register<HideOut>("HideOut");
    registry.Register<HideOutMaterialHandler>("HideOutMaterialHandler");
}

}  // namespace kep

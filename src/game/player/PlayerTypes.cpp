#include "game/player/PlayerTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "game/player/CharacterHideAbility.hpp"
#include "game/player/CharacterOnPresenceCompromised.hpp"
#include "game/player/CharacterPushPullObject2D.hpp"
#include "game/player/ForcePush.hpp"
#include "game/player/HideOut.hpp"
#include "game/player/HideOutMaterialHandler.hpp"

namespace kep {

void RegisterPlayerTypes(TypeRegistry& registry) {
    registry.Register<CharacterHideAbility>("CharacterHideAbility");
    registry.Register<CharacterOnPresenceCompromised>("CharacterOnPresenceCompromised");
    registry.Register<HideOut>("HideOut");
    registry.Register<HideOutMaterialHandler>("HideOutMaterialHandler");
    registry.Register<CharacterPushPullObject2D>("CharacterPushPullObject2D");
    registry.Enum<PushDirections>("PushDirections",
                                  {{"BasedOnOwnerPosition", PushDirections::BasedOnOwnerPosition},
                                   {"BasedOnSpeed", PushDirections::BasedOnSpeed},
                                   {"BasedOnDirection", PushDirections::BasedOnDirection},
                                   {"BasedOnTransformForward", PushDirections::BasedOnTransformForward},
                                   {"BasedOnScriptDirection", PushDirections::BasedOnScriptDirection}});
    registry.Register<ForcePush>("ForcePush");
}

}  // namespace kep

/*
 * Fills a TypeRegistry with the framework's enums, structs and classes, each under the name that
 * data uses for it. RegisterFrameworkTypes is the way in: it runs the local character group first,
 * then the manager, zone, HUD, AI and save registrations, all writing to the same registry. The
 * strings are keys, so changing one breaks data that still uses the old name.
 */
#include "framework/FrameworkTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "framework/CharacterStates.hpp"
#include "framework/ai/AIBrain.hpp"
#include "framework/ai/AiTypes.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterController2D.hpp"
#include "framework/character/CharacterInventory.hpp"
#include "framework/character/CharacterMovement.hpp"
#include "framework/character/CharacterOrientation2D.hpp"
#include "framework/character/CharacterRotation2D.hpp"
#include "framework/character/CharacterRun.hpp"
#include "framework/character/Health.hpp"
#include "framework/character/InputManager.hpp"
#include "framework/character/TypedDamage.hpp"
#include "framework/managers/ManagerTypes.hpp"
#include "framework/hud/HealthBarUI.hpp"
#include "framework/hud/SettingToggle.hpp"
#include "framework/hud/TouchControls.hpp"
#include "framework/zones/ZoneTypes.hpp"
#include "framework/save/SaveTypes.hpp"

namespace kep {
namespace {

void RegisterCharacterTypes(TypeRegistry& registry) {
    // The table is kept by hand: a new enumerator has no name in the registry until it gets a pair
    // here.
    registry.Enum<MovementStates>("MovementStates", {{"Null", MovementStates::Null},
                                                     {"Idle", MovementStates::Idle},
                                                     {"Walking", MovementStates::Walking},
                                                     {"Running", MovementStates::Running},
                                                     {"Crouching", MovementStates::Crouching},
                                                     {"Crawling", MovementStates::Crawling},
                                                     {"Dashing", MovementStates::Dashing},
                                                     {"Pushing", MovementStates::Pushing},
                                                     {"Hiding", MovementStates::Hiding}});
    // Null is an entry of its own with value 0, and Normal is 1, so a zero value does not mean
    // Normal.
    registry.Enum<ConditionStates>("ConditionStates",
                                   {{"Null", ConditionStates::Null},
                                    {"Normal", ConditionStates::Normal},
                                    {"ControlledMovement", ConditionStates::ControlledMovement},
                                    {"Frozen", ConditionStates::Frozen},
                                    {"Paused", ConditionStates::Paused},
                                    {"Dead", ConditionStates::Dead},
                                    {"Stunned", ConditionStates::Stunned}});
    registry.Enum<CharacterTypes>("CharacterTypes",
                                  {{"Player", CharacterTypes::Player}, {"AI", CharacterTypes::AI}});
    // The stored numbers come from the enumerators, so the order of the pairs here does not affect
    // them.
    registry.Enum<FacingDirections>("FacingDirections", {{"West", FacingDirections::West},
                                                         {"East", FacingDirections::East},
                                                         {"North", FacingDirections::North},
                                                         {"South", FacingDirections::South}});
    // Struct refuses components and assets at compile time, and the entry gets no factory.
    registry.Struct<TypedDamage>("TypedDamage");

    registry.Register<InputManager>("InputManager");
    // A callback replaces the default one, so Character::Reflect has to be called explicitly or
    // its fields and operations would be missing. A subclass using Base<Character>() runs only
    // Character::Reflect, and so does not receive the field added here.
    registry.Register<Character>("Character", [](TypeBuilder<Character>& t) {
        Character::Reflect(t);
        // The brain is typed by the AI layer, which stands above the character's: its field is
        // registered here, where both are known.
        t.Field("CharacterBrain", &Character::CharacterBrain);
    });
    // The one-argument form calls the class's own Reflect if it has one; a class without it still
    // compiles, but describes no fields.
    registry.Register<CharacterController2D>("CharacterController2D");
    registry.Register<Health>("Health");
    registry.Register<CharacterMovement>("CharacterMovement");
    registry.Register<CharacterRun>("CharacterRun");
    registry.Register<CharacterOrientation2D>("CharacterOrientation2D");
    registry.Register<CharacterRotation2D>("CharacterRotation2D");
    registry.Register<CharacterInventory>("CharacterInventory");
}

}  // namespace

// Order matters where a type takes in a base that has no Reflect: Base() then copies the base's
// registered entry, which must already exist.
void RegisterFrameworkTypes(TypeRegistry& registry) {
    RegisterCharacterTypes(registry);
    RegisterManagerTypes(registry);
    RegisterZoneTypes(registry);
    // Classes are not discovered automatically: a new HUD class needs its own line here before
    // data can name it.
    registry.Register<HealthBarUI>("HealthBarUI");
    registry.Register<TouchButton>("TouchButton");
    registry.Register<TouchStick>("TouchStick");
    registry.Register<TouchControls>("TouchControls");
    registry.Register<SettingToggle>("SettingToggle");
    RegisterAiTypes(registry);
    RegisterSaveTypes(registry);
}

}  // namespace kep

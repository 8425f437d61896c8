#pragma once
// What the facility devices need of the character operating them: its main inventory, reached
// through its inventory ability (its MainInventoryName and PlayerID).
namespace kep {

class Character;
class Inventory;

// Null when the character has no inventory ability or its main inventory is not in the scene.
[[nodiscard]] Inventory* MainInventoryOf(Character& character);
// Whether the character carries an inventory ability at all.
[[nodiscard]] bool HasInventoryAbility(Character& character);

}  // namespace kep

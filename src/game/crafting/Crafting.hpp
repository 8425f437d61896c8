#pragma once
// Crafting a recipe inside one inventory. A recipe crafts only when every ingredient is there (rows
// naming the same item add up) and the product fits once the ingredients are gone; otherwise
// nothing changes at all.
namespace kep {

class Inventory;
struct Recipe;

class Crafting {
  public:
    Crafting() = delete;

    [[nodiscard]] static bool ContainsIngredientsForRecipe(const Inventory& inventory, const Recipe& recipe);
    // Units of the recipe's product the inventory could take after the ingredients were removed.
    [[nodiscard]] static int RoomForProduct(const Inventory& inventory, const Recipe& recipe);
    // Crafts once; true when the product was added (and a pick event raised for it).
    static bool Craft(Inventory& inventory, const Recipe& recipe);
};

}  // namespace kep

#pragma once
// Crafting data: a recipe turns ingredient stacks into a product stack inside one inventory. A Craft
// record (content/crafting/*.json) is the list of recipes one crafting panel offers.
#include <memory>
#include <string>
#include <vector>

#include "engine/Asset.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class InventoryItem;

struct Ingredient {
    // Display text; whatever the data says is replaced by ToString() wherever it is shown.
    std::string Name;
    std::shared_ptr<const InventoryItem> Item;
    int Quantity = 0;

    // "Battery" for one unit, "3 Batterys" for three, "0 Battery" for none; "null" without an item.
    [[nodiscard]] std::string ToString() const;

    static void Reflect(TypeBuilder<Ingredient>& t);
};

// Its own Item and Quantity are the product.
struct Recipe : Ingredient {
    std::vector<Ingredient> Ingredients;

    // The ingredients' texts in order, joined with ", ".
    [[nodiscard]] std::string IngredientsText() const;

    static void Reflect(TypeBuilder<Recipe>& t);
};

class Craft : public Asset {
  public:
    std::vector<Recipe> Recipes;

    static void Reflect(TypeBuilder<Craft>& t);
};

}  // namespace kep

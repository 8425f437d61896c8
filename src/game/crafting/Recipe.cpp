/*
 * Builds the display texts of ingredients and recipes and lists their data fields for the type
 * registry.
 */
#include "game/crafting/Recipe.hpp"

#include "engine/TypeRegistry.hpp"
#include "inventory/InventoryItem.hpp"

namespace kep {

// Zero and negative quantities keep their number but get no plural "s". A missing item is treated
// like a word, so three of it read "3 nulls".
std::string Ingredient::ToString() const {
    std::string text = Quantity == 1 ? std::string() : std::to_string(Quantity) + " ";
    text += Item ? Item->DisplayName() : std::string("null");
    if (Quantity >= 2) text += "s";
    return text;
}

std::string Recipe::IngredientsText() const {
    std::string text;
    for (const Ingredient& ingredient : Ingredients) {
        if (!text.empty()) text += ", ";
        text += ingredient.ToString();
    }
    return text;
}

void Ingredient::Reflect(TypeBuilder<Ingredient>& t) {
    t.Field("Name", &Ingredient::Name);
    t.Field("Item", &Ingredient::Item);
    t.Field("Quantity", &Ingredient::Quantity);
}

// Ingredient's fields are listed again because no Base call brings them in.
void Recipe::Reflect(TypeBuilder<Recipe>& t) {
    t.Field("Name", &Recipe::Name);
    t.Field("Item", &Recipe::Item);
    t.Field("Quantity", &Recipe::Quantity);
    t.Field("Ingredients", &Recipe::Ingredients);
}

void Craft::Reflect(TypeBuilder<Craft>& t) { t.Field("Recipes", &Craft::Recipes); }

}  // namespace kep

/*
 * Enters the crafting types in the type registry under the names given here and adds the crafting
 * content checks. Ingredient comes before Recipe, which holds a list of it, and Recipe before
 * Craft.
 */
#include "game/crafting/CraftingTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "game/crafting/Combine.hpp"
#include "game/crafting/CombineInventoryDragAndDrop.hpp"
#include "game/crafting/CraftingButtons.hpp"
#include "game/crafting/CraftingContentCheck.hpp"
#include "game/crafting/Recipe.hpp"

namespace kep {

void RegisterCraftingTypes(TypeRegistry& registry) {
    AddCraftingContentChecks();
    registry.Struct<Ingredient>("Ingredient");
    registry.Struct<Recipe>("Recipe");
    registry.Register<Craft>("Craft");
    registry.Struct<CombineRecipe>("CombineRecipe");
    registry.Register<Combine>("Combine");
    registry.Register<CraftingButtons>("CraftingButtons");
    registry.Register<CombineInventoryDragAndDrop>("CombineInventoryDragAndDrop");
}

}  // namespace kep

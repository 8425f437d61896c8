#pragma once
// `kep check` rules for the recipe and combination records under content/crafting/: a recipe
// without a product or with a quantity below 1 would never craft (or craft nothing); an ingredient
// row without an item could never be met; a combination row with an unset item silently ends the
// table there, so the rows after it would never combine.
namespace kep {

void AddCraftingContentChecks();

}  // namespace kep

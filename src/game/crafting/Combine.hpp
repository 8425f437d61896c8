#pragma once
// The combination table (content/crafting/*.json): pairs of items that merge into a third, matched
// in either order. Rows are read in order; a row with an unset item ends the table there, and a
// later row for the same ordered pair replaces an earlier one.
#include <memory>
#include <string>
#include <vector>

#include "engine/Asset.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Inventory;
class InventoryItem;

struct CombineRecipe {
    std::shared_ptr<const InventoryItem> Item1;
    std::shared_ptr<const InventoryItem> Item2;
    std::shared_ptr<const InventoryItem> Result;

    static void Reflect(TypeBuilder<CombineRecipe>& t);
};

class Combine : public Asset {
  public:
    std::vector<CombineRecipe> CombineRecipes;

    // The result for the ordered pair, else for the pair the other way round; null when neither.
    [[nodiscard]] std::shared_ptr<const InventoryItem> ResultFor(const std::string& id1, const std::string& id2) const;

    // One unit of each slot's item into one unit of the result, added to the first inventory (and
    // equipped there when it is an equipment inventory). Equipped sources are unequipped before they
    // are used up. False, with nothing changed, for an unknown pair or when the result would not fit.
    bool TryCombineItems(Inventory& item1Inventory, int item1Index, Inventory& item2Inventory, int item2Index) const;

    static void Reflect(TypeBuilder<Combine>& t);

  private:
    // The result stored under exactly this ordered pair. Tables are a handful of rows, so the rows
    // are read on each look-up rather than kept in a second structure that could go stale.
    [[nodiscard]] std::shared_ptr<const InventoryItem> Lookup(const std::string& id1, const std::string& id2) const;
};

}  // namespace kep

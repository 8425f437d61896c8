/*
 * Decides whether a recipe can be made from an inventory and makes it. Ingredient rows are summed
 * per item id for both the stock check and the room forecast. The forecast works on a copy of the
 * slots, so Craft alone changes the inventory, and only after both checks pass.
 */
#include "game/crafting/Crafting.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/crafting/Recipe.hpp"
#include "inventory/Inventory.hpp"
#include "inventory/InventoryItem.hpp"

namespace kep {
namespace {

// Units each item id must be there in all: two rows naming one item ask for both amounts.
std::map<std::string, int> Needed(const Recipe& recipe, bool& missingItem) {
    // Rows of 2 and 3 for the same id become one entry of 5; checked separately, a stock of 3
    // would wrongly satisfy both.
    std::map<std::string, int> needed;
    missingItem = false;
    for (const Ingredient& ingredient : recipe.Ingredients) {
        if (ingredient.Quantity <= 0) continue;
        if (InventoryItem::IsNull(ingredient.Item.get())) {
            missingItem = true;
            continue;
        }
        needed[ingredient.Item->ItemID] += ingredient.Quantity;
    }
    return needed;
}

}  // namespace

bool Crafting::ContainsIngredientsForRecipe(const Inventory& inventory, const Recipe& recipe) {
    bool missingItem = false;
    const std::map<std::string, int> needed = Needed(recipe, missingItem);
    if (missingItem) return false;
    // A recipe with no positive ingredient rows passes, as all_of is true for an empty map.
    return std::all_of(needed.begin(), needed.end(),
                       [&](const auto& entry) { return inventory.QuantityOf(entry.first) >= entry.second; });
}

int Crafting::RoomForProduct(const Inventory& inventory, const Recipe& recipe) {
    const InventoryItem* product = recipe.Item.get();
    if (InventoryItem::IsNull(product)) return 0;
    // The slots as they would be once the ingredients were taken, the way the inventory takes them
    // (from the last slot backwards).
    struct Held {
        std::string id;
        int quantity;
    };
    std::vector<Held> slots;
    for (int i = 0; i < inventory.Size(); ++i) {
        const InventoryItem* item = inventory.Item(i);
        slots.push_back(InventoryItem::IsNull(item) ? Held{{}, 0} : Held{item->ItemID, item->Quantity});
    }
    bool missingItem = false;
    // The missing-item flag goes unread here; Craft has already refused such recipes.
    for (const auto& [id, quantity] : Needed(recipe, missingItem)) {
        int left = quantity;
        // Direction decides which slots empty: taking 3 from stacks of 2 and 5 backwards leaves 2
        // and 2, while forwards would free the first slot.
        for (auto it = slots.rbegin(); it != slots.rend() && left > 0; ++it) {
            if (it->id != id) continue;
            const int take = std::min(left, it->quantity);
            it->quantity -= take;
            left -= take;
            // Clearing the id marks the slot as empty, so the count below gives it a full stack of
            // room.
            if (it->quantity == 0) it->id.clear();
        }
    }
    const long stack = std::max(1, product->MaximumStack);
    long room = 0;
    long held = 0;
    for (const Held& slot : slots) {
        if (slot.id.empty())
            room += stack;
        else if (slot.id == product->ItemID) {
            room += std::max(0L, stack - slot.quantity);
            held += slot.quantity;
        }
    }
    // With stacks of 10, one empty slot and one holding 7 give room for 13. A total limit of 12
    // leaves only 5 more, so the answer is 5.
    return static_cast<int>(std::min(room, std::max(0L, product->MaximumQuantity - held)));
}

bool Crafting::Craft(Inventory& inventory, const Recipe& recipe) {
    // Must come first: the room forecast assumes the ingredients are there to be taken.
    if (!ContainsIngredientsForRecipe(inventory, recipe)) return false;
    // Nothing is consumed unless the whole product fits afterwards: there is no give-back that
    // could fail half-way.
    if (recipe.Quantity <= 0 || RoomForProduct(inventory, recipe) < recipe.Quantity) return false;
    for (const Ingredient& ingredient : recipe.Ingredients)
        if (ingredient.Item && ingredient.Quantity > 0) inventory.RemoveItemByID(ingredient.Item->ItemID, ingredient.Quantity);
    const int added = inventory.AddItem(*recipe.Item, recipe.Quantity);
    if (added <= 0) return false;
    // Reports the number really added rather than the recipe's quantity.
    InventoryEvent::Trigger(InventoryEventType::Pick, nullptr, std::string(), recipe.Item, added, 0,
                            std::string(Inventory::DefaultPlayerID));
    return true;
}

}  // namespace kep

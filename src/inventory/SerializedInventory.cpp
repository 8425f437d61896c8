/*
 * Checks a loaded save record against an inventory's slot count and resolves its ids through the
 * caller's look-up, without touching an inventory. Mismatched lengths reject the whole record,
 * while a bad slot costs only that slot. Problems turns the outcome into one log line.
 */
#include "inventory/SerializedInventory.hpp"

#include "inventory/InventoryItem.hpp"
#include "inventory/ItemLibrary.hpp"

namespace kep {

std::string CheckedInventoryRecord::Problems(std::string_view file) const {
    if (!fits) return std::string(file) + ": the saved slots do not fit this inventory; nothing loaded from it";
    if (refused.empty()) return {};
    std::string line = std::string(file) + ": refused ";
    for (std::size_t i = 0; i < refused.size(); ++i) {
        if (i > 0) line += ", ";
        line += "slot " + std::to_string(refused[i].first) + " (" + refused[i].second + ")";
    }
    return line + "; the other slots loaded";
}

CheckedInventoryRecord CheckSerializedInventory(
    const SerializedInventory& record, std::size_t slotCount,
    const std::function<std::shared_ptr<const InventoryItem>(std::string_view id)>& find) {
    CheckedInventoryRecord out;
    // Returning here leaves `fits` false and the lists empty, so callers must test `fits` before
    // indexing them.
    if (record.ContentType.size() != slotCount || record.ContentQuantity.size() != slotCount) return out;
    out.fits = true;
    // An unknown type only clears this flag; the slots are still checked, and Problems does not
    // mention it.
    out.typeKnown = record.InventoryType == 0 || record.InventoryType == 1;
    out.items.resize(slotCount);
    out.quantities.assign(slotCount, 0);
    for (std::size_t i = 0; i < slotCount; ++i) {
        const std::string& id = record.ContentType[i];
        if (id.empty()) continue;
        // Validation sees the id as saved, so "Items/Battery" is refused for its '/' although
        // ItemLibrary::Find would strip that prefix.
        std::shared_ptr<const InventoryItem> item = ItemLibrary::IsValidItemId(id) ? find(id) : nullptr;
        const int quantity = record.ContentQuantity[i];
        if (!item) {
            out.refused.emplace_back(static_cast<int>(i), "unknown item id");
        } else if (quantity < 1 || quantity > item->MaximumQuantity) {
            // Quantities are refused, not clamped: with a maximum of 10, both 0 and 11 leave the
            // slot empty.
            out.refused.emplace_back(static_cast<int>(i), "quantity out of range");
        } else {
            out.items[i] = std::move(item);
            out.quantities[i] = quantity;
        }
    }
    return out;
}

}  // namespace kep

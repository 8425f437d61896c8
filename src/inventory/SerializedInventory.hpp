#pragma once
// The plain inventory save record: per slot the item id (empty for an empty slot) and quantity,
// plus the inventory type and the display flag. Rows, columns and name are kept for records that
// extend this one and are not written by saving (0 and empty).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kep {

class InventoryItem;

struct SerializedInventory {
    static constexpr std::string_view RecordType = "SerializedInventory";
    static constexpr std::uint32_t Version = 1;

    int NumberOfRows = 0;
    int NumberOfColumns = 0;
    std::string InventoryName;
    int InventoryType = 0;
    bool DrawContentInInspector = false;
    std::vector<std::string> ContentType;
    std::vector<int> ContentQuantity;

    template <class V>
    void Visit(V& v) {
        v("NumberOfRows", NumberOfRows);
        v("NumberOfColumns", NumberOfColumns);
        v("InventoryName", InventoryName);
        v("InventoryType", InventoryType);
        v("DrawContentInInspector", DrawContentInInspector);
        v("ContentType", ContentType);
        v("ContentQuantity", ContentQuantity);
    }
    friend bool operator==(const SerializedInventory&, const SerializedInventory&) = default;
};

// What of a loaded record may go into an inventory of `slotCount` slots.
struct CheckedInventoryRecord {
    // False: the record as a whole does not fit (another slot count, lists of different lengths);
    // nothing of it is used.
    bool fits = false;
    // One item record (null: empty) and quantity per slot, when it fits. Refused slots are empty.
    std::vector<std::shared_ptr<const InventoryItem>> items;
    std::vector<int> quantities;
    // Slot indexes refused, and why ("unknown item id", "quantity out of range").
    std::vector<std::pair<int, std::string>> refused;
    // Only for a record that fits and has a type the framework knows.
    bool typeKnown = false;

    // One line for the log: "<file>: ..." naming the refused slots or the mismatch; empty when
    // everything was sound.
    [[nodiscard]] std::string Problems(std::string_view file) const;
};

// Checks `record` slot by slot: an id must be a valid item id that `find` knows (find is only
// asked about valid ids), and its quantity 1 ..= the item's MaximumQuantity. An empty id is an
// empty slot whatever its quantity.
[[nodiscard]] CheckedInventoryRecord CheckSerializedInventory(
    const SerializedInventory& record, std::size_t slotCount,
    const std::function<std::shared_ptr<const InventoryItem>(std::string_view id)>& find);

}  // namespace kep

#pragma once
// A run inventory for composed items: a pick prepares the item (rolls its damage) before a copy is
// stored, and the save record carries each slot item's JSON state beside its id and quantity.
//
// It saves where the game's other run inventories do: "Save" writes the working folder
// ("Memory/"), save points commit it to "Disk/", "Load" reads the working folder first and the
// committed one second, and a new game wipes both. So a continue rolls it back to the save point
// like the rest of the run, and a new game starts it empty.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/items/InventoryKep.hpp"
#include "inventory/SerializedInventory.hpp"

namespace kep {

template <class T>
class TypeBuilder;

// The plain record plus, per slot, the item's saved state (empty for items without any).
struct ExtendedSerializedInventory : SerializedInventory {
    static constexpr std::string_view RecordType = "ExtendedSerializedInventory";
    static constexpr std::uint32_t Version = 1;
    static constexpr std::size_t MaxFileBytes = 4u << 20;

    std::vector<std::string> ContentSaveData;

    template <class V>
    void Visit(V& v) {
        SerializedInventory::Visit(v);
        v("ContentSaveData", ContentSaveData);
    }
    friend bool operator==(const ExtendedSerializedInventory&, const ExtendedSerializedInventory&) = default;
};

class ComposedItemInventory : public InventoryKep {
  public:
    void FillExtendedSerializedInventory(ExtendedSerializedInventory& record) const;
    // The plain part as the framework applies it, then each slot item's state by position.
    bool ExtractExtendedSerializedInventory(const ExtendedSerializedInventory& record, std::string_view file);

    bool WriteRecord(std::string_view folder) const override;
    bool ReadRecord(std::string_view folder) override;
    void OnInventoryEvent(const InventoryEvent& event) override;

    static void Reflect(TypeBuilder<ComposedItemInventory>& t);
};

}  // namespace kep

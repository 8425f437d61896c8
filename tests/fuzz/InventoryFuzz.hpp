/*
 * Treats arbitrary bytes as a save file and returns false only when a rule about the decoded
 * record is broken. Input that does not decode, names another record type or cannot be read as a
 * record returns true, because rejecting bad input is correct behaviour. The property and the seed
 * builder share one key, so the encrypted seeds can be read back by the property. FuzzItem stands
 * in for the game's item lookup and knows two ids.
 */
#pragma once
// The inventory-record fuzzer's property and seeds, shared by the libFuzzer program and the replay
// test: a file of any method that decodes as an inventory record is checked against a small item
// library; whatever is accepted must be sound, and the record must re-encode to the same value.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/save/RecordCodec.hpp"
#include "framework/save/SaveFormat.hpp"
#include "inventory/InventoryItem.hpp"
#include "inventory/ItemLibrary.hpp"
#include "inventory/SerializedInventory.hpp"

namespace kep::fuzz {

inline constexpr std::string_view kInventoryFuzzKey = "MyVaultWords";

inline std::shared_ptr<const InventoryItem> FuzzItem(std::string_view id) {
    // Built once, on the first call, so later lookups return the same object instead of allocating
    // for each slot.
    static const auto battery = [] {
        auto item = std::make_shared<InventoryItem>();
        item->ItemID = "Battery";
        item->MaximumStack = 5;
        item->MaximumQuantity = 12;
        return item;
    }();
    static const auto medkit = [] {
        auto item = std::make_shared<InventoryItem>();
        item->ItemID = "Medkit";
        return item;
    }();
    if (id == "Battery") return battery;
    if (id == "Medkit") return medkit;
    return nullptr;
}

inline bool FuzzInventoryRecord(std::string_view input) {
    const DecodedSaveFile d = DecodeSaveFile(input, kInventoryFuzzKey);
    if (!d.Ok() || d.header.recordType != SerializedInventory::RecordType) return true;
    SerializedInventory record;
    std::string error;
    if (!ValueToRecord(d.data, record, d.header.version, error)) return true;
    // Checks against the record's own slot count and against a fixed 4, so a record of one slot is
    // also tried on an inventory it does not fit.
    for (std::size_t slots : {record.ContentType.size(), std::size_t{4}}) {
        const CheckedInventoryRecord checked = CheckSerializedInventory(record, slots, FuzzItem);
        if (!checked.fits) {
            // A refusal is legitimate only when one of the two lists differs in length from the
            // slot count.
            if (record.ContentType.size() == slots && record.ContentQuantity.size() == slots) return false;
            continue;
        }
        if (checked.items.size() != slots || checked.quantities.size() != slots) return false;
        for (std::size_t i = 0; i < slots; ++i) {
            const auto& item = checked.items[i];
            if (!item) {
                // An empty slot must not keep a quantity, or the count would belong to no item.
                if (checked.quantities[i] != 0) return false;
                continue;
            }
            if (!ItemLibrary::IsValidItemId(record.ContentType[i]) || item->ItemID != record.ContentType[i] ||
                checked.quantities[i] < 1 || checked.quantities[i] > item->MaximumQuantity)
                return false;
        }
        (void)checked.Problems("fuzz.inventory");
    }
    std::string bytes;
    // Reusing the decoded header keeps the method and version, so the second decode takes the same
    // format path as the first.
    if (!EncodeSaveFile(d.header, RecordToValue(record), kInventoryFuzzKey, bytes, nullptr)) return false;
    const DecodedSaveFile e = DecodeSaveFile(bytes, kInventoryFuzzKey);
    SerializedInventory back;
    return e.Ok() && ValueToRecord(e.data, back, e.header.version, error) && back == record;
}

// A sound record, one with every kind of bad slot, and one of another slot count, in each method.
inline std::vector<std::pair<std::string, std::string>> InventorySeeds() {
    SerializedInventory sound;
    sound.ContentType = {"Battery", "", "Medkit", "Battery"};
    sound.ContentQuantity = {5, 0, 1, 2};
    SerializedInventory bad;
    bad.InventoryType = 7;
    // Slot by slot: an id with path characters, an id FuzzItem does not know, 99 against a maximum
    // of 12, and a negative quantity.
    bad.ContentType = {"../Battery", "Nope", "Battery", "Medkit"};
    bad.ContentQuantity = {1, 1, 99, -1};
    SerializedInventory shorter;
    shorter.ContentType = {"Battery"};
    // Two quantities for one type, so the lists disagree with each other as well as with a
    // four-slot inventory.
    shorter.ContentQuantity = {1, 2};
    std::vector<std::pair<std::string, std::string>> seeds;
    int k = 0;
    for (const SerializedInventory* r : {&sound, &bad, &shorter}) {
        for (SaveLoadMethods m : {SaveLoadMethods::Json, SaveLoadMethods::JsonEncrypted, SaveLoadMethods::Binary,
                                  SaveLoadMethods::BinaryEncrypted}) {
            std::string bytes;
            if (EncodeSaveFile(SaveFileHeader{m, std::string(SerializedInventory::RecordType), 1}, RecordToValue(*r),
                               kInventoryFuzzKey, bytes, nullptr))
                seeds.emplace_back("inventory-" + std::to_string(k) + "-" + std::string(SaveLoadMethodName(m)), bytes);
        }
        ++k;
    }
    return seeds;
}

}  // namespace kep::fuzz

/*
 * Saves, loads and receives composed items for an inventory, adding per-slot item state to the
 * plain inventory record. Writing fills the plain part and then asks each slot item for its text;
 * reading restores the items first and then hands each its text by position. Pick events are
 * intercepted so that the base class receives an already initialised copy.
 */
#include "game/items/composed/ComposedItemInventory.hpp"

#include <algorithm>

#include "engine/TypeRegistry.hpp"
#include "game/items/composed/ItemInterfaces.hpp"
#include "inventory/InventoryItem.hpp"

namespace kep {

void ComposedItemInventory::FillExtendedSerializedInventory(ExtendedSerializedInventory& record) const {
    FillSerializedInventory(record);
    // Sized to the slot count before filling, so index i means the same slot on saving and
    // loading. A slot without state keeps an empty string, which loading skips.
    record.ContentSaveData.assign(_content.size(), std::string());
    for (std::size_t i = 0; i < _content.size(); ++i)
        if (const auto* item = dynamic_cast<const IJsonSerializable*>(_content[i].get());
            item && !InventoryItem::IsNull(_content[i].get()))
            record.ContentSaveData[i] = item->Save();
}

bool ComposedItemInventory::ExtractExtendedSerializedInventory(const ExtendedSerializedInventory& record,
                                                               std::string_view file) {
    if (!ExtractSerializedInventory(record, file)) return false;
    // The lists may differ in length: a plain record brings no states, so 12 slots give min(12, 0)
    // = 0 and no item is loaded.
    const std::size_t paired = std::min(_content.size(), record.ContentSaveData.size());
    for (std::size_t i = 0; i < paired; ++i)
        if (auto* item = dynamic_cast<IJsonSerializable*>(_content[i].get()); item && !record.ContentSaveData[i].empty())
            item->Load(record.ContentSaveData[i]);
    // Raised after the states are in, so listeners read the loaded values.
    RaiseContentChanged();
    return true;
}

bool ComposedItemInventory::WriteRecord(std::string_view folder) const {
    ExtendedSerializedInventory record;
    FillExtendedSerializedInventory(record);
    SelectMethod();
    return SaveLoadManager::Save(record, SaveFileName(), folder);
}

bool ComposedItemInventory::ReadRecord(std::string_view folder) {
    SelectMethod();
    const std::string file = SaveFileName();
    if (std::optional<ExtendedSerializedInventory> record = SaveLoadManager::Load<ExtendedSerializedInventory>(file, folder))
        return ExtractExtendedSerializedInventory(*record, std::string(folder) + file);
    // Saves from before the inventory kept item state hold the plain record: its items come back
    // with their records' values rather than being dropped.
    std::optional<SerializedInventory> plain = SaveLoadManager::Load<SerializedInventory>(file, folder);
    // When neither record loads, the && stops before the empty optional is dereferenced and the
    // result is false.
    return plain && ExtractExtendedSerializedInventory(ExtendedSerializedInventory{*plain, {}}, std::string(folder) + file);
}

void ComposedItemInventory::OnInventoryEvent(const InventoryEvent& event) {
    if (!IsForMe(event)) return;
    if (event.EventType == InventoryEventType::Pick && dynamic_cast<const IInitializable*>(event.EventItem.get())) {
        // Prepared on a copy of its own (which keeps what the carried item already prepared), so an
        // item shared by others, a library definition say, never changes.
        std::shared_ptr<InventoryItem> staged = event.EventItem->Copy();
        if (auto* initializable = dynamic_cast<IInitializable*>(staged.get())) initializable->Initialize();
        // The event is copied as well, so the caller's event still points to its own item.
        InventoryEvent prepared = event;
        prepared.EventItem = std::move(staged);
        InventoryKep::OnInventoryEvent(prepared);
        return;
    }
    InventoryKep::OnInventoryEvent(event);
}

void ComposedItemInventory::Reflect(TypeBuilder<ComposedItemInventory>& t) { t.Base<InventoryKep>(); }

}  // namespace kep

/*
 * Reports item records and item references that saved inventories could not restore. One
 * registered callback serves both cases: given a scene, it tests the items named by pick-ups and
 * by inventories' starting content; given none, it walks the item folder. Problems are appended to
 * the caller's error list and the walk goes on, so one run can report many.
 */
#include "inventory/ItemContentCheck.hpp"

#include <filesystem>

#include "engine/ContentCheck.hpp"
#include "engine/ContentLibrary.hpp"
#include "engine/Scene.hpp"
#include "engine/SceneObject.hpp"
#include "inventory/Inventory.hpp"
#include "inventory/InventoryItem.hpp"
#include "inventory/ItemLibrary.hpp"
#include "inventory/ItemPicker.hpp"

namespace kep {
namespace {

// The whole item folder is examined whatever `file` is, and each error is filed under the record's
// own path.
void CheckLibrary(const std::string& file, ContentLibrary& content, std::vector<DataError>& errors) {
    (void)file;
    for (const std::string& path : content.Assets().RecordPaths(ItemLibrary::Folder)) {
        std::vector<DataError> loading = content.Assets().Check(path);
        if (!loading.empty()) continue;  // reported by the record check itself
        auto item = std::dynamic_pointer_cast<const InventoryItem>(content.Assets().Load(path));
        // The cast gives null for a record of another kind, which is passed over without an error.
        if (!item) continue;
        // The stem drops only the last extension: Battery.json gives "Battery", so an ItemID of
        // "battery" is reported as different.
        const std::string stem = std::filesystem::path(path).stem().string();
        const std::string shown = (content.Directory() / path).generic_string();
        // Validity is tested first, so a malformed id yields one error and not a second one about
        // the file name.
        if (!ItemLibrary::IsValidItemId(item->ItemID))
            errors.push_back({shown, "/ItemID", "an item id must be a plain name (letters, digits, '_', '-', '.', spaces)"});
        else if (item->ItemID != stem)
            errors.push_back({shown, "/ItemID",
                              "item id '" + item->ItemID + "' differs from the file name '" + stem +
                                  "': saved inventories find items by id, so this one would not load back"});
    }
}

void CheckItem(const std::shared_ptr<const InventoryItem>& item, const SceneObject& object, const char* what,
               const std::string& file, ContentLibrary& content, std::vector<DataError>& errors) {
    // A field left without an item is accepted; only an item that is set has to be known.
    if (!item) return;
    // The look-up goes by ItemID and not by object, as loading a save does. An item passes when
    // the library has a record under its id, even if that is a different object.
    const std::shared_ptr<const InventoryItem> known = ItemLibrary::Find(content, item->ItemID);
    if (known) return;
    errors.push_back({file, "", object.Path() + ": " + what + " names item id '" + item->ItemID +
                                    "', which is not in the item library (items/<id>.json)"});
}

void CheckScene(const Scene& scene, const std::string& file, ContentLibrary& content, std::vector<DataError>& errors) {
    scene.Visit([&](SceneObject& object) {
        for (const auto& component : object.Components()) {
            if (const auto* picker = dynamic_cast<const ItemPicker*>(component.get()))
                CheckItem(picker->Item, object, "the pick-up", file, content, errors);
            if (const auto* inventory = dynamic_cast<const Inventory*>(component.get()))
                for (const InventoryStartItem& start : inventory->InitialContent)
                    CheckItem(start.Item, object, "the inventory's starting content", file, content, errors);
        }
        return true;
    });
}

}  // namespace

void AddItemContentChecks() {
    // A function-local static is initialised once, so later calls skip the lambda. Without it each
    // further call would add the check again and repeat its errors.
    static const bool added = [] {
        AddContentCheck([](const Scene* scene, const std::string& file, ContentLibrary& content,
                           std::vector<DataError>& errors) {
            if (scene)
                CheckScene(*scene, file, content, errors);
            else
                CheckLibrary(file, content, errors);
        });
        return true;
    }();
    (void)added;
}

}  // namespace kep

#pragma once
// The item-record library: "Items/<id>" is content/items/<id>.json of the runtime's content
// library. Ids from save files and scene data are checked before they become paths.
#include <memory>
#include <string>
#include <string_view>

namespace kep {

class ContentLibrary;
class InventoryItem;
class Runtime;

class ItemLibrary {
  public:
    ItemLibrary() = delete;

    // The prefix other code uses in front of an id.
    static constexpr std::string_view Prefix = "Items/";
    // The folder under the content directory that holds the records.
    static constexpr std::string_view Folder = "items";

    // A plain name: 1 to 64 letters, digits, '_', '-', '.' or spaces, not starting with '.', no
    // "..", no separator, no NUL.
    [[nodiscard]] static bool IsValidItemId(std::string_view id);

    // The record with that id (whose ItemID must be the id), or null: an invalid id, no such file or
    // a record of another kind. Unknown ids are not logged (save loading reports them itself); a
    // file that is there but bad is logged by the asset loader.
    [[nodiscard]] static std::shared_ptr<const InventoryItem> Find(Runtime& runtime, std::string_view id);
    [[nodiscard]] static std::shared_ptr<const InventoryItem> Find(ContentLibrary& content, std::string_view id);
    // "Items/Battery" or "Battery": the same look-up.
    [[nodiscard]] static std::shared_ptr<const InventoryItem> Find(std::string_view id);
};

}  // namespace kep

/*
 * Resolves an item id to its shared record. The overloads that take a runtime, or use the current
 * one, only locate the content library; the remaining one strips the prefix, validates the id,
 * builds the path and loads, giving null as soon as a step fails.
 */
#include "inventory/ItemLibrary.hpp"

#include <filesystem>

#include "engine/ContentLibrary.hpp"
#include "engine/Runtime.hpp"
#include "inventory/InventoryItem.hpp"

namespace kep {

bool ItemLibrary::IsValidItemId(std::string_view id) {
    // "a.b" passes, while "a..b" and ".a" do not.
    if (id.empty() || id.size() > 64 || id.front() == '.' || id.find("..") != std::string_view::npos) return false;
    for (char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.' || c == ' ';
        if (!ok) return false;
    }
    return true;
}

std::shared_ptr<const InventoryItem> ItemLibrary::Find(Runtime& runtime, std::string_view id) {
    ContentLibrary* content = ContentLibrary::Of(runtime);
    return content ? Find(*content, id) : nullptr;
}

std::shared_ptr<const InventoryItem> ItemLibrary::Find(ContentLibrary& content, std::string_view id) {
    // The prefix must go before validation, since its '/' is not an allowed character. Only one is
    // removed: "Items/Items/Battery" becomes "Items/Battery" and is refused.
    if (id.starts_with(Prefix)) id.remove_prefix(Prefix.size());
    if (!IsValidItemId(id)) return nullptr;
    const std::string path = std::string(Folder) + "/" + std::string(id) + ".json";
    std::error_code ec;
    // With the error code a failing file query returns false instead of throwing, and a missing
    // file ends here before the loader is asked.
    if (!std::filesystem::is_regular_file(content.Directory() / path, ec)) return nullptr;
    std::shared_ptr<const InventoryItem> item = content.Assets().Load<InventoryItem>(path);
    // On a file system that ignores case, "battery" would open Battery.json; comparing the ids
    // refuses that match.
    if (!item || item->ItemID != id) return nullptr;
    return item;
}

std::shared_ptr<const InventoryItem> ItemLibrary::Find(std::string_view id) {
    Runtime* runtime = Runtime::Current();
    return runtime ? Find(*runtime, id) : nullptr;
}

}  // namespace kep

/*
 * Checks composed item records and hooks that check into the content check. CheckComposedItem
 * first tries to normalise the entries; only when that works does it compare each override's type
 * with the type the entry's component makes for itself. The registered callback loads the records
 * in the item folder and passes the composed ones through it, collecting the errors in one shared
 * list.
 */
#include "game/items/composed/ComposedItemContentCheck.hpp"

#include "engine/AssetLoader.hpp"
#include "engine/ContentCheck.hpp"
#include "engine/ContentLibrary.hpp"
#include "game/items/composed/ComposedItem.hpp"
#include "inventory/ItemLibrary.hpp"

namespace kep {

std::vector<DataError> CheckComposedItem(const ComposedItem& item, const std::string& file) {
    std::vector<DataError> errors;
    std::string why;
    if (!ComposedItem::Normalized(item.ComponentsAuthoring, item, &why)) {
        errors.push_back({file, "/ComponentsAuthoring", why});
        // A cycle ends the check, so such a record gets this one error and its overrides are not
        // compared.
        return errors;
    }
    for (std::size_t i = 0; i < item.ComponentsAuthoring.size(); ++i) {
        const auto* entry = dynamic_cast<const ComponentAuthoringWithOverride*>(item.ComponentsAuthoring[i].get());
        if (!entry || !entry->Override || !entry->Component) continue;
        // An override writes only into its own kind of component: probe it on a copy.
        const std::shared_ptr<InventoryItem> probe = entry->Component->Copy();
        auto* overridable = dynamic_cast<IOverridable*>(probe.get());
        const std::shared_ptr<IOverride> made = overridable ? overridable->NewOverride() : nullptr;
        const IOverride* expected = made.get();
        const IOverride* written = entry->Override.get();
        // The null test comes first because typeid of a dereferenced null pointer throws. The
        // types must match exactly, and a component that takes no overrides is reported too.
        if (!expected || typeid(*expected) != typeid(*written))
            errors.push_back({file, "/ComponentsAuthoring/" + std::to_string(i) + "/Override",
                              "this override is for another kind of component than '" +
                                  ComposedItem::RecordName(*entry->Component) + "', so it would change nothing"});
    }
    return errors;
}

void AddComposedItemContentChecks() {
    // The initialiser of a function static runs once, so later calls add no second check.
    static const bool added = [] {
        AddContentCheck([](const Scene* scene, const std::string&, ContentLibrary& content,
                           std::vector<DataError>& errors) {
            if (scene) return;
            for (const std::string& path : content.Assets().RecordPaths(ItemLibrary::Folder)) {
                if (!content.Assets().Check(path).empty()) continue;  // reported by the record check
                auto item = std::dynamic_pointer_cast<const ComposedItem>(content.Assets().Load(path));
                if (!item) continue;
                for (DataError& e : CheckComposedItem(*item, (content.Directory() / path).generic_string()))
                    errors.push_back(std::move(e));
            }
        });
        return true;
    }();
    (void)added;
}

}  // namespace kep

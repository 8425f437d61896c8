/*
 * Implements an inventory item made of other items. The authored entries are flattened by
 * Normalized and built on first use into the cached list Components, to which the item's own calls
 * (pick, use, equip and so on) are forwarded. Save writes each component's name and state as two
 * parallel lists, and Load rebuilds the cache from them, so after a load the components can differ
 * from the authored entries. NormalizeAuthoring replaces the entries and drops the cache, so it
 * belongs before Load: state held in the built components goes with them.
 */
#include "game/items/composed/ComposedItem.hpp"

#include <algorithm>

#include "engine/JsonFile.hpp"
#include "engine/Log.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "inventory/ItemLibrary.hpp"
#include "inventory/ItemPicker.hpp"

namespace kep {
namespace {

const IOverridable* AsOverridable(const InventoryItem* component) {
    return dynamic_cast<const IOverridable*>(component);
}

// Compares the exact dynamic type: a class derived from ComponentAuthoringWithOverride does not
// match.
bool IsExactlyWithOverride(const ComponentAuthoring& entry) {
    return typeid(entry) == typeid(ComponentAuthoringWithOverride);
}

// Whether expanding `entries` leads back to a composed item on `chain` (the items being
// expanded, outermost first). On true, `chain` ends with that item's second appearance.
bool LeadsBack(const ComposedItem::Entries& entries, std::vector<const ComposedItem*>& chain) {
    for (const auto& entry : entries) {
        const auto* inner = entry ? dynamic_cast<const ComposedItem*>(entry->Component.get()) : nullptr;
        if (!inner) continue;
        const bool seen = std::find(chain.begin(), chain.end(), inner) != chain.end();
        chain.push_back(inner);
        if (seen || LeadsBack(inner->ComponentsAuthoring, chain)) return true;
        // Only the current path stays on the chain, so an item held by two separate branches does
        // not count as a loop.
        chain.pop_back();
    }
    return false;
}

std::string Describe(const InventoryItem& item) {
    std::string name = ComposedItem::RecordName(item);
    return name.empty() ? std::string("a composed item") : "'" + name + "'";
}

}  // namespace

// --- entries

std::shared_ptr<InventoryItem> ComponentAuthoring::CreateComponent() const {
    return Component ? Component->Copy() : nullptr;
}

std::shared_ptr<ComponentAuthoring> ComponentAuthoring::DeepCopy() const {
    return std::make_shared<ComponentAuthoring>(Component);
}

void ComponentAuthoring::Reflect(TypeBuilder<ComponentAuthoring>& t) { t.Field("Component", &ComponentAuthoring::Component); }

// Turns a plain entry into one with an override supplied by the component itself; Override stays
// null when the component takes none.
ComponentAuthoringWithOverride::ComponentAuthoringWithOverride(const ComponentAuthoring& plain)
    : ComponentAuthoring(plain.Component) {
    if (const IOverridable* overridable = AsOverridable(Component.get())) Override = overridable->NewOverride();
}

// Does not copy the other entry's Override pointer, which would leave both entries editing one
// object. It builds the component with that override applied and asks the result for a new one.
ComponentAuthoringWithOverride::ComponentAuthoringWithOverride(const ComponentAuthoringWithOverride& other)
    : ComponentAuthoring(other.Component) {
    const std::shared_ptr<InventoryItem> built = other.CreateComponent();
    if (const IOverridable* overridable = AsOverridable(built.get())) Override = overridable->NewOverride();
}

std::shared_ptr<IOverride> ComponentAuthoringWithOverride::NewOverride() const {
    const IOverridable* overridable = AsOverridable(Component.get());
    return overridable ? overridable->NewOverride() : nullptr;
}

// The override goes onto the copy, so the Component itself, which other entries may share, keeps
// its own values. A null copy or a missing override passes through unchanged.
std::shared_ptr<InventoryItem> ComponentAuthoringWithOverride::CreateComponent() const {
    std::shared_ptr<InventoryItem> copy = ComponentAuthoring::CreateComponent();
    if (auto* overridable = dynamic_cast<IOverridable*>(copy.get()); overridable && Override)
        overridable->WithOverride(*Override);
    return copy;
}

std::shared_ptr<ComponentAuthoring> ComponentAuthoringWithOverride::DeepCopy() const {
    return std::make_shared<ComponentAuthoringWithOverride>(*this);
}

void ComponentAuthoringWithOverride::Reflect(TypeBuilder<ComponentAuthoringWithOverride>& t) {
    t.Base<ComponentAuthoring>();
    t.Field("Override", &ComponentAuthoringWithOverride::Override);
}

// --- the JSON shape

std::string SerializedComposedItem::ToJson() const {
    Json out = Json::object();
    out["Components"] = Components;
    out["ComponentsSaveData"] = ComponentsSaveData;
    return out.dump();
}

std::optional<SerializedComposedItem> SerializedComposedItem::FromJson(const std::string& json, std::string& why) {
    Json document;
    std::vector<DataError> errors;
    if (!ParseJsonText(json, "item state", document, errors) || !errors.empty() || !document.is_object()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    // Reads one list of strings; an absent key is accepted only when not required, and a single
    // element of another type refuses the whole list. A record without "ComponentsSaveData" is
    // therefore valid, and its components keep their own values.
    auto strings = [&](const char* key, std::vector<std::string>& out, bool required) {
        const auto it = document.find(key);
        if (it == document.end()) return !required;
        if (!it->is_array()) return false;
        for (const Json& value : *it) {
            if (!value.is_string()) return false;
            out.push_back(value.get<std::string>());
        }
        return true;
    };
    SerializedComposedItem record;
    if (!strings("Components", record.Components, true)) {
        why = "\"Components\" is missing or not a list of names";
        return std::nullopt;
    }
    if (!strings("ComponentsSaveData", record.ComponentsSaveData, false)) {
        why = "\"ComponentsSaveData\" is not a list of texts";
        return std::nullopt;
    }
    return record;
}

// --- the item

bool ComposedItem::Pick(const std::string& playerID) {
    for (const auto& c : BuildComponents())
        if (c && !c->Pick(playerID)) return false;
    return true;
}

bool ComposedItem::Use(const std::string& playerID) {
    for (const auto& c : BuildComponents())
        if (c && !c->Use(playerID)) return false;
    return true;
}

// The components' results are ignored here and in UnEquip, Swap and Drop, so one refusal does not
// keep the others from being told.
bool ComposedItem::Equip(const std::string& playerID) {
    for (const auto& c : BuildComponents())
        if (c) c->Equip(playerID);
    return true;
}

bool ComposedItem::UnEquip(const std::string& playerID) {
    for (const auto& c : BuildComponents())
        if (c) c->UnEquip(playerID);
    return true;
}

bool ComposedItem::Swap(const std::string& playerID) {
    for (const auto& c : BuildComponents())
        if (c) c->Swap(playerID);
    return true;
}

bool ComposedItem::Drop(const std::string& playerID) {
    for (const auto& c : BuildComponents())
        if (c) c->Drop(playerID);
    return true;
}

const std::vector<std::shared_ptr<InventoryItem>>& ComposedItem::BuildComponents() const {
    if (Components) return *Components;
    // Set before normalising, so that a failure leaves an empty list in the cache and the error is
    // logged once, not on each later call.
    Components.emplace();
    // Data that was never normalised (a definition straight from its file) builds as if it had been.
    std::string error;
    const std::optional<Entries> entries = Normalized(ComponentsAuthoring, *this, &error);
    if (!entries) {
        Log::Error(error);
        return *Components;
    }
    // A null entry or component keeps its place in the list; Save then writes an empty name for
    // it.
    for (const auto& entry : *entries) Components->push_back(entry ? entry->CreateComponent() : nullptr);
    return *Components;
}

// Builds first so that the copy carries the components' current state, then gives it a copy of
// each one. Sharing the pointers would let changes in one item show up in the other.
std::shared_ptr<InventoryItem> ComposedItem::Copy() const {
    BuildComponents();
    auto copy = std::make_shared<ComposedItem>(*this);
    copy->Components.emplace();
    for (const auto& c : *Components) copy->Components->push_back(c ? c->Copy() : nullptr);
    return copy;
}

SceneObject* ComposedItem::SpawnPrefab(const Inventory& from) const {
    SceneObject* spawned = InventoryItem::SpawnPrefab(from);
    if (!spawned) return nullptr;
    // The spawned picker receives a copy of this very item, so component state travels with it
    // instead of going back to what the prefab holds. The cast relies on Copy returning a
    // ComposedItem.
    if (auto* picker = spawned->GetComponent<ItemPicker>()) {
        std::shared_ptr<InventoryItem> carried = Copy();
        static_cast<ComposedItem&>(*carried).Initialized();
        picker->Item = std::move(carried);
    }
    return spawned;
}

void ComposedItem::Initialize() {
    for (const auto& c : BuildComponents())
        if (auto* initializable = dynamic_cast<IInitializable*>(c.get())) initializable->Initialize();
}

// Unlike Initialize, this does not build: with no components built yet there is nothing to notify.
void ComposedItem::Initialized() {
    if (!Components) return;
    for (const auto& c : *Components)
        if (auto* initializable = dynamic_cast<IInitializable*>(c.get())) initializable->Initialized();
}

// Both lists get one element per component, with empty text for a null component or one that has
// no state to save. Load pairs them by index, so leaving an element out would hand later states to
// the wrong component.
std::string ComposedItem::Save() const {
    SerializedComposedItem record;
    for (const auto& c : BuildComponents()) {
        record.Components.push_back(c ? RecordName(*c) : std::string());
        const auto* serializable = dynamic_cast<const IJsonSerializable*>(c.get());
        record.ComponentsSaveData.push_back(serializable ? serializable->Save() : std::string());
    }
    return record.ToJson();
}

// Text that cannot be parsed changes nothing. Otherwise the record decides the list: components it
// does not name are dropped, and unknown names are skipped with one warning for all of them.
void ComposedItem::Load(const std::string& json) {
    std::string why;
    const std::optional<SerializedComposedItem> record = SerializedComposedItem::FromJson(json, why);
    if (!record) {
        Log::Warning("Saved state of " + Describe(*this) + " refused (" + why + "); it keeps its own values");
        return;
    }
    const std::vector<std::shared_ptr<InventoryItem>>& current = BuildComponents();
    std::vector<std::shared_ptr<InventoryItem>> rebuilt;
    std::vector<std::string> skipped;
    for (const std::string& name : record->Components) {
        std::shared_ptr<InventoryItem> component;
        if (!name.empty()) {
            // The item's own components are searched first because they carry the authored
            // overrides, which the library's item would lack. Copying lets a name listed twice
            // yield two separate components.
            const auto own = std::find_if(current.begin(), current.end(),
                                          [&](const auto& c) { return c && RecordName(*c) == name; });
            if (own != current.end()) {
                component = (*own)->Copy();
            } else if (!ItemLibrary::IsValidItemId(name)) {
                skipped.push_back("'" + detail::Shorten(name) + "' (not a plain name)");
            } else if (auto known = ItemLibrary::Find(name); known && !dynamic_cast<const ComposedItem*>(known.get())) {
                component = known->Copy();
            } else {
                skipped.push_back("'" + name + "' (no such component)");
            }
        }
        // Skipped and empty names still add a null, so index i keeps matching
        // ComponentsSaveData[i].
        rebuilt.push_back(std::move(component));
    }
    if (!skipped.empty()) {
        std::string line = "Saved state of " + Describe(*this) + ": skipped ";
        for (std::size_t i = 0; i < skipped.size(); ++i) line += (i ? ", " : "") + skipped[i];
        Log::Warning(line);
    }
    // The lists may differ in length: 3 names with 2 texts load the first 2, and the third
    // component keeps its own values.
    const std::size_t paired = std::min(rebuilt.size(), record->ComponentsSaveData.size());
    for (std::size_t i = 0; i < paired; ++i)
        if (auto* serializable = dynamic_cast<IJsonSerializable*>(rebuilt[i].get()))
            serializable->Load(record->ComponentsSaveData[i]);
    // Replaced last because `current` refers to this same list and is searched throughout the loop
    // above.
    Components = std::move(rebuilt);
}

std::optional<ComposedItem::Entries> ComposedItem::Normalized(const Entries& entries, const ComposedItem& owner,
                                                              std::string* error) {
    // The owner starts the chain, so an item that lists itself directly is caught too.
    std::vector<const ComposedItem*> chain{&owner};
    if (LeadsBack(entries, chain)) {
        // The loop is the chain from the first appearance of the item that came back.
        const auto first = std::find(chain.begin(), chain.end(), chain.back());
        // If A holds B, B holds C and C holds B, the chain is A, B, C, B: the message says B
        // contains itself (through C), and A holds it.
        std::string message = "Item " + Describe(**first) + " contains itself";
        std::string through;
        for (auto it = first + 1; it + 1 < chain.end(); ++it) through += (through.empty() ? "" : ", ") + Describe(**it);
        if (!through.empty()) message += " (through " + through + ")";
        if (*first != &owner) message += ", and " + Describe(owner) + " holds it";
        message += "; no components were built";
        if (error) *error = std::move(message);
        return std::nullopt;
    }
    // Walks by index while the list grows: a nested composed item's entries go to the end and are
    // normalised in turn, so nesting of any depth comes out flat.
    std::vector<std::shared_ptr<const ComponentAuthoring>> list = entries;
    std::vector<bool> blank(list.size(), false);
    // The growth ends because the check above has ruled out loops. With entries A, X, D, where X
    // is composed of B and C, the result is A, D, B, C: nested entries follow the outer ones, and
    // X itself is left out.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) list[i] = std::make_shared<ComponentAuthoring>();
        const ComponentAuthoring& entry = *list[i];
        const InventoryItem* component = entry.Component.get();
        const bool overridable = AsOverridable(component) != nullptr;
        // Matches the entry's class to its component. Replacing list[i] may destroy the object
        // `entry` refers to, so `entry` must not be used after this; `component` stays valid
        // because the new entry shares it.
        if (overridable && !IsExactlyWithOverride(entry)) {
            list[i] = std::make_shared<ComponentAuthoringWithOverride>(entry);
        } else if (!overridable && IsExactlyWithOverride(entry)) {
            list[i] = std::make_shared<ComponentAuthoring>(entry.Component);
        }
        if (const auto* inner = dynamic_cast<const ComposedItem*>(component)) {
            for (const auto& innerEntry : inner->ComponentsAuthoring) {
                // Deep copies keep the inner item's own entries apart from this list. `blank` has
                // to grow with `list`, as both are read by the same index.
                list.push_back(innerEntry ? innerEntry->DeepCopy() : std::make_shared<ComponentAuthoring>());
                blank.push_back(false);
            }
            blank[i] = true;
        }
    }
    Entries out;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!blank[i]) out.push_back(list[i]);
    return out;
}

// On failure both the entries and any built components stay as they were. Running it again on a
// flattened list is harmless apart from the rebuild it causes.
bool ComposedItem::NormalizeAuthoring(std::string* error) {
    std::string why;
    std::optional<Entries> entries = Normalized(ComponentsAuthoring, *this, &why);
    if (!entries) {
        Log::Error(why);
        if (error) *error = std::move(why);
        return false;
    }
    ComponentsAuthoring = std::move(*entries);
    Components.reset();
    return true;
}

// Save and Load both name components through this function; the two must agree, or saved
// components would no longer be found.
std::string ComposedItem::RecordName(const InventoryItem& component) {
    std::string name = component.AssetName();
    return name.empty() ? component.ItemID : name;
}

void ComposedItem::Reflect(TypeBuilder<ComposedItem>& t) {
    t.Base<InventoryItem>();
    t.Field("ComponentsAuthoring", &ComposedItem::ComponentsAuthoring);
}

}  // namespace kep

/*
 * Turns an item record's ShortDescription into log lines, the only effect of these components, and
 * reports success every time. The use component's text can be replaced per entry: NewOverride
 * snapshots the current text, and Apply writes an override's text back into a component of the
 * matching class. The equip component has no such override and logs its record's own text.
 */
#include "game/items/composed/LogShortDescriptionComponents.hpp"

#include "engine/Log.hpp"
#include "engine/TypeRegistry.hpp"

namespace kep {

IOverridable& LogShortDescriptionUseComponent::Override::Apply(IOverridable& overridable) const {
    if (auto* component = dynamic_cast<LogShortDescriptionUseComponent*>(&overridable))
        component->ShortDescription = Log;
    return overridable;
}

void LogShortDescriptionUseComponent::Override::Reflect(TypeBuilder<Override>& t) { t.Field("Log", &Override::Log); }

bool LogShortDescriptionUseComponent::Use(const std::string&) {
    kep::Log::Info(ShortDescription);
    return true;
}

std::shared_ptr<InventoryItem> LogShortDescriptionUseComponent::Copy() const {
    return std::make_shared<LogShortDescriptionUseComponent>(*this);
}

std::shared_ptr<IOverride> LogShortDescriptionUseComponent::NewOverride() const {
    auto snapshot = std::make_shared<Override>();
    // Log holds the same text as ShortDescription, so applying an unedited snapshot changes
    // nothing.
    snapshot->Log = ShortDescription;
    return snapshot;
}

void LogShortDescriptionUseComponent::Reflect(TypeBuilder<LogShortDescriptionUseComponent>& t) {
    // There is no field of its own to register, as the logged text is the inherited
    // ShortDescription.
    t.Base<InventoryItem>();
}

bool LogShortDescriptionEquipComponent::Equip(const std::string&) {
    Log::Info("+" + ShortDescription);
    return true;
}

bool LogShortDescriptionEquipComponent::UnEquip(const std::string&) {
    Log::Info("-" + ShortDescription);
    return true;
}

std::shared_ptr<InventoryItem> LogShortDescriptionEquipComponent::Copy() const {
    return std::make_shared<LogShortDescriptionEquipComponent>(*this);
}

void LogShortDescriptionEquipComponent::Reflect(TypeBuilder<LogShortDescriptionEquipComponent>& t) {
    t.Base<InventoryItem>();
}

}  // namespace kep

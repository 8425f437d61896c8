/*
 * A stored integer preference acts as an on/off switch, and the label is rebuilt from the stored
 * value rather than from a copy kept here.
 */
#include "framework/hud/SettingToggle.hpp"

#include "engine/Prefs.hpp"
#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "ui/Text.hpp"

namespace kep {

void SettingToggle::Reflect(TypeBuilder<SettingToggle>& t) {
    t.Field("key", &SettingToggle::key);
    t.Field("caption", &SettingToggle::caption);
    t.Field("defaultValue", &SettingToggle::defaultValue);
    t.Field("label", &SettingToggle::label);
    t.Operation("Toggle", &SettingToggle::Toggle);
}

bool SettingToggle::On() const {
    // Any nonzero value counts as on, and an empty key reads as off.
    return !key.empty() && GetRuntime().GetPrefs().GetInt(key, defaultValue) != 0;
}

void SettingToggle::Toggle() {
    if (key.empty()) return;
    Prefs& prefs = GetRuntime().GetPrefs();
    prefs.SetInt(key, On() ? 0 : 1);
    prefs.Save();
    // Must follow SetInt, because Refresh reads the preference back through On().
    Refresh();
}

void SettingToggle::Refresh() {
    if (Text* t = label.Get()) t->SetText(caption + ": " + (On() ? "On" : "Off"));
}

}  // namespace kep

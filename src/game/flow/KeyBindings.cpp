/*
 * Resolves game buttons to key or pad names and back, on top of a settings store. BindingSet holds
 * the shared rules, while KeyBindings and PadBindings each supply a prefix, a default table and
 * two name checks, and forward their calls to it. Names are checked both when written by Rebind
 * and when read by For, so the store's content is not relied on. No binding is cached: a lookup
 * reads the store again and sees a change at once.
 */
#include "game/flow/KeyBindings.hpp"

#include <algorithm>
#include <array>

#include "engine/Prefs.hpp"

namespace kep {

bool BindingSet::IsAction(std::string_view action) const {
    return std::any_of(actions.begin(), actions.end(), [&](const KeyBinding& b) { return b.action == action; });
}

std::string BindingSet::PrefsKey(std::string_view action) const {
    return std::string(prefsPrefix) + std::string(action);
}

namespace {

// Empty for an action that is not in the table; callers that start from For have already ruled
// that out.
std::string_view DefaultOf(const BindingSet& set, std::string_view action) {
    for (const KeyBinding& b : set.actions)
        if (b.action == action) return b.defaultKey;
    return {};
}

// The stored name when it is usable at all, without looking at the other buttons.
std::string StoredOrDefault(const BindingSet& set, const Prefs& prefs, std::string_view action) {
    std::string stored = prefs.GetString(set.PrefsKey(action));
    // The fixed names are refused on reading too: a stored "W" for "Run" gives "Left Shift".
    if (set.isName(stored) && !set.isReserved(stored)) return stored;
    return std::string(DefaultOf(set, action));
}

}  // namespace

std::string BindingSet::For(const Prefs& prefs, std::string_view action) const {
    if (!IsAction(action)) return {};
    std::string name = StoredOrDefault(*this, prefs, action);
    // Two buttons on one name: the one earlier in the list keeps it.
    for (const KeyBinding& b : actions) {
        if (b.action == action) break;
        // Compares with the earlier button's own stored or default name, not with For, which keeps
        // the lookup free of recursion. Example: "Run" is stored as "E" and "Interact" has nothing
        // usable stored, so it stands on its default "E"; "Run" then falls back to "Left Shift".
        if (StoredOrDefault(*this, prefs, b.action) == name) return std::string(DefaultOf(*this, action));
    }
    return name;
}

std::string BindingSet::ActionFor(const Prefs& prefs, std::string_view name) const {
    // Goes through For, so defaults and fallbacks count as well as stored names; should two
    // buttons resolve to one name, the earlier in the list is returned.
    for (const KeyBinding& b : actions)
        if (For(prefs, b.action) == name) return std::string(b.action);
    return {};
}

RebindResult BindingSet::Rebind(Prefs& prefs, std::string_view action, std::string_view name,
                                std::string* holder) const {
    if (!IsAction(action)) return RebindResult::UnknownAction;
    if (!isName(name)) return RebindResult::BadKey;
    if (isReserved(name)) return RebindResult::Reserved;
    for (const KeyBinding& b : actions) {
        // For gives the name in effect, so an untouched default is held as firmly as a stored one:
        // giving "E" to "Run" conflicts with "Interact" until "Interact" has moved to another key.
        // The action itself is skipped, which lets it be bound again to the name it has.
        if (b.action == action || For(prefs, b.action) != name) continue;
        // Written only on a conflict; on other results the caller's string keeps its old content.
        if (holder) *holder = std::string(b.action);
        return RebindResult::Conflict;
    }
    prefs.SetString(PrefsKey(action), name);
    return RebindResult::Done;
}

void BindingSet::ResetAll(Prefs& prefs) const {
    // Removes the entries instead of storing the defaults, so later lookups take the names from
    // the default table. Like Rebind, it leaves saving to the caller.
    for (const KeyBinding& b : actions) prefs.DeleteKey(PrefsKey(b.action));
}

const std::vector<KeyBinding>& KeyBindings::Actions() {
    static const std::vector<KeyBinding> actions = {
        {"Interact", "E"},  {"Run", "Left Shift"}, {"Crouch", "C"},
        {"Action", "Space"}, {"Inventory", "I"},   {"Pause", "Escape"},
    };
    return actions;
}

const BindingSet& KeyBindings::Set() {
    // The set keeps a reference to the vector from Actions(), not a copy; that vector is a
    // function-local static too, so the reference stays valid.
    static const BindingSet set{PrefsPrefix, Actions(), &KeyBindings::IsKeyName, &KeyBindings::IsReserved};
    return set;
}

bool KeyBindings::IsAction(std::string_view action) { return Set().IsAction(action); }
std::string KeyBindings::PrefsKey(std::string_view action) { return Set().PrefsKey(action); }
std::string KeyBindings::KeyFor(const Prefs& prefs, std::string_view action) { return Set().For(prefs, action); }
std::string KeyBindings::ActionFor(const Prefs& prefs, std::string_view key) { return Set().ActionFor(prefs, key); }
RebindResult KeyBindings::Rebind(Prefs& prefs, std::string_view action, std::string_view key, std::string* holder) {
    return Set().Rebind(prefs, action, key, holder);
}
void KeyBindings::ResetAll(Prefs& prefs) { Set().ResetAll(prefs); }

bool KeyBindings::IsReserved(std::string_view key) {
    static constexpr std::array<std::string_view, 8> movement = {"W", "A", "S", "D", "Up", "Down", "Left", "Right"};
    if (std::find(movement.begin(), movement.end(), key) != movement.end()) return true;
    // An F followed by one or two digits is fixed, so "F5" and "F12" are refused, as is any number
    // up to "F99"; the letter "F" alone is too short to match and can be bound.
    if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
        const std::string_view digits = key.substr(1);
        if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return true;
    }
    return false;
}

bool KeyBindings::IsKeyName(std::string_view key) {
    // Key names are short printable words ("E", "Left Shift", "Keypad 5"); nothing else is stored.
    if (key.empty() || key.size() > 32 || key.front() == ' ' || key.back() == ' ') return false;
    // Bytes from 0x80 up fail whether char is signed or not: as negative values they miss the
    // lower bound, as positive ones the upper. This checks only the form of the name, not that
    // such a key exists.
    return std::all_of(key.begin(), key.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

const std::vector<KeyBinding>& PadBindings::Actions() {
    static const std::vector<KeyBinding> actions = {
        {"Interact", "A"}, {"Run", "Left Trigger"}, {"Crouch", "B"},
        {"Action", "X"},   {"Inventory", "Y"},        {"Pause", "Start"},
    };
    return actions;
}

const BindingSet& PadBindings::Set() {
    static const BindingSet set{PrefsPrefix, Actions(), &PadBindings::IsButtonName, &PadBindings::IsReserved};
    return set;
}

std::string PadBindings::ButtonFor(const Prefs& prefs, std::string_view action) { return Set().For(prefs, action); }
std::string PadBindings::ActionFor(const Prefs& prefs, std::string_view button) {
    return Set().ActionFor(prefs, button);
}
RebindResult PadBindings::Rebind(Prefs& prefs, std::string_view action, std::string_view button, std::string* holder) {
    return Set().Rebind(prefs, action, button, holder);
}
void PadBindings::ResetAll(Prefs& prefs) { Set().ResetAll(prefs); }

const std::vector<std::string_view>& PadBindings::ButtonNames() {
    static const std::vector<std::string_view> names = {
        "A",          "B",           "X",           "Y",           "Back",
        "Guide",      "Start",       "Left Stick",  "Right Stick", "Left Shoulder",
        "Right Shoulder", "D-pad Up", "D-pad Down", "D-pad Left",  "D-pad Right",
        "Left Trigger",   "Right Trigger",
    };
    return names;
}

bool PadBindings::IsButtonName(std::string_view button) {
    const auto& names = ButtonNames();
    return std::find(names.begin(), names.end(), button) != names.end();
}

bool PadBindings::IsReserved(std::string_view button) {
    // rfind with position 0 can match only at the start, so this is a prefix test that covers the
    // four d-pad directions.
    return button == "Guide" || button.rfind("D-pad ", 0) == 0;
}

}  // namespace kep

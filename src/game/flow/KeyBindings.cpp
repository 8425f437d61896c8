#include "game/flow/KeyBindings.hpp"

#include <algorithm>
#include <array>

#include "engine/Prefs.hpp"

namespace kep {

const std::vector<KeyBinding>& KeyBindings::Actions() {
    static const std::vector<KeyBinding> actions = {
        {"Interact", "E"},  {"Run", "Left Shift"}, {"Crouch", "C"},
        {"Action", "Space"}, {"Inventory", "I"},   {"Pause", "Escape"},
    };
    return actions;
}

bool KeyBindings::IsAction(std::string_view action) {
    const auto& all = Actions();
    return std::any_of(all.begin(), all.end(), [&](const KeyBinding& b) { return b.action == action; });
}

std::string KeyBindings::PrefsKey(std::string_view action) {
    return std::string(PrefsPrefix) + std::string(action);
}

bool KeyBindings::IsReserved(std::string_view key) {
    static constexpr std::array<std::string_view, 8> movement = {"W", "A", "S", "D", "Up", "Down", "Left", "Right"};
    if (std::find(movement.begin(), movement.end(), key) != movement.end()) return true;
    if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
        const std::string_view digits = key.substr(1);
        if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return true;
    }
    return false;
}

bool KeyBindings::IsKeyName(std::string_view key) {
    // Key names are short printable words ("E", "Left Shift", "Keypad 5"); nothing else is stored.
    if (key.empty() || key.size() > 32 || key.front() == ' ' || key.back() == ' ') return false;
    return std::all_of(key.begin(), key.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

namespace {

std::string_view DefaultOf(std::string_view action) {
    for (const KeyBinding& b : KeyBindings::Actions())
        if (b.action == action) return b.defaultKey;
    return {};
}

// The stored name when it is usable at all, without looking at the other buttons.
std::string StoredOrDefault(const Prefs& prefs, std::string_view action) {
    std::string stored = prefs.GetString(KeyBindings::PrefsKey(action));
    if (KeyBindings::IsKeyName(stored) && !KeyBindings::IsReserved(stored)) return stored;
    return std::string(DefaultOf(action));
}

}  // namespace

std::string KeyBindings::KeyFor(const Prefs& prefs, std::string_view action) {
    if (!IsAction(action)) return {};
    std::string key = StoredOrDefault(prefs, action);
    // Two buttons on one key: the one earlier in the list keeps it.
    for (const KeyBinding& b : Actions()) {
        if (b.action == action) break;
        if (StoredOrDefault(prefs, b.action) == key) return std::string(DefaultOf(action));
    }
    return key;
}

std::string KeyBindings::ActionFor(const Prefs& prefs, std::string_view key) {
    for (const KeyBinding& b : Actions())
        if (KeyFor(prefs, b.action) == key) return std::string(b.action);
    return {};
}

RebindResult KeyBindings::Rebind(Prefs& prefs, std::string_view action, std::string_view key, std::string* holder) {
    if (!IsAction(action)) return RebindResult::UnknownAction;
    if (!IsKeyName(key)) return RebindResult::BadKey;
    if (IsReserved(key)) return RebindResult::Reserved;
    for (const KeyBinding& b : Actions()) {
        if (b.action == action || KeyFor(prefs, b.action) != key) continue;
        if (holder) *holder = std::string(b.action);
        return RebindResult::Conflict;
    }
    prefs.SetString(PrefsKey(action), key);
    return RebindResult::Done;
}

void KeyBindings::ResetAll(Prefs& prefs) {
    for (const KeyBinding& b : Actions()) prefs.DeleteKey(PrefsKey(b.action));
}

}  // namespace kep

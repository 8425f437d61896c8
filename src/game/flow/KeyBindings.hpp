#pragma once
// Which key presses each of the game's buttons, kept in the settings store under
// "Binding.<Action>" as the key's name ("E", "Left Shift"). The front end maps keys through it; the
// settings screen rebinds through it. Movement (WASD, the arrows) and the overlay keys (F1-F12) are
// fixed: they cannot be given to a button.
#include <string>
#include <string_view>
#include <vector>

namespace kep {

class Prefs;

struct KeyBinding {
    std::string_view action;
    std::string_view defaultKey;
};

enum class RebindResult { Done, UnknownAction, BadKey, Reserved, Conflict };

class KeyBindings {
  public:
    KeyBindings() = delete;

    static constexpr std::string_view PrefsPrefix = "Binding.";

    // The rebindable buttons in the settings screen's order.
    [[nodiscard]] static const std::vector<KeyBinding>& Actions();
    [[nodiscard]] static bool IsAction(std::string_view action);
    [[nodiscard]] static std::string PrefsKey(std::string_view action);

    // The stored key, else the default. A stored name that is no usable key, or one that another
    // button already holds (a hand-edited settings file), gives the default instead.
    [[nodiscard]] static std::string KeyFor(const Prefs& prefs, std::string_view action);
    // The button `key` presses, or "" for none.
    [[nodiscard]] static std::string ActionFor(const Prefs& prefs, std::string_view key);

    // Stores `key` for `action` unless another button holds it (Conflict, naming that button in
    // `holder`), it is fixed (Reserved) or it is no key name (BadKey); binding a button to the key it
    // has is Done. The settings store is changed only on Done (and not saved: the caller saves).
    static RebindResult Rebind(Prefs& prefs, std::string_view action, std::string_view key,
                               std::string* holder = nullptr);
    // Every button back on its default key.
    static void ResetAll(Prefs& prefs);

    [[nodiscard]] static bool IsReserved(std::string_view key);
    [[nodiscard]] static bool IsKeyName(std::string_view key);
};

}  // namespace kep

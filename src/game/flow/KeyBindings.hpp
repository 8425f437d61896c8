#pragma once
// Which key and which pad button press each of the game's buttons, kept in the settings store under
// "Binding.<Action>" as the key's name ("E", "Left Shift") and "PadBinding.<Action>" as the pad
// button's ("A", "Right Shoulder"). The front end maps keys and pads through them; the settings
// screen rebinds through them. Movement (WASD, the arrows; the pad's d-pad) and the overlay keys
// (F1-F12) and the pad's guide button are fixed: they cannot be given to a button.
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

// One device's table: the same rules for keys and pad buttons.
struct BindingSet {
    std::string_view prefsPrefix;
    const std::vector<KeyBinding>& actions;
    bool (*isName)(std::string_view);
    bool (*isReserved)(std::string_view);

    [[nodiscard]] bool IsAction(std::string_view action) const;
    [[nodiscard]] std::string PrefsKey(std::string_view action) const;
    // The stored name, else the default. A stored name that is no usable one, or one that a button
    // earlier in the list already holds (a hand-edited settings file), gives the default instead.
    [[nodiscard]] std::string For(const Prefs& prefs, std::string_view action) const;
    // The button `name` presses, or "" for none.
    [[nodiscard]] std::string ActionFor(const Prefs& prefs, std::string_view name) const;
    // Stores `name` for `action` unless another button holds it (Conflict, naming that button in
    // `holder`), it is fixed (Reserved) or it is no name of this device (BadKey); binding a button
    // to what it has is Done. The settings store is changed only on Done (and not saved).
    RebindResult Rebind(Prefs& prefs, std::string_view action, std::string_view name, std::string* holder) const;
    void ResetAll(Prefs& prefs) const;
};

class KeyBindings {
  public:
    KeyBindings() = delete;

    static constexpr std::string_view PrefsPrefix = "Binding.";

    [[nodiscard]] static const BindingSet& Set();
    // The rebindable buttons in the settings screen's order.
    [[nodiscard]] static const std::vector<KeyBinding>& Actions();
    [[nodiscard]] static bool IsAction(std::string_view action);
    [[nodiscard]] static std::string PrefsKey(std::string_view action);

    [[nodiscard]] static std::string KeyFor(const Prefs& prefs, std::string_view action);
    [[nodiscard]] static std::string ActionFor(const Prefs& prefs, std::string_view key);
    static RebindResult Rebind(Prefs& prefs, std::string_view action, std::string_view key,
                               std::string* holder = nullptr);
    // Every button back on its default key.
    static void ResetAll(Prefs& prefs);

    [[nodiscard]] static bool IsReserved(std::string_view key);
    [[nodiscard]] static bool IsKeyName(std::string_view key);
};

// The pad's side: the same buttons, on pad buttons named as in ButtonNames().
class PadBindings {
  public:
    PadBindings() = delete;

    static constexpr std::string_view PrefsPrefix = "PadBinding.";

    [[nodiscard]] static const BindingSet& Set();
    // Same order as KeyBindings::Actions(), with the pad's defaults.
    [[nodiscard]] static const std::vector<KeyBinding>& Actions();
    [[nodiscard]] static std::string ButtonFor(const Prefs& prefs, std::string_view action);
    [[nodiscard]] static std::string ActionFor(const Prefs& prefs, std::string_view button);
    static RebindResult Rebind(Prefs& prefs, std::string_view action, std::string_view button,
                               std::string* holder = nullptr);
    static void ResetAll(Prefs& prefs);

    // Every pad button by name, in the order of SDL's game-controller buttons (A first, the d-pad's
    // right last), then the two triggers (pressed past half way).
    [[nodiscard]] static const std::vector<std::string_view>& ButtonNames();
    [[nodiscard]] static bool IsButtonName(std::string_view button);
    // The d-pad (movement) and the guide button (the system's).
    [[nodiscard]] static bool IsReserved(std::string_view button);
};

}  // namespace kep

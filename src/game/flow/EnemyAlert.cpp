/*
 * Reduces two kinds of enemy to one three-step alert level and picks the colour for it.
 * Brain-driven enemies are judged by the text of their state name, drones by their state enum, and
 * both end in the same AlertLevel, so AlertColour need not know which kind it serves.
 */
#include "game/flow/EnemyAlert.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "engine/Prefs.hpp"
#include "framework/ai/AIBrain.hpp"
#include "game/ai/WanderingAI2D.hpp"

namespace kep {

// The match is exact and case-sensitive: "Chase" gives Seen, while "chase" or a new state name
// falls through to None. A renamed brain state therefore loses its alert mark until it is entered
// here.
AlertLevel AlertLevelOfState(std::string_view stateName) {
    static constexpr std::array<std::string_view, 3> seen = {"Spotted", "Chase", "Attack"};
    static constexpr std::array<std::string_view, 3> investigating = {"Investigate", "Scan", "Trace"};
    if (std::find(seen.begin(), seen.end(), stateName) != seen.end()) return AlertLevel::Seen;
    if (std::find(investigating.begin(), investigating.end(), stateName) != investigating.end())
        return AlertLevel::Investigating;
    return AlertLevel::None;
}

AlertLevel AlertLevelOf(const AIBrain& brain) {
    return AlertLevelOfState(brain.CurrentStateName());
}

AlertLevel AlertLevelOf(const WanderingAI2D& drone) {
    switch (drone.CurrentState()) {
        case WanderingAI2D::State::Chase:
        case WanderingAI2D::State::Attack:
            return AlertLevel::Seen;
        case WanderingAI2D::State::Investigate:
            return AlertLevel::Investigating;
        // Any drone state not listed above, including one added later, shows no alert.
        default:
            return AlertLevel::None;
    }
}

bool ColourBlindPalette(const Prefs& prefs) {
    // A setting that was never stored reads as 0, which keeps the normal palette.
    return prefs.GetInt("ColourBlindPalette", 0) != 0;
}

Color AlertColour(AlertLevel level, bool colourBlindPalette) {
    if (level == AlertLevel::Seen)
        return colourBlindPalette ? Color{0.835f, 0.369f, 0.0f, 1.0f} : Color{0.9f, 0.15f, 0.15f, 1.0f};
    if (level == AlertLevel::Investigating)
        return colourBlindPalette ? Color{0.0f, 0.447f, 0.698f, 1.0f} : Color{0.95f, 0.75f, 0.1f, 1.0f};
    // None gets the clear colour in both palettes.
    return Color::Clear();
}

}  // namespace kep

#pragma once
// How alert an enemy is, as the player is shown it: investigating (a "?" over it: it heard
// something, scans or traces) or has seen the player (a "!": spotted, chasing, attacking). Drawn as
// two different shapes, so it reads without colour; the colour-blind palette (the setting
// "ColourBlindPalette") swaps the colours for a pair that stays apart for every kind of colour
// blindness.
#include <string_view>

#include "engine/Vec.hpp"

namespace kep {

class AIBrain;
class WanderingAI2D;
class Prefs;

enum class AlertLevel { None, Investigating, Seen };

// By the brain's state name, as the enemy prefabs name their states.
[[nodiscard]] AlertLevel AlertLevelOfState(std::string_view stateName);
[[nodiscard]] AlertLevel AlertLevelOf(const AIBrain& brain);
[[nodiscard]] AlertLevel AlertLevelOf(const WanderingAI2D& drone);

[[nodiscard]] bool ColourBlindPalette(const Prefs& prefs);
[[nodiscard]] Color AlertColour(AlertLevel level, bool colourBlindPalette);

}  // namespace kep

#pragma once
// The reasons the game freezes characters for. Each caller holds its own, so one ending does not
// release what another froze (Character::Freeze).
#include <string_view>

namespace kep::FreezeReasons {

inline constexpr std::string_view Dialogue = "Dialogue";
inline constexpr std::string_view MainframeDisplay = "MainframeDisplay";
inline constexpr std::string_view RewardedAdvert = "RewardedAdvert";
inline constexpr std::string_view FirstPlayPause = "FirstPlayPause";
inline constexpr std::string_view DeathScreen = "DeathScreen";
inline constexpr std::string_view Hiding = "Hiding";
inline constexpr std::string_view Ending = "Ending";

}  // namespace kep::FreezeReasons

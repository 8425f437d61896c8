/*
 * Gives the event names one compile-time spelling each, so a sender and a listener that both use
 * the constant cannot drift apart. Every value equals its identifier. The views point at string
 * literals, which live for the whole run, so a copy may be stored freely. Some senders pass the
 * text itself, as the start screen does with "Reset" and "Load", so changing a value here alone
 * would separate them from listeners using the constant.
 */
#pragma once
// The shared vocabulary of event names. Handlers compare names exactly (case-sensitive, no
// trimming); a name a handler does not know is ignored.
#include <string_view>

namespace kep::EventNames {

inline constexpr std::string_view ShowAchievements = "ShowAchievements";
inline constexpr std::string_view HideAchievements = "HideAchievements";
inline constexpr std::string_view UpdateAchievementUI = "UpdateAchievementUI";
inline constexpr std::string_view OnAchievementComplete = "OnAchievementComplete";
inline constexpr std::string_view OnAchievementClaimed = "OnAchievementClaimed";
inline constexpr std::string_view SaveAchievements = "SaveAchievements";
inline constexpr std::string_view RewardFloppy = "RewardFloppy";
inline constexpr std::string_view RewardMedic = "RewardMedic";
inline constexpr std::string_view RewardBattery = "RewardBattery";
inline constexpr std::string_view RewardWater = "RewardWater";
inline constexpr std::string_view RateUsComplete = "RateUsComplete";
inline constexpr std::string_view OnFlashLightUpdated = "OnFlashLightUpdated";
inline constexpr std::string_view Save = "Save";
inline constexpr std::string_view SaveToDisk = "SaveToDisk";
// Raised by the start screen when a game is continued, before it leaves for the stored level.
inline constexpr std::string_view Load = "Load";
inline constexpr std::string_view Delete = "Delete";
inline constexpr std::string_view DeleteFromMemory = "DeleteFromMemory";
// Raised for a new game after both save folders are deleted.
inline constexpr std::string_view Reset = "Reset";
inline constexpr std::string_view PhotoCaptured = "PhotoCaptured";
inline constexpr std::string_view OnApplicationQuit = "OnApplicationQuit";
inline constexpr std::string_view TurnPowerGridON = "TurnPowerGridON";
inline constexpr std::string_view FusesCollected = "FusesCollected";
inline constexpr std::string_view FuelFilled = "FuelFilled";
inline constexpr std::string_view IsInventoryFull = "IsInventoryFull";
inline constexpr std::string_view IsGameSaveAvailable = "IsGameSaveAvailable";

}  // namespace kep::EventNames

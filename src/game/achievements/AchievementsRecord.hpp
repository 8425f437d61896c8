#pragma once
// The achievements file: one row per achievement, in the designer order of the manager's list.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kep {

struct AchievementDataSLSettings {
    std::string achievementID;
    std::int32_t currentProgress = 0;
    bool isClaimed = false;
    bool isComplete = false;

    AchievementDataSLSettings() = default;
    AchievementDataSLSettings(std::string id, std::int32_t progress, bool claimed, bool complete)
        : achievementID(std::move(id)), currentProgress(progress), isClaimed(claimed), isComplete(complete) {}

    template <class V>
    void Visit(V& v) {
        v("achievementID", achievementID);
        v("currentProgress", currentProgress);
        v("isClaimed", isClaimed);
        v("isComplete", isComplete);
    }
    friend bool operator==(const AchievementDataSLSettings&, const AchievementDataSLSettings&) = default;
};

struct AchievementsSettings {
    static constexpr std::string_view RecordType = "AchievementsSettings";
    static constexpr std::uint32_t Version = 1;
    // A few dozen short rows.
    static constexpr std::size_t MaxFileBytes = 256 << 10;

    std::vector<AchievementDataSLSettings> achievements;

    template <class V>
    void Visit(V& v) {
        v("achievements", achievements);
    }
    friend bool operator==(const AchievementsSettings&, const AchievementsSettings&) = default;
};

// What a row may put into an achievement of `requiredProgress`: progress between 0 and the target,
// complete once the target is reached, and claimed only when complete.
[[nodiscard]] AchievementDataSLSettings CheckedAchievementRow(AchievementDataSLSettings row, std::int32_t requiredProgress);

}  // namespace kep

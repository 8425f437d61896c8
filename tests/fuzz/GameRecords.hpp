#pragma once
// The game's save records, one line each, for the game-record fuzzer (RecordFuzz.hpp). A record
// type added to the game gets its line here, with a seed or two.
#include <vector>

#include "fuzz/RecordFuzz.hpp"
#include "game/persistence/MMGameSceneSettings.hpp"
#include "game/achievements/AchievementsRecord.hpp"
#include "game/flow/PhotoCaptureSettings.hpp"

namespace kep::fuzz {

// Whatever a row says, what it puts into an achievement keeps progress within 0..target and is
// claimed only when complete, for a target as the designer may set it.
inline bool AchievementRowsCheck(const AchievementsSettings& record) {
    for (const AchievementDataSLSettings& row : record.achievements)
        for (std::int32_t target : {0, 1, 5, row.currentProgress}) {
            const AchievementDataSLSettings r = CheckedAchievementRow(row, target);
            const std::int32_t top = target < 0 ? 0 : target;
            if (r.currentProgress < 0 || r.currentProgress > top || (r.isClaimed && !r.isComplete)) return false;
        }
    return true;
}

inline bool PhotoCountCheck(const PhotoCaptureSettings& record) {
    const PhotoCaptureSettings r = CheckedPhotoCaptureSettings(record);
    if (r.photosCaptured < 0 || r.photographedSpots.size() > MaxPhotoSpots) return false;
    for (std::size_t i = 0; i < r.photographedSpots.size(); ++i)
        for (std::size_t j = i + 1; j < r.photographedSpots.size(); ++j)
            if (r.photographedSpots[i].empty() || r.photographedSpots[i] == r.photographedSpots[j]) return false;
    return true;
}

inline const std::vector<RecordFuzzer>& GameRecordFuzzers() {
    static const std::vector<RecordFuzzer> table = {
        {MMGameSceneSettings::RecordType, &RecordRoundTrips<MMGameSceneSettings>,
         [] { return RecordSeeds<MMGameSceneSettings>(MMGameSceneSettings{"Level1", 2}, MMGameSceneSettings{}); }},
        {AchievementsSettings::RecordType, &RecordRoundTrips<AchievementsSettings, &AchievementRowsCheck>,
         [] {
             AchievementsSettings some;
             some.achievements = {{"Runner", 7, false, false}, {"OnDeath", 1, true, true}, {"Big", 2147483647, true, false}};
             return RecordSeeds<AchievementsSettings>(some, AchievementsSettings{});
         }},
        {PhotoCaptureSettings::RecordType, &RecordRoundTrips<PhotoCaptureSettings, &PhotoCountCheck>,
         [] {
             return RecordSeeds<PhotoCaptureSettings>(PhotoCaptureSettings{3, {"SecurityWing.CorridorWest", "B"}},
                                                      PhotoCaptureSettings{-1, {"", "A", "A"}});
         }},
    };
    return table;
}

inline bool FuzzGameRecord(std::string_view input) { return FuzzGameRecordWith(GameRecordFuzzers(), input); }

inline std::vector<std::pair<std::string, std::string>> GameRecordSeeds() {
    return GameRecordSeedsOf(GameRecordFuzzers());
}

}  // namespace kep::fuzz

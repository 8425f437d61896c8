#pragma once
// The game's save records, one line each, for the game-record fuzzer (RecordFuzz.hpp). A record
// type added to the game gets its line here, with a seed or two.
#include <vector>

#include "fuzz/RecordFuzz.hpp"
#include "game/persistence/MMGameSceneSettings.hpp"
#include "game/facility/MainframeSaveLoadSettings.hpp"
#include "game/facility/MMPowerGridSettings.hpp"

namespace kep::fuzz {

inline const std::vector<RecordFuzzer>& GameRecordFuzzers() {
    static const std::vector<RecordFuzzer> table = {
        {MMGameSceneSettings::RecordType, &RecordRoundTrips<MMGameSceneSettings>,
         [] { return RecordSeeds<MMGameSceneSettings>(MMGameSceneSettings{"Level1", 2}, MMGameSceneSettings{}); }},
        {MainframeSaveLoadSettings::RecordType, &RecordRoundTrips<MainframeSaveLoadSettings>,
         [] { return RecordSeeds<MainframeSaveLoadSettings>(MainframeSaveLoadSettings{2, false}, MainframeSaveLoadSettings{-1, true}); }},
        {MMPowerGridSettings::RecordType, &RecordRoundTrips<MMPowerGridSettings>,
         [] { return RecordSeeds<MMPowerGridSettings>(MMPowerGridSettings{true}, MMPowerGridSettings{}); }},
    };
    return table;
}

inline bool FuzzGameRecord(std::string_view input) { return FuzzGameRecordWith(GameRecordFuzzers(), input); }

inline std::vector<std::pair<std::string, std::string>> GameRecordSeeds() {
    return GameRecordSeedsOf(GameRecordFuzzers());
}

}  // namespace kep::fuzz

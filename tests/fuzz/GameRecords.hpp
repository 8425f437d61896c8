#pragma once
// The game's save records, one line each, for the game-record fuzzer (RecordFuzz.hpp). A record
// type added to the game gets its line here, with a seed or two.
#include <vector>

#include "fuzz/RecordFuzz.hpp"
#include "game/flow/MMSaveLoadInitialPauseSettings.hpp"
#include "game/persistence/MMGameSceneSettings.hpp"

namespace kep::fuzz {

inline const std::vector<RecordFuzzer>& GameRecordFuzzers() {
    static const std::vector<RecordFuzzer> table = {
        {MMGameSceneSettings::RecordType, &RecordRoundTrips<MMGameSceneSettings>,
         [] { return RecordSeeds<MMGameSceneSettings>(MMGameSceneSettings{"Level1", 2}, MMGameSceneSettings{}); }},
        {MMSaveLoadInitialPauseSettings::RecordType, &RecordRoundTrips<MMSaveLoadInitialPauseSettings>,
         [] { return RecordSeeds<MMSaveLoadInitialPauseSettings>(MMSaveLoadInitialPauseSettings{true}, MMSaveLoadInitialPauseSettings{}); }},
    };
    return table;
}

inline bool FuzzGameRecord(std::string_view input) { return FuzzGameRecordWith(GameRecordFuzzers(), input); }

inline std::vector<std::pair<std::string, std::string>> GameRecordSeeds() {
    return GameRecordSeedsOf(GameRecordFuzzers());
}

}  // namespace kep::fuzz

#pragma once
// The game's save records, one line each, for the game-record fuzzer (RecordFuzz.hpp). A record
// type added to the game gets its line here, with a seed or two.
#include <cmath>
#include <vector>

#include "fuzz/RecordFuzz.hpp"
#include "game/persistence/MMGameSceneSettings.hpp"
#include "game/persistence/MMSaveLoadDungeonDoorSettings.hpp"
#include "game/persistence/PersistentDropData.hpp"
#include "inventory/ItemLibrary.hpp"

namespace kep::fuzz {

// What loading a drops record may create: never more entries than every list holds, and each with
// a checked id, units to pick and a finite place.
template <class Data>
bool DropsPlanSafely(const Data& data) {
    const std::vector<PlannedDrop> plan = PlanDrops(data);
    if (plan.size() > data.EntryCount()) return false;
    for (const PlannedDrop& d : plan)
        if (!ItemLibrary::IsValidItemId(d.item) || d.quantity <= 0 || !std::isfinite(d.position.x) ||
            !std::isfinite(d.position.y) || !std::isfinite(d.position.z))
            return false;
    return true;
}

inline KepPersistentDropData SeedDrops() {
    KepPersistentDropData d;
    d.Append({1.5f, -2.0f, 0.0f}, "Battery", 3);
    d.Append({4.0f, 2.0f, 0.0f}, "../Medkit", 1);
    return d;
}

inline PersistentDropData SeedSingleFolderDrops() {
    PersistentDropData d;
    d.Append({1.5f, -2.0f, 0.0f}, "Rattle", 2);
    return d;
}

inline const std::vector<RecordFuzzer>& GameRecordFuzzers() {
    static const std::vector<RecordFuzzer> table = {
        {MMGameSceneSettings::RecordType, &RecordRoundTrips<MMGameSceneSettings>,
         [] { return RecordSeeds<MMGameSceneSettings>(MMGameSceneSettings{"Level1", 2}, MMGameSceneSettings{}); }},
        {MMSaveLoadDungeonDoorSettings::RecordType, &RecordRoundTrips<MMSaveLoadDungeonDoorSettings>,
         [] {
             return RecordSeeds<MMSaveLoadDungeonDoorSettings>(MMSaveLoadDungeonDoorSettings{true},
                                                               MMSaveLoadDungeonDoorSettings{false});
         }},
        {KepPersistentDropData::RecordType,
         &RecordRoundTrips<KepPersistentDropData, &DropsPlanSafely<KepPersistentDropData>>,
         [] { return RecordSeeds<KepPersistentDropData>(SeedDrops(), KepPersistentDropData{}); }},
        {PersistentDropData::RecordType, &RecordRoundTrips<PersistentDropData, &DropsPlanSafely<PersistentDropData>>,
         [] { return RecordSeeds<PersistentDropData>(SeedSingleFolderDrops()); }},
    };
    return table;
}

inline bool FuzzGameRecord(std::string_view input) { return FuzzGameRecordWith(GameRecordFuzzers(), input); }

inline std::vector<std::pair<std::string, std::string>> GameRecordSeeds() {
    return GameRecordSeedsOf(GameRecordFuzzers());
}

}  // namespace kep::fuzz

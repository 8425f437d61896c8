/*
 * Ties each of the game's save record types to a round-trip check and a set of seed records, in
 * the one table that GameRecordFuzzers builds. FuzzGameRecord and GameRecordSeeds both work from
 * that table, so the checks and the seeds cover the same types. Where decoding is not enough, the
 * entry names a second check that runs the game's own loading code on the record and returns false
 * when the result breaks a rule. Several seeds are well-formed records with bad contents, because
 * it is the loading code that has to cope with those.
 */
#pragma once
// The game's save records, one line each, for the game-record fuzzer (RecordFuzz.hpp). A record
// type added to the game gets its line here, with a seed or two.
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "fuzz/RecordFuzz.hpp"
#include "game/achievements/AchievementsRecord.hpp"
#include "game/facility/MMPowerGridSettings.hpp"
#include "game/facility/MainframeSaveLoadSettings.hpp"
#include "game/items/composed/ComposedItem.hpp"
#include "game/items/composed/ComposedItemInventory.hpp"
#include "game/items/composed/DurabilityUseComponent.hpp"
#include "game/items/composed/RandomizedDamageAttackUseComponent.hpp"
#include "game/flow/MMSaveLoadInitialPauseSettings.hpp"
#include "game/flow/PhotoCaptureSettings.hpp"
#include "game/persistence/MMGameSceneSettings.hpp"
#include "game/persistence/MMSaveLoadDungeonDoorSettings.hpp"
#include "game/persistence/PersistentDropData.hpp"
#include "game/player/MMSaveLoadPlayerSettings.hpp"
#include "inventory/ItemLibrary.hpp"

namespace kep::fuzz {

// A weapon of the game's shape (a wear, then an attack): each slot's state text loaded into it
// leaves sound values (finite; damage a whole number's range), one position per saved name, and
// saves to a text that loads back to the same values.
inline std::shared_ptr<ComposedItem> FuzzWeapon() {
    auto wear = std::make_shared<DurabilityUseComponent>();
    // The seed texts in GameRecordFuzzers list the same two ids, "Wear" and "Hit", under
    // Components, so a change here has to be made there too.
    wear->ItemID = "Wear";
    auto hit = std::make_shared<RandomizedDamageAttackUseComponent>();
    hit->ItemID = "Hit";
    auto item = std::make_shared<ComposedItem>();
    item->ComponentsAuthoring = {std::make_shared<ComponentAuthoring>(wear), std::make_shared<ComponentAuthoring>(hit)};
    return item;
}

// Loads each state text into a fresh weapon, so that nothing carries over from the text before,
// and checks the component count, the values and a second load from the saved text. One bad text
// fails the whole record.
inline bool ComposedStateLoadsSoundly(const ExtendedSerializedInventory& record) {
    // Flattens an item into one list in component order, two floats for a wear and three for an
    // attack, so that two items can be compared at once. The untouched weapon gives five. Other
    // component types add nothing.
    auto values = [](const ComposedItem& item) {
        std::vector<float> out;
        for (const auto& c : item.BuildComponents()) {
            if (const auto* wear = dynamic_cast<const DurabilityUseComponent*>(c.get()))
                out.insert(out.end(), {wear->Durability, wear->DurabilityLostPerUse});
            if (const auto* hit = dynamic_cast<const RandomizedDamageAttackUseComponent*>(c.get()))
                out.insert(out.end(), {hit->Damage, hit->DamageRange.x, hit->DamageRange.y});
        }
        return out;
    };
    for (const std::string& text : record.ContentSaveData) {
        auto item = FuzzWeapon();
        item->Load(text);
        std::string why;
        const auto parsed = SerializedComposedItem::FromJson(text, why);
        // The text is parsed a second time on its own to learn the expected count. A text that
        // does not parse must leave the weapon's own two components; one that parses with three
        // names must give three, even if a name is unknown.
        if (item->BuildComponents().size() != (parsed ? parsed->Components.size() : 2u)) return false;
        for (const float v : values(*item))
            if (!std::isfinite(v)) return false;
        // The limit sits a little above 2147483648, the float nearest to the largest int32, so
        // damage clamped to a whole number's range passes and anything clearly beyond it fails.
        for (const auto& c : item->BuildComponents())
            if (const auto* hit = dynamic_cast<const RandomizedDamageAttackUseComponent*>(c.get());
                hit && std::fabs(static_cast<double>(hit->Damage)) > 2.2e9)
                return false;
        auto again = FuzzWeapon();
        again->Load(item->Save());
        // An exact comparison works because the loop above has ruled out NaN, which never equals
        // itself.
        if (values(*again) != values(*item)) return false;
    }
    return true;
}

// Builds one row per state in three lists of equal length. The states are moved last, since their
// count sizes the other two lists.
inline ExtendedSerializedInventory ComposedInventorySeed(std::vector<std::string> states) {
    ExtendedSerializedInventory record;
    record.ContentType.assign(states.size(), "Crowbar");
    record.ContentQuantity.assign(states.size(), 1);
    record.ContentSaveData = std::move(states);
    return record;
}

// What loading a drops record may create: never more entries than every list holds, and each with
// a checked id, units to pick and a finite place.
template <class Data>
bool DropsPlanSafely(const Data& data) {
    // PlanDrops decides what would be created without creating it, so the check needs no scene.
    const std::vector<PlannedDrop> plan = PlanDrops(data);
    if (plan.size() > data.EntryCount()) return false;
    for (const PlannedDrop& d : plan)
        if (!ItemLibrary::IsValidItemId(d.item) || d.quantity <= 0 || !std::isfinite(d.position.x) ||
            !std::isfinite(d.position.y) || !std::isfinite(d.position.z))
            return false;
    return true;
}

// The second id looks like a path, which steers the fuzzer towards ids that the plan must not pass
// on unless ItemLibrary::IsValidItemId accepts them.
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

// Whatever a row says, what it puts into an achievement keeps progress within 0..target and is
// claimed only when complete, for a target as the designer may set it.
inline bool AchievementRowsCheck(const AchievementsSettings& record) {
    // The row's own progress serves as the fourth target. It reaches values the fixed three do
    // not, such as 2147483647 or a negative number, and tests progress that exactly meets its
    // target.
    for (const AchievementDataSLSettings& row : record.achievements)
        for (std::int32_t target : {0, 1, 5, row.currentProgress}) {
            const AchievementDataSLSettings r = CheckedAchievementRow(row, target);
            // A negative target counts as 0. A row with progress -3 tried against target -3 must
            // therefore come back with progress 0, while progress 7 against target 5 may come back
            // as anything from 0 to 5.
            const std::int32_t top = target < 0 ? 0 : target;
            if (r.currentProgress < 0 || r.currentProgress > top || (r.isClaimed && !r.isComplete)) return false;
        }
    return true;
}

inline bool PhotoCountCheck(const PhotoCaptureSettings& record) {
    const PhotoCaptureSettings r = CheckedPhotoCaptureSettings(record);
    if (r.photosCaptured < 0 || r.photographedSpots.size() > MaxPhotoSpots) return false;
    // Comparing every pair stays affordable because the size was checked against MaxPhotoSpots
    // just above.
    for (std::size_t i = 0; i < r.photographedSpots.size(); ++i)
        for (std::size_t j = i + 1; j < r.photographedSpots.size(); ++j)
            if (r.photographedSpots[i].empty() || r.photographedSpots[i] == r.photographedSpots[j]) return false;
    return true;
}

// The table is built on the first call and then shared, so the returned reference stays valid
// until the program's static objects are destroyed. Each entry holds the type's name, its check
// and a function that makes its seeds when asked.
inline const std::vector<RecordFuzzer>& GameRecordFuzzers() {
    static const std::vector<RecordFuzzer> table = {
        {MMGameSceneSettings::RecordType, &RecordRoundTrips<MMGameSceneSettings>,
         [] { return RecordSeeds<MMGameSceneSettings>(MMGameSceneSettings{"Level1", 2}, MMGameSceneSettings{}); }},
        {ExtendedSerializedInventory::RecordType, &RecordRoundTrips<ExtendedSerializedInventory, &ComposedStateLoadsSoundly>,
         [] {
             // The first record holds a fresh weapon, a used one with durability 0.4 and damage
             // 37.9, and an empty text. The second is sound as a record but not inside: three
             // names beside two data texts, a damage of 1e300 that no finite float can hold, a
             // text that is not JSON, and a string where a list belongs.
             return RecordSeeds<ExtendedSerializedInventory>(
                 ComposedInventorySeed({FuzzWeapon()->Save(),
                                        R"({"Components":["Wear","Hit"],"ComponentsSaveData":["{\"Durability\":0.4}","{\"Damage\":37.9,\"DamageRange\":{\"x\":20,\"y\":45}}"]})",
                                        ""}),
                 ComposedInventorySeed({R"({"Components":["../Wear","Hit",""],"ComponentsSaveData":["","{\"Damage\":1e300}"]})",
                                        "not json", R"({"Components":"Wear"})"}));
         }},
        {MainframeSaveLoadSettings::RecordType, &RecordRoundTrips<MainframeSaveLoadSettings>,
         [] { return RecordSeeds<MainframeSaveLoadSettings>(MainframeSaveLoadSettings{2, false}, MainframeSaveLoadSettings{-1, true}); }},
        {MMPowerGridSettings::RecordType, &RecordRoundTrips<MMPowerGridSettings>,
         [] { return RecordSeeds<MMPowerGridSettings>(MMPowerGridSettings{true}, MMPowerGridSettings{}); }},
        {MMSaveLoadPlayerSettings::RecordType, &RecordRoundTrips<MMSaveLoadPlayerSettings>, [] {
             return RecordSeeds<MMSaveLoadPlayerSettings>(MMSaveLoadPlayerSettings{12.5f, true, 7.0f, 3.25f},
                                                          MMSaveLoadPlayerSettings{});
         }},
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
        {MMSaveLoadInitialPauseSettings::RecordType, &RecordRoundTrips<MMSaveLoadInitialPauseSettings>,
         [] { return RecordSeeds<MMSaveLoadInitialPauseSettings>(MMSaveLoadInitialPauseSettings{true}, MMSaveLoadInitialPauseSettings{}); }},
        {AchievementsSettings::RecordType, &RecordRoundTrips<AchievementsSettings, &AchievementRowsCheck>,
         [] {
             AchievementsSettings some;
             // Covers a row in progress, a claimed one, and one that is complete but unclaimed at
             // the largest int32, where adding a single step would overflow.
             some.achievements = {{"Runner", 7, false, false}, {"OnDeath", 1, true, true}, {"Big", 2147483647, true, false}};
             return RecordSeeds<AchievementsSettings>(some, AchievementsSettings{});
         }},
        {PhotoCaptureSettings::RecordType, &RecordRoundTrips<PhotoCaptureSettings, &PhotoCountCheck>,
         [] {
             // The second seed has a negative count, an empty spot and a repeated one. If
             // CheckedPhotoCaptureSettings returned it unchanged, PhotoCountCheck would fail on
             // the count of -1 alone.
             return RecordSeeds<PhotoCaptureSettings>(PhotoCaptureSettings{3, {"SecurityWing.CorridorWest", "B"}},
                                                      PhotoCaptureSettings{-1, {"", "A", "A"}});
         }},
    };
    return table;
}

inline bool FuzzGameRecord(std::string_view input) { return FuzzGameRecordWith(GameRecordFuzzers(), input); }

// Takes its seeds from the table that FuzzGameRecord uses, so a new entry there brings its seeds
// along with no change here.
inline std::vector<std::pair<std::string, std::string>> GameRecordSeeds() {
    return GameRecordSeedsOf(GameRecordFuzzers());
}

}  // namespace kep::fuzz

#pragma once
// The game-record fuzzer's property and seeds, shared by the libFuzzer program and the replay test:
// a file of any method whose header names one of the game's save records is read as that record;
// whatever reads must write back to a value that reads to the same record, and the record's own
// check (when it has one: the rules a component applies when it loads it) must hold.
//
// Every record type the game saves has one line in GameRecordFuzzers() (GameRecords.hpp).
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/save/RecordCodec.hpp"
#include "framework/save/SaveFormat.hpp"

namespace kep::fuzz {

inline constexpr std::string_view kRecordFuzzKey = "MyVaultWords";

struct RecordFuzzer {
    std::string_view recordType;
    bool (*property)(const DecodedSaveFile& file);
    std::vector<SaveValue> (*seeds)();
};

// Reads the record, writes it back, reads again: the two must be equal; then `Check(record)` when given.
template <SaveRecord T, auto Check = nullptr>
bool RecordRoundTrips(const DecodedSaveFile& file) {
    T record;
    std::string error;
    if (!ValueToRecord(file.data, record, file.header.version, error)) return true;
    T again;
    if (!ValueToRecord(RecordToValue(record), again, RecordVersionOf<T>(), error) || !(again == record)) return false;
    if constexpr (!std::is_same_v<decltype(Check), std::nullptr_t>) return Check(record);
    return true;
}

// The seeds of one record type: each given record as a value.
template <SaveRecord T, class... Records>
std::vector<SaveValue> RecordSeeds(const Records&... records) {
    return {RecordToValue(static_cast<const T&>(records))...};
}

template <class Table>
bool FuzzGameRecordWith(const Table& table, std::string_view input) {
    const DecodedSaveFile d = DecodeSaveFile(input, kRecordFuzzKey);
    if (!d.Ok()) return true;
    for (const RecordFuzzer& f : table)
        if (f.recordType == d.header.recordType) return f.property(d);
    return true;
}

template <class Table>
std::vector<std::pair<std::string, std::string>> GameRecordSeedsOf(const Table& table) {
    std::vector<std::pair<std::string, std::string>> seeds;
    for (const RecordFuzzer& f : table) {
        int k = 0;
        for (const SaveValue& value : f.seeds()) {
            for (SaveLoadMethods m : {SaveLoadMethods::Json, SaveLoadMethods::JsonEncrypted, SaveLoadMethods::Binary,
                                      SaveLoadMethods::BinaryEncrypted}) {
                std::string bytes;
                if (EncodeSaveFile(SaveFileHeader{m, std::string(f.recordType), 1}, value, kRecordFuzzKey, bytes,
                                   nullptr))
                    seeds.emplace_back(std::string(f.recordType) + "-" + std::to_string(k) + "-" +
                                           std::string(SaveLoadMethodName(m)),
                                       bytes);
            }
            ++k;
        }
    }
    return seeds;
}

}  // namespace kep::fuzz

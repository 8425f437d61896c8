#pragma once
// The properties the save fuzzers check, shared by the libFuzzer programs (fuzz preset) and the
// replay test that runs them on the seed corpus in every build. Each returns false when the
// property breaks: whatever decodes must re-encode, and decode again to the same value.
#include <string>
#include <string_view>

#include "framework/save/PersistentObject.hpp"
#include "framework/save/PersistenceManager.hpp"
#include "framework/save/RecordCodec.hpp"
#include "framework/save/SaveBinary.hpp"
#include "framework/save/SaveFormat.hpp"
#include "framework/save/SaveJson.hpp"

namespace kep::fuzz {

inline constexpr std::string_view kFuzzKey = "MyVaultWords";

inline bool SameFile(const DecodedSaveFile& a, const DecodedSaveFile& b) {
    return a.Ok() && b.Ok() && a.header.method == b.header.method &&
           a.header.recordType == b.header.recordType && a.header.version == b.header.version &&
           a.data == b.data;
}

// A whole file: when it decodes as `method`, it re-encodes to the same header and value.
inline bool FileRoundTrips(std::string_view bytes, SaveLoadMethods method) {
    const DecodedSaveFile d = DecodeSaveFile(bytes, kFuzzKey);
    if (!d.Ok() || d.header.method != method) return true;
    std::string again;
    if (!EncodeSaveFile(d.header, d.data, kFuzzKey, again, nullptr)) return false;
    return SameFile(DecodeSaveFile(again, kFuzzKey), d);
}

// A value (decoded from the input's payload form) sealed or written as a file of `method` and read back.
// Encoding may refuse a value the file cannot hold (the Json header adds a level of nesting).
inline bool ValueRoundTrips(const SaveValue& value, SaveLoadMethods method) {
    DecodedSaveFile d;
    d.header = SaveFileHeader{method, "FuzzRecord", 1};
    d.data = value;
    std::string bytes;
    if (!EncodeSaveFile(d.header, d.data, kFuzzKey, bytes, nullptr)) return true;
    return SameFile(DecodeSaveFile(bytes, kFuzzKey), d);
}

inline bool FuzzJson(std::string_view input) {
    SaveValue v;
    std::string error;
    if (ParseSaveJson(input, v, error)) {
        for (bool pretty : {true, false}) {
            std::string text;
            SaveValue back;
            if (!WriteSaveJson(v, pretty, text, nullptr) || !ParseSaveJson(text, back, error) || !(back == v))
                return false;
        }
        if (!ValueRoundTrips(v, SaveLoadMethods::Json)) return false;
    }
    return FileRoundTrips(input, SaveLoadMethods::Json);
}

inline bool FuzzBinary(std::string_view input) {
    SaveValue v;
    std::string error;
    // The checksum stops almost every mutation at the file level, so the payload decoder is fed directly too.
    if (DecodeSaveBinary(input, v, error)) {
        std::string bytes;
        SaveValue back;
        if (!EncodeSaveBinary(v, bytes, nullptr) || bytes != input || !DecodeSaveBinary(bytes, back, error) ||
            !(back == v))
            return false;
        if (!ValueRoundTrips(v, SaveLoadMethods::Binary)) return false;
    }
    return FileRoundTrips(input, SaveLoadMethods::Binary);
}

// Authentication stops every mutation of a sealed file, so the input also serves as the plaintext.
inline bool FuzzJsonEncrypted(std::string_view input) {
    SaveValue v;
    std::string error;
    if (ParseSaveJson(input, v, error) && !ValueRoundTrips(v, SaveLoadMethods::JsonEncrypted)) return false;
    return FileRoundTrips(input, SaveLoadMethods::JsonEncrypted);
}

inline bool FuzzBinaryEncrypted(std::string_view input) {
    SaveValue v;
    std::string error;
    if (DecodeSaveBinary(input, v, error) && !ValueRoundTrips(v, SaveLoadMethods::BinaryEncrypted))
        return false;
    return FileRoundTrips(input, SaveLoadMethods::BinaryEncrypted);
}

// A persistent object's text: parse, format, parse again, format again: the same text.
inline bool PersistentTextRoundTrips(const std::string& text) {
    PersistentObject::State state;
    std::string error;
    if (!PersistentObject::ParseState(text, state, error)) return true;
    const std::string formatted = PersistentObject::FormatState(state);
    PersistentObject::State again;
    if (!PersistentObject::ParseState(formatted, again, error)) return false;
    return PersistentObject::FormatState(again) == formatted;
}

// The persistence file, read as its record (any method), and every object text inside it.
inline bool FuzzPersistence(std::string_view input) {
    if (!PersistentTextRoundTrips(std::string(input))) return false;
    const DecodedSaveFile d = DecodeSaveFile(input, kFuzzKey);
    if (!d.Ok() || d.header.recordType != PersistenceData::RecordType) return true;
    PersistenceData record;
    std::string error;
    if (!ValueToRecord(d.data, record, d.header.version, error)) return true;
    for (const auto& [scene, data] : record.SceneDatas)
        for (const auto& [id, text] : data.ObjectDatas)
            if (!PersistentTextRoundTrips(text)) return false;
    std::string bytes;
    if (!EncodeSaveFile(d.header, RecordToValue(record), kFuzzKey, bytes, nullptr)) return false;
    const DecodedSaveFile e = DecodeSaveFile(bytes, kFuzzKey);
    PersistenceData back;
    return e.Ok() && ValueToRecord(e.data, back, e.header.version, error) && back == record;
}

}  // namespace kep::fuzz

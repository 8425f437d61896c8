/*
 * Supplies starting inputs for the save fuzzers and maps a target's name to the check to run on an
 * input. Seeds encodes the values of SeedValues, or the record of SeedPersistence, into whole
 * files under kFuzzKey, and adds the bare text or payload beside them. The bare forms are needed
 * because the checks also hand their input straight to the inner decoders, which a mutated file
 * seldom reaches. The names in kTargets, Seeds and RunTarget must stay in step: for an unknown
 * name Seeds returns an empty list, while RunTarget runs the persistence check.
 */
#pragma once
// Valid inputs for the save fuzzers: files of each method and the payloads and texts inside them.
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/FuzzTargets.hpp"

namespace kep::fuzz {

inline std::vector<SaveValue> SeedValues() {
    std::vector<SaveValue> values;
    SaveValue small = SaveValue::MakeObject();
    small.Add("sceneName", "Level1");
    small.Add("currentCheckpoint", std::int32_t{2});
    values.push_back(small);

    // Gathers values that a careless format would change: the smallest int32, an int64 too wide
    // for 32 bits, and 4000000000, which is above the int32 maximum of 2147483647.
    SaveValue every = SaveValue::MakeObject();
    every.Add("b", true);
    every.Add("i", std::numeric_limits<std::int32_t>::min());
    every.Add("l", std::int64_t{-9000000000000});
    every.Add("u", std::uint32_t{4000000000u});
    every.Add("f", 0.1f);
    every.Add("nan", std::numeric_limits<float>::quiet_NaN());
    every.Add("d", 1.0 / 3.0);
    // Mixes a two-byte and a four-byte UTF-8 sequence with a quote, a line break and a backslash,
    // which JSON has to escape.
    every.Add("s", "Caf\xC3\xA9 \"q\"\n\\ \xF0\x9F\x94\x91");
    SaveValue list = SaveValue::MakeArray();
    list.AsArray().push_back(SaveValue(std::int32_t{1}));
    list.AsArray().push_back(SaveValue(std::string()));
    list.AsArray().push_back(SaveValue::MakeObject());
    every.Add("list", list);
    SaveValue v3 = SaveValue::MakeObject();
    v3.Add("x", 1.5f);
    v3.Add("y", -2.0f);
    v3.Add("z", 0.0f);
    every.Add("v3", v3);
    every.Add("number", SaveValue::NumberText{"-1.5e+10"});
    values.push_back(every);
    return values;
}

inline PersistenceData SeedPersistence() {
    PersistentObject::State state;
    state.position = Vec3{1.5f, -2.0f, 0.0f};
    state.localRotation = 90.0f;
    state.localScale = Vec3{1, 1, 1};
    state.active = true;
    // Two entries share a name and differ in their flag, so a format that kept components by name
    // would lose one.
    state.behaviours = std::vector<PersistentObject::ComponentState>{{"Door", true}, {"Door", false}};
    state.renderers = std::vector<PersistentObject::ComponentState>{{"SpriteRenderer", false}};
    PersistenceData d;
    d.PersistenceID = "MMPersistency";
    d.SaveDate = "2024-05-01T14:03:09+02:00";
    d.SceneDatas["Level1"].ObjectDatas["3f2a9c0d5e6b7a8c9d0e1f2a3b4c5d6e"] = PersistentObject::FormatState(state);
    // Gives just one field, unlike the full text above, so parsing also starts from a state with
    // the rest left out.
    d.SceneDatas["Level1"].ObjectDatas["Level1:Crates/Crate"] = "{\"active\":false}";
    // The bare subscript creates the entry, which gives the record a scene without objects.
    d.SceneDatas["Level2"];
    return d;
}

// (name, bytes) seeds for one fuzzer: "json", "binary", "json-encrypted", "binary-encrypted", "persistence".
inline std::vector<std::pair<std::string, std::string>> Seeds(std::string_view target) {
    std::vector<std::pair<std::string, std::string>> seeds;
    const auto file = [&](const std::string& name, SaveLoadMethods method, const std::string& type,
                          const SaveValue& v) {
        std::string bytes;
        // A value the method refuses to encode yields no seed and no failure.
        if (EncodeSaveFile(SaveFileHeader{method, type, 1}, v, kFuzzKey, bytes, nullptr))
            seeds.emplace_back(name, bytes);
    };
    const std::vector<SaveValue> values = SeedValues();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string n = std::to_string(i);
        std::string text, binary;
        WriteSaveJson(values[i], false, text, nullptr);
        EncodeSaveBinary(values[i], binary, nullptr);
        if (target == "json") {
            file("file-" + n, SaveLoadMethods::Json, "Seed", values[i]);
            seeds.emplace_back("text-" + n, text);
        } else if (target == "binary") {
            file("file-" + n, SaveLoadMethods::Binary, "Seed", values[i]);
            seeds.emplace_back("payload-" + n, binary);
        } else if (target == "json-encrypted") {
            file("file-" + n, SaveLoadMethods::JsonEncrypted, "Seed", values[i]);
            // FuzzJsonEncrypted parses its input as plaintext before trying it as a sealed file,
            // so the unsealed text is a useful seed here.
            seeds.emplace_back("plaintext-" + n, text);
        } else if (target == "binary-encrypted") {
            file("file-" + n, SaveLoadMethods::BinaryEncrypted, "Seed", values[i]);
            seeds.emplace_back("plaintext-" + n, binary);
        }
    }
    // The loop above adds nothing for this target. The seeds are one file per method, then the two
    // object texts of "Level1" as object-0 and object-1, since FuzzPersistence first tries its
    // input as such a text.
    if (target == "persistence") {
        const PersistenceData d = SeedPersistence();
        for (SaveLoadMethods m : {SaveLoadMethods::Json, SaveLoadMethods::JsonEncrypted,
                                  SaveLoadMethods::Binary, SaveLoadMethods::BinaryEncrypted})
            file("file-" + std::string(SaveLoadMethodName(m)), m, std::string(PersistenceData::RecordType),
                 RecordToValue(d));
        int k = 0;
        for (const auto& [id, text] : d.SceneDatas.at("Level1").ObjectDatas)
            seeds.emplace_back("object-" + std::to_string(k++), text);
    }
    return seeds;
}

// Runs the named fuzzer's property on one input.
inline bool RunTarget(std::string_view target, std::string_view input) {
    if (target == "json") return FuzzJson(input);
    if (target == "binary") return FuzzBinary(input);
    if (target == "json-encrypted") return FuzzJsonEncrypted(input);
    if (target == "binary-encrypted") return FuzzBinaryEncrypted(input);
    // Any name not matched above ends up here, a misspelt one included.
    return FuzzPersistence(input);
}

inline constexpr const char* kTargets[] = {"json", "binary", "json-encrypted", "binary-encrypted",
                                           "persistence"};

}  // namespace kep::fuzz

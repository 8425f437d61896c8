#pragma once
// What the kill-soak child writes, shared with the test that checks it.
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/save/SaveLoadMethods.hpp"

namespace kep::soak {

struct SoakRecord {
    static constexpr std::string_view RecordType = "SoakRecord";
    static constexpr std::uint32_t Version = 1;
    std::int32_t generation = 0;
    std::string payload;  // derived from the generation, so a torn or mixed file shows
    template <class V>
    void Visit(V& v) {
        v("generation", generation);
        v("payload", payload);
    }
};

[[nodiscard]] inline SoakRecord Generation(int gen) {
    std::string payload;
    for (int i = 0; i < 64; ++i) payload += std::to_string(gen * 31 + i) + ",";
    return SoakRecord{gen, payload};
}

struct SoakSlot {
    const char* file;
    SaveLoadMethods method;
};
inline constexpr SoakSlot kSoakSlots[] = {{"a.bin", SaveLoadMethods::Binary},
                                          {"b.json", SaveLoadMethods::Json},
                                          {"c.sealed", SaveLoadMethods::BinaryEncrypted},
                                          {"d.jsealed", SaveLoadMethods::JsonEncrypted}};
inline constexpr const char* kSoakKey = "soak key";

}  // namespace kep::soak

// libFuzzer target: the game's save records of every method (see RecordFuzz.hpp, GameRecords.hpp).
#include <cstddef>
#include <cstdint>

#include "fuzz/GameRecords.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!kep::fuzz::FuzzGameRecord({reinterpret_cast<const char*>(data), size})) __builtin_trap();
    return 0;
}

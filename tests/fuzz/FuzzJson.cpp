// libFuzzer target: the json loader (see FuzzTargets.hpp).
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSeeds.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!kep::fuzz::RunTarget("json", {reinterpret_cast<const char*>(data), size})) __builtin_trap();
    return 0;
}

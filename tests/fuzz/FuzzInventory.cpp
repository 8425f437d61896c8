// libFuzzer target: inventory records of every method (see InventoryFuzz.hpp).
#include <cstddef>
#include <cstdint>

#include "fuzz/InventoryFuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!kep::fuzz::FuzzInventoryRecord({reinterpret_cast<const char*>(data), size})) __builtin_trap();
    return 0;
}

// The inventory fuzzer's property on its seeds, their truncations and byte flips, in every build.
#include <gtest/gtest.h>

#include "fuzz/InventoryFuzz.hpp"

namespace kep {
namespace {

TEST(InventoryFuzzReplay, SeedsTruncationsAndFlipsKeepTheProperty) {
    const auto seeds = fuzz::InventorySeeds();
    ASSERT_EQ(seeds.size(), 12u);
    for (const auto& [name, bytes] : seeds) {
        ASSERT_TRUE(fuzz::FuzzInventoryRecord(bytes)) << name;
        for (std::size_t n = 0; n < bytes.size(); n += 7) ASSERT_TRUE(fuzz::FuzzInventoryRecord(bytes.substr(0, n)));
        for (std::size_t i = 0; i < bytes.size(); i += 5) {
            std::string flipped = bytes;
            flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
            ASSERT_TRUE(fuzz::FuzzInventoryRecord(flipped)) << name << " flip " << i;
        }
    }
}

}  // namespace
}  // namespace kep

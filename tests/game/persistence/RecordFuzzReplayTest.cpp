// The game-record fuzzer's property on its seeds, their truncations and byte flips, in every build.
#include <gtest/gtest.h>

#include "fuzz/GameRecords.hpp"

namespace kep {
namespace {

TEST(RecordFuzzReplay, EveryRecordTypeHasSeedsAndTheyKeepTheProperty) {
    for (const fuzz::RecordFuzzer& f : fuzz::GameRecordFuzzers()) EXPECT_FALSE(f.seeds().empty()) << f.recordType;
    const auto seeds = fuzz::GameRecordSeeds();
    ASSERT_GE(seeds.size(), 4 * fuzz::GameRecordFuzzers().size());
    for (const auto& [name, bytes] : seeds) {
        ASSERT_TRUE(fuzz::FuzzGameRecord(bytes)) << name;
        for (std::size_t n = 0; n < bytes.size(); n += 7) ASSERT_TRUE(fuzz::FuzzGameRecord(bytes.substr(0, n)));
        for (std::size_t i = 0; i < bytes.size(); i += 5) {
            std::string flipped = bytes;
            flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
            ASSERT_TRUE(fuzz::FuzzGameRecord(flipped)) << name << " flip " << i;
        }
    }
}

}  // namespace
}  // namespace kep

// The fuzzers' properties on their seed corpus and on deterministic mutations of it, in every build,
// so a broken property shows in the normal suite and not only in the fuzz preset.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "fuzz/FuzzSeeds.hpp"

namespace kep::fuzz {
namespace {

TEST(FuzzReplayTest, SeedsAndTheirMutationsKeepEveryProperty) {
    std::mt19937 random(7u);
    long runs = 0;
    for (const char* target : kTargets) {
        const auto seeds = Seeds(target);
        ASSERT_FALSE(seeds.empty()) << target;
        for (const auto& [name, bytes] : seeds) {
            ASSERT_TRUE(RunTarget(target, bytes)) << target << "/" << name;
            ++runs;
            for (std::size_t n = 0; n < bytes.size(); ++n, ++runs)
                ASSERT_TRUE(RunTarget(target, bytes.substr(0, n)))
                    << target << "/" << name << " cut to " << n;
            for (int m = 0; m < 300; ++m, ++runs) {
                std::string mutated = bytes;
                const int edits = 1 + static_cast<int>(random() % 4);
                for (int e = 0; e < edits && !mutated.empty(); ++e) {
                    const std::size_t at = random() % mutated.size();
                    switch (random() % 3) {
                        case 0:
                            mutated[at] = static_cast<char>(mutated[at] ^ (1 << (random() % 8)));
                            break;
                        case 1:
                            mutated[at] = static_cast<char>(random() % 256);
                            break;
                        default:
                            mutated.erase(at, 1);
                    }
                }
                ASSERT_TRUE(RunTarget(target, mutated)) << target << "/" << name << " mutation " << m;
            }
        }
    }
    std::printf("fuzz replay: %ld inputs\n", runs);
}

}  // namespace
}  // namespace kep::fuzz

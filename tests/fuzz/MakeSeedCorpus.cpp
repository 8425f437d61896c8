// Writes the save fuzzers' seed corpus: MakeSeedCorpus DIR makes DIR/<target>/<seed> for each target.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "fuzz/FuzzSeeds.hpp"
#include "fuzz/GameRecords.hpp"
#include "fuzz/InventoryFuzz.hpp"

// Expects exactly one argument, the output directory, and returns 2 otherwise. Existing
// directories are accepted and a seed file of the same name is overwritten, so the program can be
// run again on the same directory.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kep_save_seed_corpus DIR\n");
        return 2;
    }
    int written = 0;
    for (const char* target : kep::fuzz::kTargets) {
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / target;
        // The directory has to exist first, since opening an ofstream does not create missing
        // parents.
        std::filesystem::create_directories(folder);
        for (const auto& [name, bytes] : kep::fuzz::Seeds(target)) {
            // Binary mode keeps newline bytes in the seed unchanged on Windows. The temporary
            // stream closes at the end of the statement.
            std::ofstream(folder / name, std::ios::binary) << bytes;
            ++written;
        }
    }
    const std::filesystem::path inventory = std::filesystem::path(argv[1]) / "inventory";
    std::filesystem::create_directories(inventory);
    for (const auto& [name, bytes] : kep::fuzz::InventorySeeds()) {
        std::ofstream(inventory / name, std::ios::binary) << bytes;
        ++written;
    }
    const std::filesystem::path records = std::filesystem::path(argv[1]) / "records";
    std::filesystem::create_directories(records);
    for (const auto& [name, bytes] : kep::fuzz::GameRecordSeeds()) {
        std::ofstream(records / name, std::ios::binary) << bytes;
        ++written;
    }
    std::printf("kep_save_seed_corpus: %d seeds in %s\n", written, argv[1]);
    return 0;
}

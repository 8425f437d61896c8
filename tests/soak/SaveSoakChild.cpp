// The kill soak's child: saves every record of a generation to "Memory/", commits it to "Disk/",
// and goes on with the next generation until it is killed. It writes "r" to standard output once
// start-up recovery is done and "c" after each commit, so the parent can aim its kills.
//     kep_save_soak_child DATA_DIR FIRST_GENERATION
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <string_view>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "framework/save/SaveLoadManager.hpp"
#include "soak/SoakRecords.hpp"

int main(int argc, char** argv) {
    using namespace kep;
    if (argc != 3) {
        std::fprintf(stderr, "usage: kep_save_soak_child DATA_DIR FIRST_GENERATION\n");
        return 2;
    }
    int gen = 0;
    const std::string_view first = argv[2];
    if (std::from_chars(first.data(), first.data() + first.size(), gen).ec != std::errc()) return 2;
    Log::SetConsoleLevel(LogLevel::Error);
    RuntimeOptions options;
    options.dataDirectory = argv[1];
    Runtime runtime(options);
    SaveLoadManager::RecoverAtStartUp();
    if (::write(1, "r", 1) != 1) return 1;
    // As the game saves: each generation is one save point on the background writer. Two are
    // handed over before waiting, so a kill also lands while one save point queues behind another.
    int failed = 0;
    for (;; gen += 2) {
        for (int g = gen; g < gen + 2; ++g) {
            SaveLoadManager::BeginSavePoint();
            for (const soak::SoakSlot& slot : soak::kSoakSlots) {
                SaveLoadManager::SetMethod(slot.method, soak::kSoakKey);
                if (!SaveLoadManager::Save(soak::Generation(g), slot.file, "Memory/")) return 1;
            }
            SaveLoadManager::CommitFolder("Memory/", "Disk/");
            SaveLoadManager::EndSavePoint([&failed](const SavePointReport& report) {
                if (!report.ok || !report.committed) ++failed;
                else if (::write(1, "c", 1) != 1) ++failed;
            });
        }
        SaveLoadManager::FinishPendingWrites();
        if (failed != 0) return 1;
    }
}

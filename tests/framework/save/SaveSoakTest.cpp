// The kill soak: a child process saves and commits in a loop and is killed (SIGKILL) at random
// moments; after every kill each record loads as one the child wrote, never torn, and "Disk/" holds
// one whole commit that is never older than the one seen before.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "SaveTestSupport.hpp"
#include "soak/SoakRecords.hpp"

namespace kep::savetest {
namespace {

using soak::kSoakSlots;

// -1 missing, -2 not an intact record, else its generation.
int Read(const soak::SoakSlot& slot, const char* folder) {
    SaveLoadManager::SetMethod(slot.method, soak::kSoakKey);
    const auto r = SaveLoadManager::Load<soak::SoakRecord>(slot.file, folder);
    if (!r)
        return SaveLoadManager::Files().Kind(SaveLoadManager::FilePath(slot.file, folder)) ==
                       FileKind::Missing
                   ? -1
                   : -2;
    return r->payload == soak::Generation(r->generation).payload ? r->generation : -2;
}

TEST(SaveSoakTest, KilledAtRandomEveryFileIsOldOrNew) {
#ifndef KEP_SAVE_SOAK_CHILD
    GTEST_SKIP() << "built without the soak child";
#else
    // tmpfs keeps the loop fast, so kills land all over it; a kill loses no page cache anyway.
    const fs::path shm = "/dev/shm";
    const fs::path root = (fs::is_directory(shm) ? shm : fs::temp_directory_path()) /
                          ("kep-soak-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    RuntimeOptions options;
    options.dataDirectory = root;
    Runtime runtime(options);

    // The child runs with its standard output on a pipe: "r" once it has started, "c" per commit.
    struct Child {
        pid_t pid = -1;
        int pipe = -1;
    };
    const auto spawn = [&](int first) {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        const std::string generation = std::to_string(first);
        Child c;
        c.pid = ::fork();
        if (c.pid == 0) {
            ::dup2(fds[1], 1);
            ::close(fds[0]);
            ::execl(KEP_SAVE_SOAK_CHILD, KEP_SAVE_SOAK_CHILD, root.c_str(), generation.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        c.pipe = fds[0];
        return c;
    };
    // Waits for `count` bytes `what` from the child; false on timeout or end.
    const auto await = [](const Child& c, char what, int count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (count > 0 && std::chrono::steady_clock::now() < deadline) {
            pollfd p{c.pipe, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char byte = 0;
            if (::read(c.pipe, &byte, 1) != 1) return false;
            if (byte == what) --count;
        }
        return count == 0;
    };
    const auto killChild = [](Child& c) {
        ::kill(c.pid, SIGKILL);
        int status = 0;
        ::waitpid(c.pid, &status, 0);
        ::close(c.pipe);
        return WIFSIGNALED(status);
    };

    // One generation's time, measured, sets how far past start-up the kills reach.
    std::chrono::microseconds generationTime{};
    std::chrono::microseconds startTime{};
    {
        const auto t0 = std::chrono::steady_clock::now();
        Child c = spawn(1);
        ASSERT_TRUE(await(c, 'r', 1));
        const auto t1 = std::chrono::steady_clock::now();
        ASSERT_TRUE(await(c, 'c', 5));
        const auto t2 = std::chrono::steady_clock::now();
        ASSERT_TRUE(killChild(c));
        startTime = std::chrono::duration_cast<std::chrono::microseconds>(t1 - t0);
        generationTime = std::chrono::duration_cast<std::chrono::microseconds>(t2 - t1) / 5;
    }

    constexpr int kKills = 240;
    std::mt19937 random(20240501u);
    int next = 1000, lastDisk = -1, progressed = 0, duringStartUp = 0;
    std::vector<int> lastMemory(std::size(kSoakSlots), -1);
    long generations = 0;
    // The calibration run wrote generations from 1; a fresh start keeps the checks simple.
    fs::remove_all(root / "MMData");
    for (int kill = 0; kill < kKills; ++kill) {
        Child c = spawn(next);
        // One kill in ten lands anywhere in start-up (recovery included), the rest while saving.
        if (random() % 10 == 0) {
            ++duringStartUp;
            std::this_thread::sleep_for(std::chrono::microseconds(random() % (startTime.count() + 1)));
        } else {
            ASSERT_TRUE(await(c, 'r', 1)) << "the child did not start";
            std::this_thread::sleep_for(
                std::chrono::microseconds(random() % (3 * generationTime.count() + 1)));
        }
        ASSERT_TRUE(killChild(c)) << "the child stopped by itself";

        SaveLoadManager::SetFileSystem(nullptr);  // a fresh start-up: recovery runs again
        LogCapture log;
        std::vector<int> memory, disk;
        for (const soak::SoakSlot& slot : kSoakSlots) {
            memory.push_back(Read(slot, "Memory/"));
            disk.push_back(Read(slot, "Disk/"));
        }
        const std::string context = "kill " + std::to_string(kill) + ": Memory " +
                                    ::testing::PrintToString(memory) + ", Disk " +
                                    ::testing::PrintToString(disk);
        EXPECT_EQ(log.Count(LogLevel::Warning), 0) << context;
        for (int g : memory) ASSERT_GE(g, -1) << context;
        // Every child writes a, b, c, d in turn from a generation above all written before, then commits.
        for (std::size_t i = 0; i < memory.size(); ++i) {
            if (i > 0) {
                EXPECT_LE(memory[i], memory[i - 1]) << context;
            }
            EXPECT_GE(memory[i], lastMemory[i]) << context << ": a finished save was lost";
        }
        for (int g : disk) EXPECT_EQ(g, disk[0]) << context << ": Disk/ mixes commits";
        EXPECT_GE(disk[0], lastDisk) << context << ": a finished commit was lost";
        EXPECT_LE(disk[0], memory.back()) << context;
        if (HasFailure()) break;
        if (disk[0] > lastDisk) ++progressed;
        generations += std::max(0, memory[0] + 1 - next);
        lastDisk = disk[0];
        lastMemory = memory;
        next = std::max(next, memory[0] + 1);
    }
    std::printf(
        "kill soak: %d kills (%d during start-up), %ld generations written, %d kills after a new commit; "
        "a generation takes %ld us\n",
        kKills, duringStartUp, generations, progressed, static_cast<long>(generationTime.count()));
    SaveLoadManager::SetMethod(SaveLoadMethods::Binary);
    fs::remove_all(root);
#endif
}

}  // namespace
}  // namespace kep::savetest

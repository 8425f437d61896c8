// Hostile save files must not take much more memory than their own size: large files (under the
// 64 MiB cap) full of the smallest values either format can hold, loaded as the persistence record
// and shown by `kep save inspect`, each in a child process whose peak resident memory is measured.
// Small records refuse such files unread. KEP_HOSTILE_MB sets the size (16 by default; the figures
// are ratios and hardly change with it).
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "SaveTestSupport.hpp"
#include "framework/save/Crc32.hpp"
#include "framework/save/PersistenceManager.hpp"
#include "framework/save/SaveInspect.hpp"

namespace kep::savetest {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kDefaultMegabytes = 4;  // the peak is not checked there, only that nothing breaks
#else
constexpr int kDefaultMegabytes = 16;
#endif
const std::size_t kFileBytes = [] {
    const char* mb = std::getenv("KEP_HOSTILE_MB");
    return std::size_t(mb != nullptr ? std::atoi(mb) : kDefaultMegabytes) << 20;
}();

// Resident memory now, and at its highest so far, in bytes.
std::size_t StatusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stoull(line.substr(std::strlen(field))) * 1024;
    return 0;
}

// A Json file of the persistence record whose data is `open`, then `item(i)` for i = 0, 1, ... joined
// by commas until the file has its size, then `close`.
template <class Item>
std::string JsonFile(const char* open, Item&& item, const char* close) {
    std::string text;
    text.reserve(kFileBytes + 64);
    text +=
        "{\"format\": \"kep-save\", \"formatVersion\": 1, \"method\": \"Json\", \"recordType\": "
        "\"PersistenceData\", \"version\": 1, \"data\": ";
    text += open;
    for (int i = 0; text.size() < kFileBytes; ++i) {
        if (i > 0) text += ',';
        item(text, i);
    }
    text += close;
    text += '}';
    return text;
}

// A valid Binary file whose payload is one list of `false`.
std::string BinaryFile() {
    const std::string type = "PersistenceData";
    const std::uint32_t count = (kFileBytes - 64) / 2;
    std::string bytes = "KEPS";
    const auto put = [&](std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put(1, 2);
    put(2, 1);
    put(0, 1);
    put(type.size(), 2);
    bytes += type;
    put(1, 4);
    put(5 + 2ull * count, 4);
    put(8, 1);  // a list
    put(count, 4);
    bytes.reserve(kFileBytes);
    for (std::uint32_t i = 0; i < count; ++i) bytes.append("\x01\x00", 2);
    put(Crc32(bytes), 4);
    return bytes;
}

// Runs `what` in a child and returns its peak resident memory beyond what it started with.
template <class F>
std::size_t PeakInChild(F&& what) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return 0;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        Log::SetConsoleEnabled(false);
        ::malloc_trim(0);  // what the parent freed would otherwise be reused unseen
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts from here
        const std::size_t before = StatusBytes("VmRSS:");
        what();
        const std::size_t peak = StatusBytes("VmHWM:") - before;
        (void)!::write(pipeFds[1], &peak, sizeof peak);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::size_t peak = 0;
    const bool got = ::read(pipeFds[0], &peak, sizeof peak) == sizeof peak;
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(got && WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return peak;
}

struct Hostile {
    const char* name;
    SaveLoadMethods method;
    std::string (*make)();
};

TEST_F(SaveFixture, AHostileFileTakesLittleMoreMemoryThanItsSize) {
    const Hostile files[] = {
        {"a Json list of zeros", SaveLoadMethods::Json,
         [] {
             return JsonFile(
                 "[", [](std::string& t, int) { t += '0'; }, "]");
         }},
        {"a Json list of empty lists", SaveLoadMethods::Json,
         [] {
             return JsonFile(
                 "[", [](std::string& t, int) { t += "[]"; }, "]");
         }},
        {"a Json object of tiny members", SaveLoadMethods::Json,
         [] {
             return JsonFile(
                 "{", [](std::string& t, int i) { t += '"' + std::to_string(i) + "\":0"; }, "}");
         }},
        {"a Binary list of false", SaveLoadMethods::Binary, BinaryFile},
    };
    fs::create_directories(Base() / "Memory");
    const fs::path path = Base() / "Memory" / "hostile";
    for (const Hostile& h : files) {
        const std::size_t size = [&] {
            const std::string bytes = h.make();
            Spit(path, bytes);
            return bytes.size();
        }();
        const std::size_t loading = PeakInChild([&] {
            SaveLoadManager::SetMethod(h.method);
            if (SaveLoadManager::Load<PersistenceData>("hostile", "Memory/")) ::_exit(3);
        });
        if (fs::exists(Base() / "Memory" / "hostile.corrupt-1"))
            fs::rename(Base() / "Memory" / "hostile.corrupt-1", path);
        const std::size_t inspecting = PeakInChild([&] {
            if (InspectSaveFile(RealFileSystem(), path, "").ok) ::_exit(4);
        });
        const std::size_t small = PeakInChild([&] {
            SaveLoadManager::SetMethod(h.method);
            if (SaveLoadManager::Load<SmallRecord>("hostile", "Memory/")) ::_exit(5);
        });
        std::printf("%s, %zu MB: peak %.1fx its size loading, %.1fx inspecting, %.2fx as a small record\n",
                    h.name, size >> 20, double(loading) / double(size), double(inspecting) / double(size),
                    double(small) / double(size));
#if !defined(__SANITIZE_ADDRESS__)
        // Once read, the file is parsed at most once more in memory; the tree's share is capped.
        EXPECT_LT(loading, 10 * size) << h.name;
        EXPECT_LT(inspecting, 10 * size) << h.name;
        EXPECT_LT(small, 4u << 20) << h.name << ": refused unread";
#endif
        fs::remove_all(Base() / "Memory");
        fs::create_directories(Base() / "Memory");
    }
}

// The densest real file: a level of many persistent objects whose texts are as short as they get,
// under long identifiers. It must stay well inside what decoding may spend, in every method.
TEST_F(SaveFixture, ALargeRealPersistenceFileLoadsInEveryMethod) {
    PersistenceData big;
    big.PersistenceID = "MMPersistency";
    big.SaveDate = "2024-05-01T14:03:09+02:00";
    for (int i = 0; i < 60000; ++i) {
        char id[40];
        std::snprintf(id, sizeof id, "%08x-d9cb-469f-a165-%012d", i * 2654435761u, i);
        big.SceneDatas["Level" + std::to_string(i % 3)].ObjectDatas[id] =
            i % 2 == 0 ? "{}" : "{\"active\":true}";
    }
    for (SaveLoadMethods m : kAllMethods) {
        SaveLoadManager::SetMethod(m);
        ASSERT_TRUE(SaveLoadManager::Save(big, "big", "Memory/"));
        EXPECT_EQ(SaveLoadManager::Load<PersistenceData>("big", "Memory/"), big) << SaveLoadMethodName(m);
        EXPECT_TRUE(
            InspectSaveFile(RealFileSystem(), Base() / "Memory" / "big", SaveLoadManager::EncryptionKey())
                .ok);
    }
    EXPECT_EQ(Warnings(), 0);
}

}  // namespace
}  // namespace kep::savetest

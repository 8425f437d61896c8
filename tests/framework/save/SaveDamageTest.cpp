// Damaged files, for every record type the tests use, in all four methods: every truncation, every
// single-bit flip of a small record, every four bytes overwritten with a huge length, an empty file,
// a folder in the file's place, a file of another record type, of another method, and sealed under
// another key; on the real file system also FIFOs and links in the file's place. None may crash,
// every one loads as nothing with exactly one log line, and Binary and the encrypted methods never
// load a damaged file as a record (no silent misload). Json has no checksum, so a flipped digit can
// read as another number; those are counted, not refused. So are Binary files whose checksum was
// made to fit again: the checksum guards against damage, not edits.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>

#include "SaveTestSupport.hpp"
#include "framework/save/ByteIo.hpp"
#include "framework/save/Crc32.hpp"
#include "framework/save/PersistenceManager.hpp"
#include "framework/save/SafeFiles.hpp"
#include "soak/SoakRecords.hpp"
#include "support/FaultyFileSystem.hpp"

namespace kep::savetest {
namespace {

PersistenceData SamplePersistence(int objects) {
    PersistenceData d;
    d.PersistenceID = "MMPersistency";
    d.SaveDate = "2024-05-01T14:03:09+02:00";
    for (int i = 0; i < objects; ++i)
        d.SceneDatas["Level1"].ObjectDatas["object" + std::to_string(i)] =
            "{\"position\":{\"x\":" + std::to_string(i) + ",\"y\":2,\"z\":0},\"active\":true}";
    d.SceneDatas["Level2"];
    return d;
}

// A record of a type no test loads.
struct Decoy {
    static constexpr std::string_view RecordType = "Decoy";
    std::int32_t hp = 3;
    template <class V>
    void Visit(V& v) {
        v("hp", hp);
    }
};

struct Tally {
    long tried = 0, refused = 0, setAside = 0, leftInPlace = 0, loadedIntact = 0, misloaded = 0, edits = 0;
};

class DamageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RuntimeOptions options;
        options.dataDirectory = "/data";
        _runtime = std::make_unique<Runtime>(options);
        SaveLoadManager::SetFileSystem(&_memory);
        Log::SetConsoleEnabled(false);  // tens of thousands of expected warnings
    }
    void TearDown() override {
        Log::SetConsoleEnabled(true);
        SaveLoadManager::SetFileSystem(nullptr);
        SaveLoadManager::SetMethod(SaveLoadMethods::Binary);
    }

    template <class T>
    std::string ValidBytes(const T& record, SaveLoadMethods method) {
        SaveLoadManager::SetMethod(method, "damage key");
        EXPECT_TRUE(SaveLoadManager::Save(record, "victim", "Memory/"));
        return *_memory.Contents(kPath);
    }

    // Puts `bytes` (or a folder) in the file's place and loads it as T.
    // `edit`: a change a checksum cannot tell from a save (the checksum was made to fit again).
    template <class T, class Equal>
    void Try(const std::string& context, const std::optional<std::string>& bytes, const T& original,
             SaveLoadMethods method, Equal&& equal, bool damaged = true, bool edit = false) {
        SaveLoadManager::SetFileSystem(
            &_memory);  // start-up clean-up has nothing to do; keeps the state fresh
        std::string ignored;
        RemoveEverything();
        if (bytes) {
            _memory.PutFile(kPath, *bytes);
        } else {
            _memory.PutFile("/data/MMData/Memory/victim/inside", "x");
        }
        SaveLoadManager::SetMethod(method, "damage key");
        LogCapture log;
        const std::optional<T> loaded = SaveLoadManager::Load<T>("victim", "Memory/");
        ++_tally.tried;
        const auto names = _memory.Names("/data/MMData/Memory");
        if (loaded) {
            EXPECT_EQ(log.Entries().size(), 0u) << context;
            if (equal(*loaded, original)) {
                ++_tally.loadedIntact;
            } else if (edit) {
                ++_tally.edits;
            } else {
                ++_tally.misloaded;
                EXPECT_EQ(method, SaveLoadMethods::Json) << context << ": silent misload";
            }
            return;
        }
        ++_tally.refused;
        ASSERT_EQ(log.Count(LogLevel::Warning), 1) << context;
        ASSERT_EQ(log.Entries().size(), 1u) << context;
        EXPECT_NE(log.Entries()[0].text.find(kPath), std::string::npos)
            << context << ": the warning names the file";
        if (log.Entries()[0].text.find("set aside as victim.corrupt-1") != std::string::npos) {
            ++_tally.setAside;
            EXPECT_EQ(names, std::vector<std::string>{"victim.corrupt-1"}) << context;
            EXPECT_TRUE(damaged) << context << ": an intact file was set aside";
        } else {
            ++_tally.leftInPlace;
            EXPECT_EQ(names, std::vector<std::string>{"victim"}) << context;
            if (bytes) {
                EXPECT_EQ(_memory.Contents(kPath), *bytes) << context;
            }
        }
    }

    void RemoveEverything() {
        for (const std::string& n : _memory.Names("/data/MMData/Memory")) {
            std::string error;
            RemoveTree(_memory, std::filesystem::path("/data/MMData/Memory") / n, &error);
        }
    }

    template <class T, class Equal>
    void Damage(const char* label, const T& record, bool flips, Equal&& equal) {
        for (SaveLoadMethods method : kAllMethods) {
            const std::string valid = ValidBytes(record, method);
            const std::string name = std::string(label) + " " + std::string(SaveLoadMethodName(method));
            for (std::size_t n = 0; n < valid.size(); ++n)
                Try(name + " cut to " + std::to_string(n) + " bytes", valid.substr(0, n), record, method,
                    equal);
            if (flips) {
                for (std::size_t bit = 0; bit < valid.size() * 8; ++bit) {
                    std::string bad = valid;
                    bad[bit / 8] = static_cast<char>(bad[bit / 8] ^ (1 << (bit % 8)));
                    Try(name + " bit " + std::to_string(bit) + " flipped", bad, record, method, equal);
                    if (HasFailure()) return;
                }
            }
            // Huge lengths and counts wherever four bytes can stand, as damage and, for Binary with
            // its checksum made to fit, as an edit that reaches the payload's decoder.
            for (const std::uint32_t huge : {0xFFFFFFFFu, 0x7FFFFFFFu, 0x00010001u}) {
                for (std::size_t at = 0; at + 4 <= valid.size(); ++at) {
                    std::string bad = valid;
                    for (int k = 0; k < 4; ++k) bad[at + k] = static_cast<char>((huge >> (8 * k)) & 0xFF);
                    const std::string where =
                        name + " length " + std::to_string(huge) + " at " + std::to_string(at);
                    Try(where, bad, record, method, equal);
                    if (method == SaveLoadMethods::Binary && at + 8 <= valid.size()) {
                        bad.resize(bad.size() - 4);
                        saveio::PutU32(bad, Crc32(bad));
                        Try(where + ", checksum fitted", bad, record, method, equal, true, true);
                    }
                }
                if (HasFailure()) return;
            }
            Try(name + " as a folder", std::nullopt, record, method, equal);
            const std::string otherBytes = ValidBytes(Decoy{}, method);
            Try(name + " holding another type", otherBytes, record, method, equal, false);
            for (SaveLoadMethods other : kAllMethods) {
                if (other == method) continue;
                Try(name + " holding a " + std::string(SaveLoadMethodName(other)) + " file",
                    ValidBytes(record, other), record, method, equal, false);
            }
            if (IsEncrypted(method)) {
                SaveLoadManager::SetMethod(method, "another key");
                EXPECT_TRUE(SaveLoadManager::Save(record, "victim", "Memory/"));
                Try(name + " sealed under another key", *_memory.Contents(kPath), record, method, equal);
            }
            Try(name + " intact", valid, record, method, equal, false);
            if (HasFailure()) return;
        }
    }

    static constexpr const char* kPath = "/data/MMData/Memory/victim";
    MemoryFileSystem _memory;
    std::unique_ptr<Runtime> _runtime;
    Tally _tally;
};

struct SmallStand {
    static constexpr std::string_view RecordType = "SmallStand";
    std::int32_t hp = 0;
    template <class V>
    void Visit(V& v) {
        v("hp", hp);
    }
};

TEST_F(DamageTest, NoDamagedFileLoadsAsARecord) {
    const auto same = [](const auto& a, const auto& b) { return a == b; };
    Damage("SmallRecord", SmallRecord{42, true, "small"}, true, same);
    Damage("SmallStand", SmallStand{7}, true,
           [](const SmallStand& a, const SmallStand& b) { return a.hp == b.hp; });
    Damage("PersistenceData", SamplePersistence(1), true, same);
    Damage("EveryKind", SampleEveryKind(), false,
           [](const EveryKind& a, const EveryKind& b) { return SameBits(a, b); });
    Damage("PersistenceData large", SamplePersistence(20), false, same);
    Damage("SoakRecord", soak::Generation(12), false,
           [](const soak::SoakRecord& a, const soak::SoakRecord& b) {
               return a.generation == b.generation && a.payload == b.payload;
           });
    Try("empty", std::string(), SmallRecord{}, SaveLoadMethods::Binary, same);
    std::printf(
        "damaged files: %ld tried, 0 crashes; %ld refused (%ld set aside, %ld left in place), %ld read back "
        "intact, %ld Binary edits with a fitted checksum read as edited, %ld silent misloads (all Json)\n",
        _tally.tried, _tally.refused, _tally.setAside, _tally.leftInPlace, _tally.loadedIntact, _tally.edits,
        _tally.misloaded);
}

// The same kinds of damage on the real file system, where set-aside is a real rename.
TEST_F(SaveFixture, DamagedFilesOnDiskAreSetAside) {
    for (SaveLoadMethods m : kAllMethods) {
        SaveLoadManager::SetMethod(m);
        ASSERT_TRUE(SaveLoadManager::Save(SmallRecord{1, true, "x"}, "f", "Memory/"));
        const std::string valid = Slurp(Base() / "Memory" / "f");
        for (const std::string& bad :
             {std::string(), valid.substr(0, valid.size() / 2), valid.substr(0, valid.size() - 1)}) {
            if (m == SaveLoadMethods::Json && bad.size() == valid.size() - 1)
                continue;  // only the final newline
            Spit(Base() / "Memory" / "f", bad);
            log.Clear();
            EXPECT_FALSE(SaveLoadManager::Load<SmallRecord>("f", "Memory/"));
            EXPECT_EQ(Warnings(), 1);
            EXPECT_EQ(Slurp(Base() / "Memory" / "f.corrupt-1"), bad);
            fs::remove(Base() / "Memory" / "f.corrupt-1");
        }
        fs::remove(Base() / "Memory" / "f");
        fs::create_directories(Base() / "Memory" / "f" / "sub");
        log.Clear();
        EXPECT_FALSE(SaveLoadManager::Load<SmallRecord>("f", "Memory/"));
        EXPECT_EQ(Warnings(), 1);
        EXPECT_TRUE(fs::is_directory(Base() / "Memory" / "f.corrupt-1" / "sub"));
        EXPECT_TRUE(SaveLoadManager::Save(SmallRecord{2, true, "y"}, "f", "Memory/"))
            << "the place is free again";
        fs::remove_all(Base() / "Memory");
    }
}

// What only a real file system holds, in a record's place: nothing hangs on a FIFO, no link is
// followed (not even to an intact save), and each is one log line.
TEST_F(SaveFixture, SpecialFilesInARecordsPlaceLoadAsNothing) {
    int tried = 0;
    for (SaveLoadMethods m : kAllMethods) {
        SaveLoadManager::SetMethod(m);
        ASSERT_TRUE(SaveLoadManager::Save(SmallRecord{1, true, "x"}, "intact", "Disk/"));
        const fs::path place = Base() / "Memory" / "f";
        const struct {
            const char* what;
            std::function<void()> make;
            LogLevel level;
        } cases[] = {
            {"a FIFO", [&] { ASSERT_EQ(::mkfifo(place.c_str(), 0600), 0); }, LogLevel::Warning},
            {"a link to an intact save", [&] { fs::create_symlink(Base() / "Disk" / "intact", place); },
             LogLevel::Error},
            {"a link to a folder", [&] { fs::create_directory_symlink(Base() / "Disk", place); },
             LogLevel::Error},
            {"a dangling link", [&] { fs::create_symlink(Base() / "nothing", place); }, LogLevel::Error},
        };
        for (const auto& c : cases) {
            fs::remove_all(Base() / "Memory");
            fs::create_directories(Base() / "Memory");
            c.make();
            log.Clear();
            ++tried;
            EXPECT_FALSE(SaveLoadManager::Load<SmallRecord>("f", "Memory/")) << c.what;
            EXPECT_EQ(log.Entries().size(), 1u) << c.what;
            EXPECT_EQ(log.Count(c.level), 1) << c.what;
        }
    }
    EXPECT_TRUE(SaveLoadManager::Load<SmallRecord>("intact", "Disk/"));
    std::printf("special files: %d tried, 0 crashes, 0 hangs, 0 loads\n", tried);
}

}  // namespace
}  // namespace kep::savetest

/*
 * Gives the save tests sample records, bit-exact comparison, raw file access and a fixture with
 * its own data folder. Each record names its fields once in Visit, so a test can fill a record,
 * save it through SaveLoadManager and compare what loads with == or SameBits. The manager's file
 * system and method are static state shared by all tests in the process, so the fixture sets them
 * both before and after each test.
 */
#pragma once
// Records and a fixture shared by the save tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/Vec.hpp"
#include "framework/save/SaveLoadManager.hpp"

namespace kep::savetest {

namespace fs = std::filesystem;

// Tests loop over this list, so a method left out of it goes untested there.
inline constexpr SaveLoadMethods kAllMethods[] = {SaveLoadMethods::Json, SaveLoadMethods::JsonEncrypted,
                                                  SaveLoadMethods::Binary, SaveLoadMethods::BinaryEncrypted};

struct SmallRecord {
    static constexpr std::string_view RecordType = "SmallRecord";
    static constexpr std::uint32_t Version = 1;
    std::int32_t count = 0;
    bool flag = false;
    std::string name;
    template <class V>
    void Visit(V& v) {
        // Fields go to the visitor by reference, so the same list can serve one that reads them
        // and one that fills them.
        v("count", count);
        v("flag", flag);
        v("name", name);
    }
    friend bool operator==(const SmallRecord&, const SmallRecord&) = default;
};

// The gap before 7 tells the value of Hunting apart from its position, 2.
enum class Mood : std::int32_t { Calm = 0, Alert = 1, Hunting = 7 };

struct Inner {
    Vec2 at;
    float weight = 0;
    template <class V>
    void Visit(V& v) {
        v("at", at);
        v("weight", weight);
    }
    // This compares floats by value: NaN differs from itself and -0 equals 0. SameBits is the
    // exact check.
    friend bool operator==(const Inner&, const Inner&) = default;
};

// One field of every kind a record may hold.
struct EveryKind {
    static constexpr std::string_view RecordType = "EveryKind";
    static constexpr std::uint32_t Version = 1;
    bool b = false;
    std::int32_t i = 0;
    std::int64_t l = 0;
    std::uint32_t u = 0;
    float f = 0;
    double d = 0;
    std::string s;
    Vec2 v2;
    Vec3 v3;
    Mood mood = Mood::Calm;
    std::vector<std::int32_t> list;
    std::map<std::string, float> table;
    Inner inner;
    std::vector<Inner> inners;
    std::map<std::string, std::vector<std::string>> nested;
    template <class V>
    void Visit(V& v) {
        v("b", b);
        v("i", i);
        v("l", l);
        v("u", u);
        v("f", f);
        v("d", d);
        v("s", s);
        v("v2", v2);
        v("v3", v3);
        v("mood", mood);
        v("list", list);
        v("table", table);
        v("inner", inner);
        v("inners", inners);
        v("nested", nested);
    }
};

inline EveryKind SampleEveryKind() {
    EveryKind e;
    e.b = true;
    e.i = -123456;
    e.l = -9000000000000LL;
    // Above the int32 maximum of 2147483647, so a signed 32-bit path would change it.
    e.u = 4000000000u;
    e.f = 0.1f;
    e.d = 1.0 / 3.0;
    // Mixes quotes, control characters, a backslash and UTF-8 sequences of two and four bytes.
    e.s = "Caf\xC3\xA9 \"quoted\"\n\ttab \\ slash \xF0\x9F\x94\x91";
    e.v2 = {1.5f, -2.25f};
    e.v3 = {3.0f, 4.0f, -0.0f};
    e.mood = Mood::Hunting;
    e.list = {1, -2, 3};
    e.table = {{"alpha", 1.25f}, {"beta", -7.0f}};
    e.inner = {{0.5f, 0.25f}, 9.75f};
    e.inners = {{{1, 2}, 3}, {{4, 5}, 6}};
    // The key "empty" must survive although its list has no items.
    e.nested = {{"keys", {"red", "blue"}}, {"empty", {}}};
    return e;
}

// Floats compare by bits, so NaN and -0 are checked exactly.
inline bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
inline bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
inline bool SameBits(Vec2 a, Vec2 b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y);
}
inline bool SameBits(Vec3 a, Vec3 b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}
inline bool SameBits(const Inner& a, const Inner& b) {
    return SameBits(a.at, b.at) && SameBits(a.weight, b.weight);
}
inline bool SameBits(const EveryKind& a, const EveryKind& b) {
    // The loops below stop only at the end of a, so unequal sizes would run past the end of b.
    if (a.table.size() != b.table.size() || a.inners.size() != b.inners.size()) return false;
    for (auto ia = a.table.begin(), ib = b.table.begin(); ia != a.table.end(); ++ia, ++ib)
        if (ia->first != ib->first || !SameBits(ia->second, ib->second)) return false;
    for (std::size_t k = 0; k < a.inners.size(); ++k)
        if (!SameBits(a.inners[k], b.inners[k])) return false;
    // EveryKind has no operator==, so a new field must be added here as well as in Visit.
    return a.b == b.b && a.i == b.i && a.l == b.l && a.u == b.u && SameBits(a.f, b.f) && SameBits(a.d, b.d) &&
           a.s == b.s && SameBits(a.v2, b.v2) && SameBits(a.v3, b.v3) && a.mood == b.mood &&
           a.list == b.list && SameBits(a.inner, b.inner) && a.nested == b.nested;
}

// A file that can't be opened gives an empty string, the same as an empty file.
inline std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void Spit(const fs::path& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before returning. The parent folder must already exist.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A runtime whose data directory is a fresh temporary folder; the save method is reset to the
// default, and the real file system is in use.
class SaveFixture : public ::testing::Test {
  protected:
    SaveFixture() {
        static int counter = 0;
        // The process id separates test programs running at once, the counter the fixtures within
        // one.
        _root = fs::temp_directory_path() /
                ("kep-save-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(_root);
        fs::create_directories(_root);
        RuntimeOptions options;
        options.dataDirectory = _root;
        _runtime = std::make_unique<Runtime>(options);
        SaveLoadManager::SetFileSystem(nullptr);
        SaveLoadManager::SetMethod(SaveLoadMethods::Binary);
    }
    ~SaveFixture() override {
        SaveLoadManager::SetFileSystem(nullptr);
        SaveLoadManager::SetMethod(SaveLoadMethods::Binary);
        // The runtime goes before the folder it was given as data directory.
        _runtime.reset();
        std::error_code ec;
        // The error code overload keeps a failed removal from throwing out of the destructor.
        fs::remove_all(_root, ec);
    }

    // A record "big" saved under "Memory/" is found at Base() / "Memory" / "big".
    [[nodiscard]] fs::path Base() const { return _root / "MMData"; }
    [[nodiscard]] std::vector<std::string> NamesIn(const fs::path& folder) const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec))
            names.push_back(e.path().filename().string());
        // Directory order is unspecified, so sorting lets tests compare against a fixed list. A
        // missing folder gives an empty one.
        std::sort(names.begin(), names.end());
        return names;
    }
    [[nodiscard]] int Warnings() const { return log.Count(LogLevel::Warning); }
    [[nodiscard]] int Errors() const { return log.Count(LogLevel::Error); }

    fs::path _root;
    std::unique_ptr<Runtime> _runtime;
    // As a member it exists before the constructor body runs, and so before the runtime starts.
    LogCapture log;
};

}  // namespace kep::savetest

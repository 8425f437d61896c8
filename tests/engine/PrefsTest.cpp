/*
 * Exercises the preference store through real files in a temporary folder that belongs to one test
 * at a time. Tests set typed values, save them, and load them into a second store object, so what
 * is compared has passed through the disk and not just memory. Other tests write the file by hand,
 * to pin down what loading does with foreign, missing or malformed content. Where a failure is
 * expected, a log capture counts the messages, since the boolean result alone does not show
 * whether the user was told.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "engine/Log.hpp"
#include "engine/Prefs.hpp"

namespace kep {
namespace {

namespace fs = std::filesystem;

class PrefsTest : public ::testing::Test {
  protected:
    // The process id keeps test binaries running at the same time apart, and the counter separates
    // fixtures within one process. An id can come round again, so leftovers under the same name
    // are removed before the folder is created.
    PrefsTest() {
        static int counter = 0;
        _folder = fs::temp_directory_path() /
                  ("kep-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(_folder);
        fs::create_directories(_folder);
    }
    ~PrefsTest() override {
        // The error_code overload reports failure without throwing, because an exception leaving a
        // destructor would end the whole test run.
        std::error_code ec;
        fs::remove_all(_folder, ec);
    }

    [[nodiscard]] fs::path File() const { return _folder / "prefs.json"; }
    // Binary mode keeps the bytes as given, with no newline translation. The temporary stream
    // closes at the end of the statement, so the text is on disk before the caller goes on to load
    // it.
    void Write(const std::string& text) const { std::ofstream(File(), std::ios::binary) << text; }
    [[nodiscard]] static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path _folder;
};

TEST_F(PrefsTest, ValuesRoundTripExactlyThroughTheFile) {
    // Values where a decimal round trip can go wrong: repeating fractions, both extremes, the
    // smallest subnormal and negative zero. 16777217 is 2^24 + 1, which a float cannot hold, so
    // the literal is already 16777216 before it reaches the store.
    const float floats[] = {0.1f,
                            -0.0f,
                            3.0f,
                            1.0f / 3.0f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::denorm_min(),
                            16777217.0f};
    const int ints[] = {0, -1, 42, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    // Covers the empty string, multi-byte UTF-8 and characters JSON must escape. The last entry
    // passes its length, 10, because construction from a plain literal would stop at the embedded
    // NUL and keep three characters.
    const std::string strings[] = {"", "2024-05-01", "caf\xc3\xa9 \xf0\x9f\x94\xa6", "quote \" back \\ nl \n",
                                   std::string("nul\0inside", 10)};
    {
        Prefs prefs(File());
        for (std::size_t i = 0; i < std::size(floats); ++i)
            prefs.SetFloat("f" + std::to_string(i), floats[i]);
        for (std::size_t i = 0; i < std::size(ints); ++i) prefs.SetInt("i" + std::to_string(i), ints[i]);
        for (std::size_t i = 0; i < std::size(strings); ++i)
            prefs.SetString("s" + std::to_string(i), strings[i]);
        ASSERT_TRUE(prefs.Save());
    }
    Prefs prefs(File());
    ASSERT_TRUE(prefs.Load());
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        // The fallback 99 is not among the stored values, so a lost key fails the comparison
        // instead of passing by luck. The int and string loops choose their fallbacks the same
        // way.
        const float back = prefs.GetFloat("f" + std::to_string(i), 99.0f);
        EXPECT_EQ(back, floats[i]) << i;
        // -0.0f == 0.0f is true, so equality alone would miss a lost sign.
        EXPECT_EQ(std::signbit(back), std::signbit(floats[i])) << i;
    }
    for (std::size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(prefs.GetInt("i" + std::to_string(i), 7), ints[i]);
    for (std::size_t i = 0; i < std::size(strings); ++i) {
        EXPECT_EQ(prefs.GetString("s" + std::to_string(i), "default"), strings[i]);
    }
    // Nothing but the file itself: no temporary file left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(_folder), fs::directory_iterator()), 1);
}

TEST_F(PrefsTest, GettersFallBackToDefaultsOnMissingKeysAndOtherKinds) {
    Prefs prefs(File());
    prefs.SetInt("count", 3);
    prefs.SetFloat("volume", 0.5f);
    prefs.SetString("name", "Kep");
    EXPECT_EQ(prefs.GetInt("missing", -4), -4);
    EXPECT_EQ(prefs.GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(prefs.GetString("missing", "none"), "none");
    EXPECT_EQ(prefs.GetInt("volume", -1), -1);  // a float is never truncated into an int
    // The opposite direction is allowed: an int widens to a float, so 3 reads as 3.0f.
    EXPECT_EQ(prefs.GetFloat("count", -1.0f), 3.0f);
    EXPECT_EQ(prefs.GetString("count", "x"), "x");
    EXPECT_EQ(prefs.GetInt("name", -1), -1);
    EXPECT_EQ(prefs.GetFloat("name", -1.0f), -1.0f);

    // The last write decides the kind.
    prefs.SetString("count", "three");
    EXPECT_EQ(prefs.GetInt("count", -1), -1);
    EXPECT_EQ(prefs.GetString("count"), "three");
}

TEST_F(PrefsTest, HandEditedValuesAreReadSafely) {
    // Both 3000000000 and its negative lie outside a 32-bit int, which ends at 2147483647, and
    // 1e300 is far above the largest float, about 3.4e38. Such reads give the caller's default,
    // not a wrapped or infinite value. 2.0 counts as a float even though it is whole.
    Write(R"({"int": 5, "big": 3000000000, "neg": -3000000000, "huge": 1e300, "whole": 2.0, "flag": true,
              "list": [1, 2], "nothing": null})");
    Prefs prefs(File());
    ASSERT_TRUE(prefs.Load());
    EXPECT_EQ(prefs.GetInt("int"), 5);
    EXPECT_EQ(prefs.GetFloat("int"), 5.0f);
    EXPECT_EQ(prefs.GetInt("big", -1), -1);
    EXPECT_EQ(prefs.GetInt("neg", -1), -1);
    EXPECT_EQ(prefs.GetFloat("huge", -1.0f), -1.0f);
    EXPECT_EQ(prefs.GetFloat("whole"), 2.0f);
    EXPECT_EQ(prefs.GetInt("whole", -1), -1);
    EXPECT_TRUE(prefs.HasKey("flag"));
    EXPECT_EQ(prefs.GetInt("flag", -1), -1);

    // Entries of other kinds survive a save untouched.
    prefs.SetInt("int", 6);
    ASSERT_TRUE(prefs.Save());
    Prefs again(File());
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.GetInt("int"), 6);
    for (const char* key : {"flag", "list", "nothing", "huge"}) EXPECT_TRUE(again.HasKey(key)) << key;
}

TEST_F(PrefsTest, AMissingFileIsAnEmptyStoreWithoutComplaint) {
    LogCapture log;
    Prefs prefs(File());
    // Set before loading to show that Load replaces the contents in memory and does not merge into
    // them, even when there is no file.
    prefs.SetInt("stale", 1);
    EXPECT_TRUE(prefs.Load());
    EXPECT_FALSE(prefs.HasKey("stale"));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(PrefsTest, AMalformedFileIsMovedAsideAndTheStoreStartsEmpty) {
    // In order: a truncated object, two valid JSON documents whose root is not an object, an empty
    // file, a string with a byte that is not UTF-8, and a byte order mark followed by an object
    // and trailing text.
    const std::string cases[] = {"{\"a\": 1", "[1, 2, 3]",         "42",
                                 "",          "{\"a\": \"\xff\"}", "\xef\xbb\xbf{} trailing"};
    for (const std::string& text : cases) {
        // Removes the copy left by the previous round, so the check further down can only be
        // reading this round's text.
        fs::remove(File().string() + ".bad");
        Write(text);
        LogCapture log;
        Prefs prefs(File());
        prefs.SetInt("stale", 1);
        EXPECT_FALSE(prefs.Load()) << text;
        EXPECT_FALSE(prefs.HasKey("stale"));
        ASSERT_EQ(log.Count(LogLevel::Warning), 1) << text;
        EXPECT_NE(log.Entries()[0].text.find(File().string()), std::string::npos) << log.Entries()[0].text;
        EXPECT_FALSE(fs::exists(File()));
        EXPECT_EQ(Read(File().string() + ".bad"), text);

        // Saving afterwards writes a fresh file and keeps the bad one for inspection.
        prefs.SetInt("fresh", 1);
        ASSERT_TRUE(prefs.Save());
        EXPECT_EQ(Read(File().string() + ".bad"), text);
        Prefs reread(File());
        EXPECT_TRUE(reread.Load());
        EXPECT_EQ(reread.GetInt("fresh"), 1);
    }
}

TEST_F(PrefsTest, SaveFailureIsLoggedAndKeepsWhatIsInTheWay) {
    // A directory where the file belongs makes the save fail without relying on permissions, which
    // a privileged user would bypass.
    fs::create_directories(File());
    LogCapture log;
    Prefs prefs(File());
    prefs.SetInt("a", 1);
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(fs::is_directory(File()));

    LogCapture noPath;
    EXPECT_FALSE(Prefs().Save());
    EXPECT_EQ(noPath.Count(LogLevel::Error), 1);
}

TEST_F(PrefsTest, SaveCreatesTheDataFolder) {
    Prefs prefs(_folder / "new" / "dir" / "prefs.json");
    prefs.SetString("k", "v");
    ASSERT_TRUE(prefs.Save());
    Prefs back(_folder / "new" / "dir" / "prefs.json");
    ASSERT_TRUE(back.Load());
    EXPECT_EQ(back.GetString("k"), "v");
}

TEST_F(PrefsTest, KeysCanBeDeletedOneByOneOrAllAtOnce) {
    Prefs prefs(File());
    prefs.SetInt("a", 1);
    prefs.SetInt("b", 2);
    EXPECT_TRUE(prefs.HasKey("a"));
    prefs.DeleteKey("a");
    // Deleting a key that was never set must leave the other entries alone.
    prefs.DeleteKey("never there");
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_TRUE(prefs.HasKey("b"));
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("b"));
    // An emptied store still has to produce a file that loads, and the deleted keys must not come
    // back from it.
    ASSERT_TRUE(prefs.Save());
    Prefs back(File());
    ASSERT_TRUE(back.Load());
    EXPECT_FALSE(back.HasKey("b"));
}

TEST_F(PrefsTest, ValuesJsonCannotHoldAreRefusedSoSavingStillWorks) {
    LogCapture log;
    Prefs prefs(File());
    prefs.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    prefs.SetFloat("inf", std::numeric_limits<float>::infinity());
    // None of these byte strings is valid UTF-8: FF and FE never occur in it, C0 AF is an overlong
    // form of '/', and ED A0 80 encodes the surrogate U+D800. Keys follow the same rule as values,
    // so the six refused calls give six warnings.
    prefs.SetString("bad text", "\xff\xfe");
    prefs.SetString("overlong", "\xc0\xaf");
    prefs.SetString("surrogate", "\xed\xa0\x80");
    prefs.SetInt("bad key \xff", 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 6);
    for (const char* key : {"nan", "inf", "bad text", "overlong", "surrogate"})
        EXPECT_FALSE(prefs.HasKey(key));
    prefs.SetFloat("fine", 1.5f);
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace kep

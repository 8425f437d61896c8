/*
 * Writes small JSON records into a temporary content folder and checks what an AssetLoader makes
 * of them: shared records, whole folders, error reports, reference loops, clones and records
 * written out and read back. The fixture registers the record types and writes three starting
 * files; a test adds its own files before it asks the loader for them. Results are judged by
 * comparing pointers, DataError values and the captured log. The table of bad records runs one
 * shared test body for each row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataTestTypes.hpp"
#include "engine/AssetLoader.hpp"
#include "engine/Log.hpp"

namespace kep {
namespace {

using namespace datatest;

class AssetLoaderTest : public ::testing::Test {
  protected:
    // The body runs after both members exist, so these files appear once the loader has already
    // been built on the folder. Tests rely on the same thing when they write more files before a
    // load.
    AssetLoaderTest() {
        RegisterDataTestTypes();
        content.Write(
            "items/Battery.json",
            R"({ "type": "TestItem", "itemName": "Battery", "weight": 2, "upgrade": "items/BigBattery" })");
        content.Write("items/BigBattery.json",
                      R"({ "type": "TestItem", "itemName": "Big battery", "weight": 3 })");
        // The kit holds both forms of reference: a path to a record with its own file, and a
        // record written inline. Tape leaves out its weight so that the default can be checked.
        content.Write("kits/Kit.json", R"({ "type": "TestBundle", "description": "starter kit",
            "items": [ "items/Battery.json", { "type": "TestItem", "itemName": "Tape" } ], "dropPrefab": null })");
    }

    // Declared before the loader because members are built in declaration order and the loader's
    // initialiser calls content.Dir(). Destruction runs the other way, so the folder outlives the
    // loader.
    TempContent content;
    AssetLoader loader{content.Dir()};
};

TEST_F(AssetLoaderTest, LoadsOnceAndShares) {
    auto battery = loader.Load<TestItem>("items/Battery.json");
    ASSERT_NE(battery, nullptr);
    // Two shared pointers are equal when they point at the same object, so these comparisons prove
    // sharing and not just equal contents.
    EXPECT_EQ(battery, loader.Load<TestItem>("items/Battery")) << "same record, with or without .json";
    EXPECT_EQ(battery->itemName, "Battery");
    EXPECT_EQ(battery->weight, 2);
    EXPECT_EQ(battery->AssetPath(), "items/Battery.json");
    EXPECT_EQ(battery->AssetName(), "Battery");
    EXPECT_EQ(battery->upgrade, loader.Load<TestItem>("items/BigBattery.json")) << "references share too";

    auto kit = loader.Load<TestBundle>("kits/Kit");
    ASSERT_NE(kit, nullptr);
    ASSERT_EQ(kit->items.size(), 2u);
    EXPECT_EQ(kit->items[0], battery);
    EXPECT_EQ(kit->items[1]->itemName, "Tape");
    // An inline record has no file of its own. Its path is the holding file's display name, then
    // "#" and the JSON pointer to it, with list positions counted from 0, so Tape is item 1.
    EXPECT_EQ(kit->items[1]->AssetPath(), content.Display("kits/Kit.json") + "#/items/1");
    EXPECT_EQ(kit->items[1]->weight, 1) << "defaults stay";
    EXPECT_TRUE(kit->dropPrefab.Empty());

    LogCapture capture;
    // The kit loaded well as a TestBundle above. Asking for it as another type gives null and an
    // error, not a wrongly cast pointer.
    EXPECT_EQ(loader.Load<TestItem>("kits/Kit.json"), nullptr);
    EXPECT_TRUE(capture.Contains(
        LogLevel::Error, content.Display("kits/Kit.json") + ": is a TestBundle record, not a TestItem"));
}

// Five records and a text file end up under items, one record in a subfolder. Three items come
// back, Broken and Odd cost one error each, and readme.txt costs none, which is why the count must
// be exactly 2.
TEST_F(AssetLoaderTest, LoadAllTakesTheFolderInOrderAndSkipsBadRecords) {
    content.Write("items/Broken.json", R"({ "type": "TestItem", "weight": "heavy" })");
    content.Write("items/sub/Tape.json", R"({ "type": "TestItem", "itemName": "Tape" })");
    content.Write("items/Odd.json", R"({ "type": "TestBundle" })");
    content.Write("items/readme.txt", "not a record");
    LogCapture capture;
    const auto items = loader.LoadAll<TestItem>("items");
    std::vector<std::string> names;
    for (const auto& item : items) names.push_back(item->itemName);
    EXPECT_EQ(names, (std::vector<std::string>{"Battery", "Big battery", "Tape"}));
    EXPECT_EQ(capture.Count(LogLevel::Error), 2);
    EXPECT_TRUE(capture.Contains(content.Display("items/Broken.json") +
                                 ": /weight: expected a whole number, got \"heavy\""));
    EXPECT_TRUE(
        capture.Contains(content.Display("items/Odd.json") + ": is a TestBundle record, not a TestItem"));

    // A bad record is logged once, however often it is asked for.
    capture.Clear();
    DataError error;
    // The log stays silent the second time, but the caller's DataError must still be filled in, so
    // a repeated request can tell why it got null.
    EXPECT_EQ(loader.Load("items/Broken.json", &error), nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
    EXPECT_EQ(error.pointer, "/weight");
    EXPECT_TRUE(loader.LoadAll<TestItem>("nothing-here").empty());
}

// One row of the table: the text of items/Bad.json and the error it must give. The pointer is a
// JSON pointer into that text, empty when the fault belongs to the whole record. With
// messagePrefix set, only the start of the message is compared, for rows whose ending comes from
// the parser or from a nested error.
struct BadRecord {
    std::string name;
    std::string text;
    std::string pointer;
    std::string message;
    bool messagePrefix = false;
};

class BadRecordTest : public AssetLoaderTest, public ::testing::WithParamInterface<BadRecord> {};

TEST_P(BadRecordTest, LoadsNothingAndNamesFileAndPath) {
    const BadRecord& c = GetParam();
    content.Write("items/Bad.json", c.text);
    // Needed by the Cycle row, whose record points at Loop.json, which points back here. It is
    // written for every row, but the other rows never refer to it.
    content.Write("items/Loop.json", R"({ "type": "TestItem", "upgrade": "items/Bad.json" })");
    LogCapture capture;
    DataError error;
    EXPECT_EQ(loader.Load("items/Bad.json", &error), nullptr);
    // Exactly one entry, even when the failure began in a referenced record, as in the Cycle and
    // MissingReference rows. The nested cause belongs inside the one message.
    ASSERT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_EQ(error.file, content.Display("items/Bad.json"));
    EXPECT_EQ(error.pointer, c.pointer);
    if (c.messagePrefix)
        EXPECT_EQ(error.message.substr(0, c.message.size()), c.message);
    else
        EXPECT_EQ(error.message, c.message);
    EXPECT_EQ(capture.Entries().back().text, error.ToString());
}

// The last argument names each case after its row, so the names must be unique and fit for a
// GoogleTest name. A misspelt record type gets a suggestion, while Recorder, a component type, is
// refused as a record without one.
INSTANTIATE_TEST_SUITE_P(
    Variants, BadRecordTest,
    ::testing::Values(
        BadRecord{"Malformed", R"({ "type": )", "", "parse error at line 1", true},
        BadRecord{"NotAnObject", R"([1, 2])", "", "expected an object, got [1,2]"},
        BadRecord{"NoType", R"({ "weight": 1 })", "", "the record needs a \"type\""},
        BadRecord{"UnknownType", R"({ "type": "TestIten" })", "/type",
                  "unknown record type 'TestIten' (did you mean 'TestItem'?)"},
        BadRecord{"ComponentType", R"({ "type": "Recorder" })", "/type", "unknown record type 'Recorder'"},
        BadRecord{"UnknownField", R"({ "type": "TestItem", "wieght": 1 })", "/wieght",
                  "unknown field 'wieght' on TestItem (did you mean 'weight'?)"},
        BadRecord{"WrongValue", R"({ "type": "TestItem", "itemName": 3 })", "/itemName",
                  "expected a string, got 3"},
        BadRecord{"BadInlineRecord",
                  R"({ "type": "TestBundle", "items": [ { "type": "TestItem", "weight": [] } ] })",
                  "/items/0/weight", "expected a whole number, got []"},
        BadRecord{"MissingReference", R"({ "type": "TestItem", "upgrade": "items/Nope" })", "/upgrade",
                  "cannot load 'items/Nope':", true},
        BadRecord{"UnsafeReference", R"({ "type": "TestItem", "upgrade": "../secret.json" })", "/upgrade",
                  "cannot load '../secret.json': not a plain path under the content folder"},
        BadRecord{"Cycle", R"({ "type": "TestItem", "upgrade": "items/Loop.json" })", "/upgrade",
                  "cannot load 'items/Loop.json': ", true},
        BadRecord{"DuplicateKey", R"({ "type": "TestItem", "weight": 1, "weight": 2 })", "/weight",
                  "the key 'weight' is written twice"}),
    [](const ::testing::TestParamInfo<BadRecord>& info) { return info.param.name; });

// A is opened first, its upgrade opens B, and B's upgrade asks for A while A is still being read.
// The error is found there and wrapped on the way out, so one message gives the whole route: A's
// file and pointer, then B's, then the reason.
TEST_F(AssetLoaderTest, CycleIsReportedWhereItCloses) {
    content.Write("items/A.json", R"({ "type": "TestItem", "upgrade": "items/B.json" })");
    content.Write("items/B.json", R"({ "type": "TestItem", "upgrade": "items/A.json" })");
    const auto errors = loader.Check("items/A.json");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString(),
              content.Display("items/A.json") +
                  ": /upgrade: cannot load 'items/B.json': " + content.Display("items/B.json") +
                  ": /upgrade: cannot load 'items/A.json': the records refer to each other in a loop");
}

// Load hands back a single DataError; Check returns a list and carries on past the bad weight to
// the unknown field.
TEST_F(AssetLoaderTest, CheckCollectsEveryErrorOfARecord) {
    content.Write("items/Two.json", R"({ "type": "TestItem", "weight": "x", "colour": 1 })");
    const auto errors = loader.Check("items/Two");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].pointer, "/weight");
    EXPECT_EQ(errors[1].pointer, "/colour");
}

TEST_F(AssetLoaderTest, CloneIsAChangeableCopyAndWrittenRecordsReadBack) {
    auto battery = loader.Load<TestItem>("items/Battery");
    ASSERT_NE(battery, nullptr);
    // Loaded records are shared, so changing one would change it for every holder. The clone is a
    // separate object to write to, but it is shallow: its upgrade still points at the shared
    // record, and it keeps the original's path.
    std::shared_ptr<TestItem> copy = CloneAsset(*battery);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), battery.get());
    copy->weight = 99;
    EXPECT_EQ(battery->weight, 2);
    EXPECT_EQ(copy->itemName, "Battery");
    EXPECT_EQ(copy->upgrade, battery->upgrade) << "records it refers to stay shared";
    EXPECT_EQ(copy->AssetPath(), battery->AssetPath());

    auto kit = loader.Load<TestBundle>("kits/Kit");
    const Json written = WriteAsset(*kit);
    // A record with its own file is written as its path, and an inline one as a whole object. That
    // is why, after reading back, item 0 is the same shared object while item 1 is a new one with
    // equal contents.
    EXPECT_EQ(written["items"][0], "items/Battery.json");
    EXPECT_EQ(written["items"][1]["itemName"], "Tape");
    std::vector<DataError> errors;
    auto back = std::dynamic_pointer_cast<TestBundle>(loader.Read(written, "save", &errors));
    ASSERT_NE(back, nullptr) << errors.front().ToString();
    EXPECT_EQ(back->items[0], kit->items[0]);
    EXPECT_EQ(back->items[1]->itemName, "Tape");
    EXPECT_NE(back->items[1], kit->items[1]) << "inline records are read afresh";
}

}  // namespace
}  // namespace kep

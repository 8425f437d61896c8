// `kep check` on the shipped content, and on copies of it with one designer mistake each: every
// mistake is reported once, naming its file, and the command's count and exit code follow what it
// printed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CommandLine.hpp"
#include "ContentRules.hpp"
#include "engine/ContentCheck.hpp"
#include "game/GameTypes.hpp"

namespace kep {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Returns a reference into the scene, so assigning through it edits the document in place. Only
// the top-level "objects" list is searched, and the first match wins. A missing name records a
// failure and falls back to the first object, since a reference has to be returned.
Json& Object(Json& scene, const std::string& name) {
    for (Json& o : scene["objects"])
        if (o.value("name", "") == name) return o;
    ADD_FAILURE() << "no object " << name;
    return scene["objects"][0];
}
// Works like `Object`, on the "components" list of one object: the first component of the type is
// returned, for editing in place.
Json& Component(Json& object, const std::string& type) {
    for (Json& c : object["components"])
        if (c.value("type", "") == type) return c;
    ADD_FAILURE() << "no component " << type;
    return object["components"][0];
}

// One row of the table below: `make` edits the parsed scene, and `reported` must then appear in
// the only error the check gives.
struct Mistake {
    const char* name;
    // The file name without ".json"; `Edit` adds the folder and the extension.
    const char* scene;
    std::function<void(Json&)> make;
    std::string reported;  // a part of the one error it gives
};

// GoogleTest finds this by its name and argument type when it prints a parameter. Without it the
// struct would be shown as raw bytes.
void PrintTo(const Mistake& m, std::ostream* out) { *out << m.name; }

// Gives each test its own copy of the content, so an edit never touches the real files. The plain
// TEST_F tests share the fixture but have no parameter, so they must not call `GetParam`.
class ContentCheckScenario : public ::testing::TestWithParam<Mistake> {
  protected:
    void SetUp() override {
        EnsureTypesRegistered();
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A parameterised test's name holds a slash, as in
        // "OneMistakeOneErrorNamingItsFile/NoObjects", which would otherwise become a nested
        // folder.
        std::replace(name.begin(), name.end(), '/', '-');
        // The process id and the test name together keep tests that run at the same time out of
        // each other's folders.
        dir = fs::temp_directory_path() / ("kep-check-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        // The contents of "content" land directly in `dir`, so the scenes are at `dir / "scenes"`.
        fs::copy("content", dir, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }

    void Edit(const std::string& scene, const std::function<void(Json&)>& make) const {
        const fs::path file = dir / "scenes" / (scene + ".json");
        // The temporary input stream is closed at the end of this statement, before the same file
        // is opened for writing. Parsing throws on text that is not valid JSON, so only an intact
        // scene can be edited this way.
        Json document = Json::parse(std::ifstream(file));
        make(document);
        std::ofstream(file) << document.dump(2);
    }
    [[nodiscard]] ContentReport Check() const { return CheckContent(dir, app::GameContentRules()); }

    fs::path dir;
};

// This is the baseline for the tests below: because the untouched content gives no errors, the
// single error after an edit must come from that edit.
TEST_F(ContentCheckScenario, TheShippedContentHasNoMistakes) {
    const ContentReport report = Check();
    // Comparing with an empty list, not just testing the size, makes a failure print the messages
    // themselves.
    EXPECT_EQ(report.errors, std::vector<std::string>{});
    EXPECT_EQ(report.warnings, std::vector<std::string>{});
    // Guards against passing because hardly any scenes were found to check.
    EXPECT_GT(report.scenes, 5);
}

TEST_P(ContentCheckScenario, OneMistakeOneErrorNamingItsFile) {
    const Mistake& m = GetParam();
    Edit(m.scene, m.make);
    const ContentReport report = Check();
    // Exactly one: a mistake reported twice fails as much as one that is missed. It is an ASSERT
    // because `front()` needs an element.
    ASSERT_EQ(report.errors.size(), 1u) << ::testing::PrintToString(report.errors);
    const std::string& error = report.errors.front();
    // `rfind` with position 0 matches only at the start, so the error must begin with the edited
    // scene's path, a colon and a space.
    EXPECT_EQ(error.rfind((dir / "scenes" / (std::string(m.scene) + ".json")).generic_string() + ": ", 0), 0u)
        << error;
    EXPECT_NE(error.find(m.reported), std::string::npos) << error;
}

// The buttons are children of "Menu", which `Object` does not search, so they are looked for here.
// A button name that matches nothing leaves the scene unchanged, and the test then fails for want
// of an error.
void SetOnClick(Json& scene, const char* button, Json onClick) {
    for (Json& child : Object(scene, "Menu")["children"])
        if (child["name"] == button) Component(child, "Button")["onClick"] = std::move(onClick);
}

// The lambda at the end turns each `name` into the test's suffix, so names must be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, ContentCheckScenario,
    ::testing::Values(
        Mistake{"NoObjects", "SecurityWing", [](Json& s) { s.erase("objects"); }, "the scene has no \"objects\" list"},
        Mistake{"LevelMusicUnknown", "Level1",
                [](Json& s) { Component(Object(s, "LevelManager"), "KepLevelManager")["Music"] = "music_jazz"; },
                "the level's Music 'music_jazz' is none of the game's sounds"},
        Mistake{"SaverFileNameClimbsOut", "Level1",
                [](Json& s) { Component(Object(s, "SceneSettings"), "GameSceneSettings")["FileName"] = "../Evil"; },
                "FileName \"../Evil\" contains \"..\""},
        Mistake{"SaverExtensionWithSeparator", "Level1",
                [](Json& s) {
                    Component(Object(s, "SceneSettings"), "GameSceneSettings")["SaveFileExtension"] = ".a/b";
                },
                "SaveFileExtension \".a/b\" contains a path separator"},
        Mistake{"SaverFolderAbsolute", "Level1",
                [](Json& s) {
                    Component(Object(s, "SceneSettings"), "GameSceneSettings")["_memFolderName"] = "/tmp/";
                },
                "_memFolderName \"/tmp/\" is an absolute path"},
        Mistake{"SaverFileNameEmpty", "Level1",
                [](Json& s) { Component(Object(s, "SceneSettings"), "GameSceneSettings")["FileName"] = ""; },
                "FileName \"\" is empty"},
        Mistake{"TwoSaversOneFile", "SecurityWing",
                [](Json& s) {
                    // Copied by value, so the rename leaves the original alone. The copy keeps the
                    // original's FileName, which makes the two savers collide.
                    Json copy = Object(s, "SceneSettings");
                    copy["name"] = "MoreSettings";
                    Component(copy, "GameSceneSettings")["_memFolderName"] = "Memory";  // the same folder
                    s["objects"].push_back(copy);
                },
                "savers 'SceneSettings' and 'MoreSettings' both write Memory/SceneSettings.sceneSettings"},
        Mistake{"SecondDoorKeepsTheDefaultFile", "Level1",
                [](Json& s) {
                    // Two doors whose savers keep the shared default file name.
                    Component(Object(s, "SouthDoor"), "DungeonDoorSaveLoadSettings").erase("FileName");
                    // The new door sets no FileName of its own, and the line above removes the one
                    // on SouthDoor, so both end up with the same file.
                    s["objects"].push_back(Json{{"prefab", "Door"}, {"name", "WestDoor"}, {"position", {-6.5, -4.5}}});
                },
                "savers 'SouthDoor' and 'WestDoor' both write Memory/TestObject.testObject"},
        Mistake{"PersistentIdentifierTwice", "Level1",
                [](Json& s) {
                    // The crates are picked by their position among the children; the expected
                    // message relies on the first two being Crate1 and Crate2.
                    Json& crates = Object(s, "Crates")["children"];
                    Component(crates[1], "KepMMPersistent")["UniqueID"] =
                        Component(crates[0], "KepMMPersistent")["UniqueID"];
                },
                "is used by 'Crates/Crate1' and 'Crates/Crate2'"},
        Mistake{"NegativePointOfEntry", "Level1",
                [](Json& s) {
                    Component(Object(s, "ExitToLevel2"), "KepLevelChangeZone")["PointOfEntryIndex"] = -1;
                },
                "'ExitToLevel2' KepLevelChangeZone.PointOfEntryIndex is -1"},
        Mistake{"ButtonPressesItself", "StartScreen",
                [](Json& s) {
                    SetOnClick(s, "NewGameButton",
                               Json::parse(R"([ { "target": "Menu/NewGameButton", "component": "Button",
                                                  "call": "Press" } ])"));
                },
                "the hook 'Menu/NewGameButton' Button.onClick runs itself again: 'Menu/NewGameButton' "
                "Button.onClick calls Press, which runs 'Menu/NewGameButton' Button.onClick"},
        Mistake{"ButtonsPressEachOther", "StartScreen",
                [](Json& s) {
                    SetOnClick(s, "NewGameButton",
                               Json::parse(R"([ { "target": "Menu/ContinueButton", "component": "Button",
                                                  "call": "Press" } ])"));
                    // Together with the edit above, this makes a loop of two buttons. It must
                    // still come out as one error, not one for each button.
                    SetOnClick(s, "ContinueButton",
                               Json::parse(R"([ { "target": "Menu/NewGameButton", "component": "Button",
                                                  "call": "Press" } ])"));
                },
                "Button.onClick calls Press, which runs 'Menu/ContinueButton' Button.onClick calls Press"},
        Mistake{"GridWithoutNodes", "StealthTest",
                [](Json& s) { Component(Object(s, "Pathfinding"), "PathfindingGraphs")["graphs"][0]["width"] = 0; },
                "PathfindingGraphs grid 0 is empty"},
        Mistake{"NoGrid", "StealthTest",
                [](Json& s) { Component(Object(s, "Pathfinding"), "PathfindingGraphs")["graphs"] = Json::array(); },
                "'Pathfinding' PathfindingGraphs has no grid"},
        Mistake{"GridOffTheLevel", "StealthTest",
                [](Json& s) {
                    // Moves the grid's centre far away and leaves its size alone, so the grid has
                    // nodes but none over a floor tile.
                    Component(Object(s, "Pathfinding"), "PathfindingGraphs")["graphs"][0]["center"] =
                        Json::array({500, 500});
                },
                "grid 0 covers none of the level's floor tiles"},
        Mistake{"PathfinderWithoutGraph", "StealthTest",
                [](Json& s) {
                    auto& objects = s["objects"];
                    // Removes the whole object and leaves the characters that need a graph in the
                    // scene.
                    objects.erase(std::remove_if(objects.begin(), objects.end(),
                                                 [](const Json& o) { return o.value("name", "") == "Pathfinding"; }),
                                  objects.end());
                },
                "CharacterPathfinder2D has no graph to walk: the scene has no PathfindingGraphs"},
        Mistake{"PrivacyLinkNotAWebAddress", "StartScreen",
                [](Json& s) {
                    // The child is picked by position and its whole component list is replaced, so
                    // the address is the only thing wrong with it.
                    Object(s, "MobileServices")["children"][2]["components"] =
                        Json::parse(R"([ { "type": "PrivacyPolicy", "policyURL": "file:///etc/passwd" } ])");
                },
                "PrivacyPolicy.policyURL is not an http or https address with a host"}),
    [](const auto& info) { return std::string(info.param.name); });

// Puts two different kinds of error into two files, one that stops the parser and one that breaks
// a content rule, and expects the command to count both.
TEST_F(ContentCheckScenario, TheCommandCountsEveryErrorItPrintsAndFailsOnAny) {
    // A number the parser cannot hold, which once printed an error and then "0 errors".
    const fs::path level = dir / "scenes" / "SecurityWing.json";
    std::string text;
    {
        // The inner scope closes the reader before the file is opened again for writing.
        std::ifstream in(level);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The last closing brace ends the top-level object, so the new key becomes its final member.
    // The edit is made on the text because a parsed document could not hold this number.
    text.insert(text.rfind('}'), ", \"extra\": 1e999");
    std::ofstream(level) << text;
    // This goes to another scene because `Edit` parses its file, and SecurityWing can no longer be
    // parsed.
    Edit("Level1", [](Json& s) { Component(Object(s, "SceneSettings"), "GameSceneSettings")["FileName"] = ""; });

    ::testing::internal::CaptureStdout();
    const int code = app::RunCommandLine({"check", "--content", dir.string()});
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("number overflow parsing '1e999'"), std::string::npos) << out;
    EXPECT_NE(out.find("FileName \"\" is empty"), std::string::npos) << out;
    EXPECT_NE(out.find(": 2 errors\n"), std::string::npos) << out;

    // A fresh copy removes both mistakes, so the same command must now return 0 and print a count
    // of zero.
    fs::remove_all(dir);
    fs::copy("content", dir, fs::copy_options::recursive);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(app::RunCommandLine({"check", "--content", dir.string()}), 0);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find(": 0 errors\n"), std::string::npos);
}

}  // namespace
}  // namespace kep

/*
 * Checks the text scripts that drive the game frame by frame, from parsing to playback.
 * ParseInputScript turns the text into commands ordered by frame, or returns nothing and fills in
 * an error that names the file and line. A ScriptPlayer then takes the parsed script, and its
 * BeforeFrame has to run ahead of the Runtime's Tick for the same frame, so that the tick sees the
 * input it sets. Expectations in a script are checked inside BeforeFrame against the scene as it
 * stands, and one that fails leaves its message in Failure().
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "InputScript.hpp"
#include "ScriptPlayer.hpp"
#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneManager.hpp"
#include "engine/SceneObject.hpp"

namespace kep::test {
namespace {

using app::InputScript;
using app::ParseInputScript;
using app::ScriptCommand;
using Kind = ScriptCommand::Kind;

// The text is out of order on purpose: the click at frame 40 comes first but lands at index 4,
// after the commands for frames 10, 10, 12 and 20. Commands sharing a frame keep their order in
// the text, as the press and hold at 10 and the two shots at 60 show.
TEST(InputScriptTest, ReadsEveryCommandInFrameOrder) {
    const char* text =
        "# the start screen, then a walk\n"
        "\n"
        "40 click StartCanvas/New Game   # a name with a space\n"
        "10 press Interact\n"
        "10 hold Run 30\n"
        "12 hold Player2_Run\n"
        "20 axis Horizontal -0.5\n"
        "41 click 640,360\n"
        "50 drag Bag/Slot1 Bag/Slot4 5\n"
        "55 pointer 100,200\n"
        "56 type Hello #1 there\n"
        "57 key Submit\n"
        "60 shot\n"
        "60 shot after-click\n"
        "61 release Run\n"
        "90 quit\n";
    std::string error;
    const auto script = ParseInputScript(text, "walk.txt", error);
    ASSERT_TRUE(script) << error;
    const auto& c = script->commands;
    ASSERT_EQ(c.size(), 14u);
    EXPECT_EQ(c[0].kind, Kind::Press);
    EXPECT_EQ(c[0].frame, 10);
    EXPECT_EQ(c[1].kind, Kind::Hold);
    EXPECT_EQ(c[1].frames, 30);
    EXPECT_EQ(c[2].name, "Player2_Run");
    EXPECT_EQ(c[2].frames, 0);  // until released
    EXPECT_FLOAT_EQ(c[3].value, -0.5f);
    EXPECT_EQ(c[4].kind, Kind::Click);
    EXPECT_EQ(c[4].target.path, "StartCanvas/New Game");
    // Line numbers start at 1 and count comments and blank lines, and sorting by frame does not
    // change them, so an error can still point into the text.
    EXPECT_EQ(c[4].line, 3);
    // An argument of the form x,y becomes a point and not an object path. The point is optional,
    // so it is asserted before it is dereferenced.
    ASSERT_TRUE(c[5].target.point);
    EXPECT_EQ(*c[5].target.point, (Vec2{640, 360}));
    EXPECT_EQ(c[6].target.path, "Bag/Slot1");
    EXPECT_EQ(c[6].target2.path, "Bag/Slot4");
    EXPECT_EQ(c[6].frames, 5);
    EXPECT_EQ(c[7].kind, Kind::Pointer);
    EXPECT_EQ(c[8].name, "Hello");  // " #" starts a comment
    EXPECT_EQ(c[9].name, "Submit");
    EXPECT_EQ(c[10].name, "");
    EXPECT_EQ(c[11].name, "after-click");
    EXPECT_EQ(c[12].kind, Kind::Release);
    EXPECT_EQ(c[13].kind, Kind::Quit);
}

// One bad line is enough to refuse the whole script, even with good commands before and after it.
TEST(InputScriptTest, BadLinesNameTheFileLineAndProblem) {
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"press Interact", "the frame must be a whole number from 1, got 'press'"},
        {"0 press Interact", "the frame must be a whole number from 1, got '0'"},
        {"10", "a command is missing after the frame"},
        {"10 jump", "unknown command 'jump'"},
        {"10 press Interract",
         "unknown button 'Interract' (known: Run, Interact, Crouch, Action, Pause, Inventory)"},
        {"10 press", "'press' needs a button name"},
        {"10 press Run now", "too many arguments for 'press'"},
        {"10 hold Run -3", "hold takes a number of frames from 1, got '-3'"},
        {"10 axis Horizontal 2", "an axis value is a number from -1 to 1, got '2'"},
        {"10 axis Sideways 1", "unknown axis 'Sideways'"},
        {"10 axis Vertical", "axis needs a name and a value"},
        {"10 click", "click needs a UI object path or a point x,y"},
        {"10 drag A", "drag needs where it starts and where it ends"},
        {"10 pointer here", "pointer needs a point x,y, got 'here'"},
        {"10 key Enter", "unknown key 'Enter'"},
        {"10 pad Z", "pad needs a pad button (A, B, X, Y"},
        {"10 pad", "pad needs a pad button"},
        {"10 shot ../escape", "a shot name is a plain file name"},
        {"10 quit now", "too many arguments for 'quit'"},
        {"10 expect scene", "expect needs what to check"},
        {"10 expect weather Level1", "unknown expectation 'weather'"},
        {"10 expect near Player", "expect near needs an object path and a world point x,y"},
        {"10 expect near Player here", "expect near needs a world point x,y, got 'here'"},
        {"10 expect near Player 1,2 -1", "expect near takes a distance above 0, got '-1'"},
    };
    for (const auto& c : cases) {
        std::string error;
        // The bad line is always the third, behind a comment and a good command, which is why each
        // error has to begin with "bad.txt:3: ".
        const std::string text = std::string("# header\n5 press Run\n") + c.line + "\n20 press Run\n";
        EXPECT_FALSE(ParseInputScript(text, "bad.txt", error)) << c.line;
        EXPECT_EQ(error.rfind("bad.txt:3: ", 0), 0u) << error;
        // The message is only searched for, so a case may give just its start, as the pad one does
        // with its list of buttons.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Each frame becomes four characters, for Interact, Run, Vertical and Crouch. A press lasts one
// frame (2), "hold Run 2" from frame 3 covers 3 and 4, and a hold without a count runs until its
// release, so Crouch shows at 6 and 7 but not at 8. An axis keeps its value until something
// changes it, so V stays from 3 to the end.
TEST(ScriptPlayerTest, PressesAndHoldsLastTheirFrames) {
    std::string error;
    auto script = ParseInputScript(
        "2 press Interact\n3 hold Run 2\n3 axis Vertical 1\n6 hold Crouch\n8 release Crouch\n", "s.txt",
        error);
    ASSERT_TRUE(script) << error;
    app::ScriptPlayer player(std::move(*script));
    Runtime rt;
    std::vector<std::string> seen;
    for (long frame = 1; frame <= 9; ++frame) {
        player.BeforeFrame(frame, rt);
        rt.Tick(1.0f / 60.0f);
        const InputSource& in = rt.Input();
        std::string s;
        s += in.GetButtonDown("Interact") ? "I" : in.GetButton("Interact") ? "i" : "-";
        s += in.GetButton("Run") ? "R" : "-";
        s += in.GetAxis("Vertical") > 0.0f ? "V" : "-";
        s += in.GetButton("Crouch") ? "C" : "-";
        seen.push_back(s);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"----", "I---", "-RV-", "-RV-", "--V-", "--VC", "--VC", "--V-",
                                              "--V-"}));
    // The last frame is that of the last command, 8, and not the number of frames played.
    EXPECT_EQ(player.LastFrame(), 8);
}

// A script's player on a runtime showing an empty scene, "Empty".
struct ScriptOnEmptyScene {
    // The scene is loaded at once, without a tick, so a check at frame 1 already finds "Empty" as
    // the current scene.
    ScriptOnEmptyScene(std::string_view text, std::string file) : player(Parsed(text, std::move(file))) {
        rt.Scenes().RegisterScene("Empty", "", [](Scene&) { return true; });
        EXPECT_TRUE(rt.Scenes().LoadSceneNow("Empty"));
    }
    static InputScript Parsed(std::string_view text, std::string file) {
        std::string error;
        auto script = ParseInputScript(text, std::move(file), error);
        EXPECT_TRUE(script) << error;
        // A failed parse is recorded above and yields an empty script, because a gtest ASSERT
        // cannot return from a function that has a result.
        return script ? std::move(*script) : InputScript{};
    }
    app::ScriptPlayer player;
    Runtime rt;
};

// The four checks at frame 1 pass: the player is 0.2 from (1, 2), within the 0.5 asked for. At
// frame 2 it is 2.8 from (4, 2), and as that line gives no distance, the default of 0.75 applies
// and the check fails.
TEST(ScriptPlayerTest, AnExpectationThatFailsStopsTheRunWithTheFrameAndWhereTheGameIs) {
    ScriptOnEmptyScene run(
        "1 expect object Player\n1 expect gone Ghost\n1 expect near Player 1,2 0.5\n1 expect scene Empty\n"
        "2 expect near Player 4,2\n",
        "walk.txt");
    app::ScriptPlayer& player = run.player;
    Runtime& rt = run.rt;
    SceneObject& p = rt.CreateObject("Player");
    p.SetTag("Player");
    p.GetTransform().SetPosition(Vec2{1.2f, 2.0f});
    player.BeforeFrame(1, rt);
    EXPECT_EQ(player.Failure(), "");
    rt.Tick(1.0f / 60.0f);
    LogCapture log;
    player.BeforeFrame(2, rt);
    EXPECT_EQ(player.Failure(),
              "walk.txt:5: frame 2: expected 'Player' within 0.75 of (4.00, 2.00), it is at (1.20, 2.00); the game "
              "is in scene 'Empty', the player at (1.20, 2.00)");
}

// The object's name is "Player(Clone)", so the script's "Player" can only reach it through its
// tag. The same lookup serves `gone`, which therefore has to fail at frame 2 while the tagged
// object is still active.
TEST(ScriptPlayerTest, PlayerNamesThePlayerCharacterWhateverItsSpawnedCopyIsCalled) {
    ScriptOnEmptyScene run("1 expect object Player\n1 expect near Player 1,2\n2 expect gone Player\n", "spawned.txt");
    app::ScriptPlayer& player = run.player;
    Runtime& rt = run.rt;
    rt.CreateObject("Player(Clone)").SetTag("Player");
    rt.Find("Player(Clone)")->GetTransform().SetPosition(Vec2{1.0f, 2.0f});
    player.BeforeFrame(1, rt);
    EXPECT_EQ(player.Failure(), "");
    rt.Tick(1.0f / 60.0f);
    player.BeforeFrame(2, rt);
    EXPECT_NE(player.Failure().find("spawned.txt:3: frame 2: expected no active object 'Player'"), std::string::npos)
        << player.Failure();
}

}  // namespace
}  // namespace kep::test

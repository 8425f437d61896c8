// A level whose data is broken, reached from the start screen as a player would: the game shows the
// error screen (which level, and what is wrong with it), logs the file and the reason, and goes back
// to the start screen from its button or from E.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScriptPlayer.hpp"
#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "game/GameTypes.hpp"
#include "ui/Text.hpp"

namespace kep {
namespace {

namespace fs = std::filesystem;

TEST(BrokenLevelScenario, TheErrorScreenNamesTheLevelAndLeadsBackToTheStartScreen) {
    EnsureTypesRegistered();
    const fs::path dir = fs::temp_directory_path() / ("kep-broken-level-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy("content", dir / "content", fs::copy_options::recursive);
    std::ofstream(dir / "content/scenes/Level1.json") << R"({ "objects": [ { "name": "Room", "rotaton": 90 } ] })";

    RuntimeOptions options;
    options.dataDirectory = dir / "data";
    Runtime rt(options);
    ASSERT_GT(RegisterContentScenes(rt.Scenes(), dir / "content"), 0);
    ASSERT_TRUE(rt.Scenes().LoadSceneNow("StartScreen"));

    std::string error;
    auto script = app::ParseInputScript(R"(
10  click Menu/NewGameButton
150 click Panel/BackButton
200 click Menu/NewGameButton
330 press Interact
420 quit
)",
                                        "broken.txt", error);
    ASSERT_TRUE(script) << error;
    app::ScriptPlayer input(std::move(*script));
    LogCapture log;
    std::vector<std::string> scenes;  // each scene the run passes through, once per visit
    std::string levelText;
    std::string reasonText;
    for (long f = 1; f <= 1000; ++f) {
        input.BeforeFrame(f, rt);
        rt.Tick(1.0f / 60.0f);
        const std::string& now = rt.Scenes().ActiveSceneName();
        if (scenes.empty() || scenes.back() != now) scenes.push_back(now);
        if (now == "LevelLoadError") {  // filled in when the screen starts
            levelText = rt.Find("Panel/Level")->GetComponent<Text>()->text;
            reasonText = rt.Find("Panel/Reason")->GetComponent<Text>()->text;
        }
        if (input.QuitAfter(f)) break;
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"StartScreen", "LoadingScreen", "LevelLoadError", "LoadingScreen",
                                                "StartScreen", "LoadingScreen", "LevelLoadError", "LoadingScreen",
                                                "StartScreen"}));
    EXPECT_EQ(levelText, "'Level1' could not be loaded.");
    const std::string file = (dir / "content/scenes/Level1.json").generic_string();
    EXPECT_EQ(reasonText.rfind(file.substr(0, 60), 0), 0u) << "the reason starts with the file: " << reasonText;
    EXPECT_TRUE(log.Contains(LogLevel::Error, file + ": /objects/0/rotaton: unknown key 'rotaton' (did you mean 'rotation'?)"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "LoadingScreen: scene 'Level1' could not be loaded"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace kep

/*
 * Checks the trip through the loading scene by recording the order in which scenes are loaded. The
 * fixture starts in "Menu" with "Level1" as a destination, and a test registers the loading scene
 * itself if it wants one. LoadingScreen::LoadScene only requests the change, so the tests tick
 * before they look at the list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "framework/GameEvent.hpp"
#include "framework/managers/LoadingScreen.hpp"

namespace kep {
namespace {

struct EventCounter : GameEventListener {
    // Counts game events of every name, so a total of zero rules out "Save" along with the rest.
    int count = 0;
    EventCounter() { GameEventManager::AddListener(this); }
    ~EventCounter() override { GameEventManager::RemoveListener(this); }
    void OnGameEvent(const GameEvent&) override { ++count; }
};

class LoadingScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"Menu", "Level1"}) {
            rt.Scenes().RegisterScene(name, "", [](Scene& s) {
                s.CreateObject("Thing");
                return true;
            });
        }
        rt.Scenes().AddSceneLoadedListener([this](Scene& s) { loaded.push_back(s.Name()); });
        ASSERT_TRUE(rt.Scenes().LoadSceneNow("Menu"));
        // Forgets the load of "Menu", so the list starts with the trip under test.
        loaded.clear();
    }
    // Kept out of SetUp because one test needs a runtime without this scene.
    void RegisterLoadingScene(float delay) {
        rt.Scenes().RegisterScene("LoadingScreen", "", [delay](Scene& s) {
            s.CreateObject("Loader").AddComponent<LoadingScreen>().LoadingDelay = delay;
            return true;
        });
    }

    Runtime rt;
    EventCounter events;
    std::vector<std::string> loaded;
};

TEST_F(LoadingScreenTest, GoesThroughTheLoadingSceneAndWaitsTheDelayInUnscaledTime) {
    RegisterLoadingScene(0.5f);
    rt.GetTime().timeScale = 0.0f;
    ASSERT_TRUE(LoadingScreen::LoadScene(rt, "Level1"));
    rt.Tick(0.1f);
    EXPECT_EQ(loaded, (std::vector<std::string>{"LoadingScreen"}));
    // The five ticks only just add up to the 0.5 delay and the target is not loaded yet; the sixth
    // brings it.
    for (int i = 0; i < 5; ++i) rt.Tick(0.1f);
    EXPECT_EQ(loaded.size(), 1u) << "still waiting";
    EXPECT_EQ(LoadingScreen::SceneToLoad(rt), "") << "taken by the loading scene";
    rt.Tick(0.1f);
    EXPECT_EQ(loaded, (std::vector<std::string>{"LoadingScreen", "Level1"}));
    EXPECT_EQ(events.count, 0) << "no game event, in particular no \"Save\"";
}

TEST_F(LoadingScreenTest, WithoutALoadingSceneTheTargetLoadsDirectly) {
    ASSERT_TRUE(LoadingScreen::LoadScene(rt, "Level1"));
    rt.Tick(0.1f);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Level1"}));
}

TEST_F(LoadingScreenTest, AnUnknownTargetIsRefusedAndTheLoadingSceneAloneWaitsForNothing) {
    RegisterLoadingScene(0.5f);
    {
        LogCapture capture;
        EXPECT_FALSE(LoadingScreen::LoadScene(rt, "Nowhere"));
        EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    }
    // A refused request must leave nothing behind that a later tick would carry out.
    rt.Tick(0.1f);
    EXPECT_TRUE(loaded.empty()) << "not stuck in the loading scene";

    LogCapture capture;
    // Entered without a target: it logs a single warning and stays, even after ten ticks, twice
    // its delay.
    ASSERT_TRUE(rt.Scenes().LoadSceneNow("LoadingScreen"));
    for (int i = 0; i < 10; ++i) rt.Tick(0.1f);
    EXPECT_EQ(rt.Scenes().ActiveSceneName(), "LoadingScreen");
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
}

}  // namespace
}  // namespace kep

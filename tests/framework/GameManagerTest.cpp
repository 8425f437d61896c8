/*
 * Exercises GameManager inside a real Runtime: pausing and time scale, entry points stored by
 * level name, and its registration as a flow listener. Pausing is requested by direct call or by a
 * TogglePause broadcast, and both ways end in Pause or UnPause events that the recorder collects.
 * The flow listener registry is shared by the whole process, so the lifetime test compares counts
 * with a starting value instead of zero.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Runtime.hpp"
#include "framework/GameFlowEvent.hpp"
#include "framework/managers/GameManager.hpp"

namespace kep {
namespace {

// Ignores other flow types, among them the TogglePause events the test sends itself, so the list
// shows just what the manager raised.
struct FlowRecorder : GameFlowEventListener {
    std::vector<GameFlowEventType> events;
    FlowRecorder() { GameFlowEventManager::AddListener(this); }
    ~FlowRecorder() override { GameFlowEventManager::RemoveListener(this); }
    void OnGameFlowEvent(const GameFlowEvent& e) override {
        if (e.EventType == GameFlowEventType::Pause || e.EventType == GameFlowEventType::UnPause)
            events.push_back(e.EventType);
    }
};

class GameManagerTest : public ::testing::Test {
  protected:
    // Declaration order matters: gm is created from rt, and flow, declared last, unregisters
    // before the runtime is torn down.
    Runtime rt;
    GameManager& gm = rt.CreateObject("GameManager").AddComponent<GameManager>();
    FlowRecorder flow;
};

TEST_F(GameManagerTest, PauseStopsScaledTimeAndUnPauseRestoresIt) {
    EXPECT_TRUE(gm.PauseGameWhenInventoryOpens);
    // A scale other than 1 tells restoring the old value apart from resetting to a default. The
    // second Pause must not save the 0 left by the first, or UnPause would bring back 0.
    rt.GetTime().timeScale = 0.5f;
    gm.Pause();
    gm.Pause();
    EXPECT_TRUE(gm.Paused());
    EXPECT_EQ(rt.GetTime().timeScale, 0.0f);
    // At scale 0 this tick adds 0.1 * 0 = 0 seconds of game time.
    rt.Tick(0.1f);
    EXPECT_EQ(rt.GetTime().time, 0.0);
    gm.UnPause();
    gm.UnPause();
    EXPECT_FALSE(gm.Paused());
    EXPECT_EQ(rt.GetTime().timeScale, 0.5f) << "back to the scale the pause found";

    GameFlowEvent::Trigger(GameFlowEventType::TogglePause);
    EXPECT_TRUE(gm.Paused());
    GameFlowEvent::Trigger(GameFlowEventType::TogglePause);
    EXPECT_FALSE(gm.Paused());
    EXPECT_EQ(flow.events,
              (std::vector<GameFlowEventType>{GameFlowEventType::Pause, GameFlowEventType::UnPause,
                                              GameFlowEventType::Pause, GameFlowEventType::UnPause}))
        << "repeated calls raise nothing";
}

TEST_F(GameManagerTest, PointsOfEntryAreStoredPerLevelAndReplaced) {
    EXPECT_FALSE(gm.GetPointsOfEntry("Level2").has_value());
    gm.StorePointsOfEntry("Level2", 3, FacingDirections::North);
    gm.StorePointsOfEntry("Level3", 1, FacingDirections::West);
    // Overwrites the first Level2 entry, so the lookup must give 2 and South. Level3 is there to
    // show that clearing one level leaves another alone.
    gm.StorePointsOfEntry("Level2", 2, FacingDirections::South);
    auto stored = gm.GetPointsOfEntry("Level2");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->LevelName, "Level2");
    EXPECT_EQ(stored->PointOfEntryIndex, 2);
    EXPECT_EQ(stored->FacingDirection, FacingDirections::South);

    gm.ClearPointOfEntry("Level2");
    EXPECT_FALSE(gm.GetPointsOfEntry("Level2").has_value());
    EXPECT_TRUE(gm.GetPointsOfEntry("Level3").has_value());
    gm.ClearAllPointsOfEntry();
    EXPECT_TRUE(gm.StoredPointsOfEntry().empty());
}

TEST(GameManagerLifetimeTest, ListensOnlyWhileEnabledAndNeverAsACopy) {
    const std::size_t before = GameFlowEventManager::ListenerCount();
    {
        Runtime rt;
        rt.CreateObject("First").AddComponent<GameManager>();
        rt.CreateObject("Copy").AddComponent<GameManager>();
        EXPECT_EQ(GameFlowEventManager::ListenerCount(), before + 1);
        // Counting again after a frame also catches a second manager that would register late.
        rt.Tick(0.02f);
        EXPECT_EQ(GameFlowEventManager::ListenerCount(), before + 1);
    }
    EXPECT_EQ(GameFlowEventManager::ListenerCount(), before);
}

}  // namespace
}  // namespace kep

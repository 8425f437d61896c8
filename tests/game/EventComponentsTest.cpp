/*
 * Drives the event components through a real Runtime and observes them through the static event
 * channels or their own callbacks. The channels outlive each test, so whatever a test subscribes
 * must be gone before its receiver is destroyed. Time moves only when a test calls Tick, which
 * makes the delay test exact to the frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Runtime.hpp"
#include "game/core/EventController.hpp"
#include "game/core/EventListener.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/TriggerOnEnable.hpp"

namespace kep {
namespace {

struct Recorder {
    std::vector<std::string> names;
    // Copies the name, because the view is only good for the duration of the raise.
    void Heard(std::string_view name) { names.emplace_back(name); }
};

class EventComponentsTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Also runs after tests that never subscribed the recorder, and relies on removing an
        // absent handler being silent.
        EventManager::EventTriggerByName.Unsubscribe({&recorder, &Recorder::Heard});
    }
    Runtime rt;
    Recorder recorder;
};

TEST_F(EventComponentsTest, ListenerRunsOnlyOnItsExactNameWhileEnabled) {
    auto& listener = rt.CreateObject("L").AddComponent<EventListener>();
    listener.eventName = "Save";
    int runs = 0;
    listener.OnEventTriggered.Add([&] { ++runs; });

    // Different case and a trailing space must both miss, so names are neither folded nor trimmed.
    EventManager::OnEventTriggerByName("save");
    EventManager::OnEventTriggerByName("Save ");
    EXPECT_EQ(runs, 0);
    EventManager::OnEventTriggerByName("Save");
    EXPECT_EQ(runs, 1);
    EventManager::OnEventTriggerByNameAndInt("Save", 1);
    EXPECT_EQ(runs, 1) << "other channels never reach it";

    listener.GetObject().SetActive(false);
    EventManager::OnEventTriggerByName("Save");
    EXPECT_EQ(runs, 1);
    listener.GetObject().SetActive(true);
    EventManager::OnEventTriggerByName("Save");
    EXPECT_EQ(runs, 2);
}

TEST_F(EventComponentsTest, ControllerRaisesOnceAfterItsDelayOnlyWhenAskedTo) {
    EventManager::EventTriggerByName.Subscribe({&recorder, &Recorder::Heard});
    auto& quiet = rt.CreateObject("Quiet").AddComponent<EventController>();
    quiet.eventID = "Quiet";
    auto& delayed = rt.CreateObject("Delayed").AddComponent<EventController>();
    delayed.eventID = "Escape_Game";
    delayed.runOnStart = true;
    delayed.runDelayOnStart = 2.0f;

    rt.Tick(0.1f);  // both start at t = 0.1
    int frameOfRaise = -1;
    // Runs on to t = 4.0, well past the expected raise at 2.1, so a second raise would show up in
    // the names.
    for (int frame = 2; frame <= 40; ++frame) {
        rt.Tick(0.1f);
        if (frameOfRaise < 0 && !recorder.names.empty()) frameOfRaise = frame;
    }
    EXPECT_EQ(recorder.names, (std::vector<std::string>{"Escape_Game"}));
    EXPECT_EQ(frameOfRaise, 21) << "t = 2.1, two seconds after start";

    quiet.TriggerEvent();
    EXPECT_EQ(recorder.names.back(), "Quiet");
}

TEST_F(EventComponentsTest, TriggerOnEnableFollowsEveryEnableAndDisable) {
    SceneObject& o = rt.CreateObject("T");
    // Inactive before the component is added, so both callbacks are attached by the time of the
    // first enable.
    o.SetActive(false);
    auto& t = o.AddComponent<TriggerOnEnable>();
    std::vector<std::string> calls;
    t.OnSelfActive.Add([&] { calls.push_back("on"); });
    t.OnSelfInactive.Add([&] { calls.push_back("off"); });
    o.SetActive(true);
    t.SetEnabled(false);
    t.SetEnabled(true);
    // Destroying an enabled component counts as a disable and supplies the last "off".
    rt.DestroyImmediate(o);
    EXPECT_EQ(calls, (std::vector<std::string>{"on", "off", "on", "off"}));
}

TEST(EventTeardownTest, TornDownRuntimeLeavesTheChannelsEmpty) {
    {
        Runtime rt;
        for (int i = 0; i < 3; ++i) rt.CreateObject("L").AddComponent<EventListener>().eventName = "Load";
        // The listeners are subscribed without any Tick. The count of 3 also requires that earlier
        // tests left this channel empty.
        EXPECT_EQ(EventManager::EventTriggerByName.Count(), 3u);
    }
    EXPECT_EQ(EventManager::EventTriggerByName.Count(), 0u);
}

}  // namespace
}  // namespace kep

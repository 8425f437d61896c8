// A designer action list that would run itself again from inside itself is refused with a warning
// (a button whose action presses it would otherwise recurse until the stack ends).
#include <gtest/gtest.h>

#include "DataTestTypes.hpp"
#include "engine/ContentLibrary.hpp"
#include "engine/Hook.hpp"
#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"

namespace kep {
namespace {

using namespace datatest;

TEST(HookTest, ARunningListIsNotRunAgainFromInsideButRunsAgainLater) {
    Hook hook;
    int runs = 0;
    hook.Add(
        [&] {
            ++runs;
            hook.Invoke();
        },
        "Self.Again()");
    LogCapture capture;
    hook.Invoke();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning,
                                 "Hook: the action list 'Self.Again()' is already running; the call that would "
                                 "run it again inside itself is refused"));
    EXPECT_FALSE(hook.Running());
    hook.Invoke();
    EXPECT_EQ(runs, 2) << "refusing the inner call leaves the list usable";

    Hook copy = hook;  // a copy is a list of its own
    EXPECT_FALSE(copy.Running());
}

TEST(HookTest, DataHooksThatCallThemselvesRunOnceWithAWarning) {
    RegisterDataTestTypes();
    TempContent content;
    content.Write("scenes/Loop.json", R"({ "objects": [
        { "name": "A", "components": [ { "type": "Recorder",
            "onFire": [ { "target": "B", "component": "Recorder", "call": "Trigger" } ] } ] },
        { "name": "B", "components": [ { "type": "Recorder",
            "onFire": [ { "target": "A", "component": "Recorder", "call": "Trigger" } ] } ] } ] })");
    Runtime rt;
    RegisterContentScenes(rt.Scenes(), content.Dir());
    ASSERT_TRUE(rt.Scenes().LoadSceneNow("Loop"));
    auto* a = rt.Find("A")->GetComponent<Recorder>();
    auto* b = rt.Find("B")->GetComponent<Recorder>();
    LogCapture capture;
    a->Trigger();
    // A's operation runs again from B's list; A's own list, still running, is refused there.
    EXPECT_EQ(a->calls, (std::vector<std::string>{"Trigger", "Trigger"}));
    EXPECT_EQ(b->calls, std::vector<std::string>{"Trigger"});
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
}

}  // namespace
}  // namespace kep

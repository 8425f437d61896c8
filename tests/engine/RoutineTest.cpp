/*
 * Runs coroutines on a behaviour and steps the runtime by hand to see in which frame they resume.
 * The routines write markers to the owner's log, and the tests compare that log after a known
 * number of ticks. The remaining tests end a routine early, by stopping it, disabling or
 * destroying its owner, or throwing, and most of them then check that the scheduler holds no
 * routine any more.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"

namespace kep {
namespace {

class Owner : public Behaviour {
public:
    std::vector<std::string> log;
    std::vector<std::int64_t> frames;

    // Grows both lists together, so frames[i] is the frame in which log[i] was written.
    void Mark(const std::string& what) {
        log.push_back(what);
        frames.push_back(GetRuntime().GetTime().frameCount);
    }

    Routine WaitThenMark(float seconds) {
        Mark("begin");
        co_await Wait(seconds);
        Mark("end");
    }
    Routine Child() {
        Mark("child-begin");
        co_await NextFrame();
        Mark("child-end");
    }
    Routine Parent() {
        Mark("parent-begin");
        co_await Child();
        Mark("parent-end");
    }
    Routine Immediate() {
        Mark("immediate");
        co_return;
    }
    // The child finishes without ever suspending, so the parent has to carry on within the same
    // call and not wait for a frame.
    Routine ParentOfImmediate() {
        co_await Immediate();
        Mark("after-immediate");
    }
    Routine UnscaledThenMark(float seconds) {
        co_await WaitUnscaled(seconds);
        Mark("unscaled");
    }
    Routine Throws() {
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
    // Deactivating the owner ends its routines while this one is still executing. A coroutine may
    // only be destroyed while suspended, so the runtime has to hold off until the next co_await.
    Routine StopsOwner() {
        co_await NextFrame();
        GetObject().SetActive(false);
        Mark("after-disable");  // still runs to its next wait
        co_await NextFrame();
        Mark("never");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    // One tick is spent here, so tests start at t = 0.1 in frame 1. rt must be declared before
    // owner, because members initialise in declaration order and owner is created from rt.
    RoutineTest() : owner(rt.CreateObject("O").AddComponent<Owner>()) { rt.Tick(0.1f); }
    Runtime rt;
    Owner& owner;
};

TEST_F(RoutineTest, WaitResumesInFirstFrameAtOrPastTheMark) {
    // Started at t = 0.1; 0.25 s later is t = 0.35, first reached in the frame at t = 0.4.
    owner.StartRoutine(owner.WaitThenMark(0.25f));
    EXPECT_EQ(owner.log, (std::vector<std::string>{"begin"})) << "runs synchronously up to the first wait";
    // These ticks reach t = 0.2 and 0.3, both short of 0.35. The next one is frame 4, counting the
    // fixture's own tick.
    for (int i = 0; i < 2; ++i) rt.Tick(0.1f);
    EXPECT_EQ(owner.log.size(), 1u);
    rt.Tick(0.1f);
    ASSERT_EQ(owner.log.size(), 2u);
    EXPECT_EQ(owner.frames[1], 4);
}

TEST_F(RoutineTest, ExactMultipleOfFixedDtResumesOnTheMark) {
    owner.StartRoutine(owner.WaitThenMark(2.0f));
    // 0.1 has no exact binary form, so the sum of twenty steps may fall a hair short of the mark;
    // the routine must still resume on the twentieth tick and not one later.
    for (int i = 0; i < 19; ++i) rt.Tick(0.1f);
    EXPECT_EQ(owner.log.size(), 1u);
    rt.Tick(0.1f);  // t = 2.1 = 0.1 + 2.0
    EXPECT_EQ(owner.log.size(), 2u);
}

TEST_F(RoutineTest, ZeroWaitResumesNextFrameNotThisOne) {
    owner.StartRoutine(owner.WaitThenMark(0.0f));
    EXPECT_EQ(owner.log.size(), 1u);
    rt.Tick(0.1f);
    EXPECT_EQ(owner.log.size(), 2u);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeParentContinues) {
    owner.StartRoutine(owner.Parent());
    EXPECT_EQ(owner.log, (std::vector<std::string>{"parent-begin", "child-begin"}));
    rt.Tick(0.1f);
    EXPECT_EQ(owner.log, (std::vector<std::string>{"parent-begin", "child-begin", "child-end", "parent-end"}));
    EXPECT_EQ(rt.Routines().Count(), 0u);

    owner.log.clear();
    owner.StartRoutine(owner.ParentOfImmediate());
    EXPECT_EQ(owner.log, (std::vector<std::string>{"immediate", "after-immediate"}));
}

TEST_F(RoutineTest, UnscaledWaitIgnoresTimeScale) {
    rt.GetTime().timeScale = 0.0f;
    owner.StartRoutine(owner.UnscaledThenMark(0.3f));
    owner.StartRoutine(owner.WaitThenMark(0.1f));
    // Five ticks are 0.5 s of real time, past the 0.3 s unscaled wait, while scaled time does not
    // move at all.
    for (int i = 0; i < 5; ++i) rt.Tick(0.1f);
    EXPECT_EQ(std::count(owner.log.begin(), owner.log.end(), "unscaled"), 1);
    EXPECT_EQ(std::count(owner.log.begin(), owner.log.end(), "end"), 0) << "scaled time is frozen";
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrame) {
    bool flag = false;
    int checks = 0;
    // The closure is kept in a named variable because a coroutine lambda reaches its captures
    // through the closure object, which must therefore outlive every resume.
    auto routine = [&]() -> Routine {
        co_await WaitUntil([&] {
            ++checks;
            return flag;
        });
        owner.Mark("done");
    };
    owner.StartRoutine(routine());
    rt.Tick(0.1f);
    rt.Tick(0.1f);
    flag = true;
    rt.Tick(0.1f);
    // Starting the routine does not test the condition; the three ticks do, seeing false, false
    // and true.
    EXPECT_EQ(checks, 3);
    EXPECT_EQ(owner.log, (std::vector<std::string>{"done"}));
}

TEST_F(RoutineTest, StopAndDisableEndRoutines) {
    RoutineHandle h = owner.StartRoutine(owner.WaitThenMark(0.1f));
    owner.StopRoutine(h);
    rt.Tick(0.2f);
    EXPECT_EQ(owner.log, (std::vector<std::string>{"begin"}));

    owner.StartRoutine(owner.WaitThenMark(0.1f));
    owner.SetEnabled(false);
    rt.Tick(0.2f);
    EXPECT_EQ(rt.Routines().Count(), 0u);
    {
        LogCapture capture;
        // A disabled behaviour refuses new routines: the returned handle is empty and one warning
        // is logged.
        EXPECT_FALSE(owner.StartRoutine(owner.WaitThenMark(0.1f)));
        EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
    }
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnerEndsCleanly) {
    owner.StartRoutine(owner.StopsOwner());
    rt.Tick(0.1f);
    // This second tick is where "never" would be logged if the routine had survived its owner's
    // deactivation.
    rt.Tick(0.1f);
    EXPECT_EQ(owner.log, (std::vector<std::string>{"after-disable"}));
    EXPECT_EQ(rt.Routines().Count(), 0u);
}

TEST_F(RoutineTest, FailingRoutineIsLoggedAndEnds) {
    LogCapture capture;
    owner.StartRoutine(owner.Throws());
    rt.Tick(0.1f);
    // The exception must not escape from Tick, which would fail the test before this line.
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Routine failed: boom"));
    EXPECT_EQ(rt.Routines().Count(), 0u);
}

TEST_F(RoutineTest, DestroyingOwnerMidWaitFreesTheRoutine) {
    owner.StartRoutine(owner.WaitThenMark(1.0f));
    // The wait lasts 1 s and only 0.1 s passes, so the routine can be gone only because its owner
    // is.
    rt.Destroy(owner.GetObject());
    rt.Tick(0.1f);
    EXPECT_EQ(rt.Routines().Count(), 0u);
}

}  // namespace
}  // namespace kep

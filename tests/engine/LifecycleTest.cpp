/*
 * Checks when a Runtime calls the lifecycle methods of its components, and in what order. Probe
 * appends each call to g_calls; a test usually clears that list after its set-up, acts, and
 * compares the list with the expected sequence. Adding a component to an active object wakes and
 * enables it at once, while Start, the updates and deferred destruction happen inside Tick. The
 * later tests cover the fixed-step accumulator, routines, time scaling and which runtime counts as
 * the current one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Routine.hpp"
#include "engine/Runtime.hpp"

namespace kep {
namespace {

// Shared by every Probe in the file, whichever runtime it belongs to.
std::vector<std::string> g_calls;

// Records every lifecycle call as "<object>.<call>".
class Probe : public Behaviour {
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationQuit() override { Note("OnApplicationQuit"); }

private:
    void Note(const char* what) { g_calls.push_back(Name() + "." + what); }
};

class LifecycleTest : public ::testing::Test {
protected:
    // The fixture's runtime is torn down after the test body, and its probes still note OnDisable
    // and OnDestroy then. Without this clear, the next test would begin with those entries.
    void SetUp() override { g_calls.clear(); }
    Runtime rt;
};

TEST_F(LifecycleTest, WakesEnablesThenStartsBeforeFirstUpdate) {
    SceneObject& a = rt.CreateObject("A");
    a.AddComponent<Probe>();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
    g_calls.clear();
    // A tick of 0.02 is long enough for one fixed step, but the fixed phase comes before the new
    // component has started, so it misses that step. The second tick shows the full order.
    rt.Tick(0.02f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Start", "A.Update", "A.LateUpdate"}))
        << "no FixedUpdate before Start";
    g_calls.clear();
    rt.Tick(0.02f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

// The README's "Engine in a few lines", line by line, holding each of its comments to the truth.
TEST_F(LifecycleTest, ReadmeExampleDoesWhatItsCommentsSay) {
    SceneObject& guard = rt.CreateObject("Guard");
    auto& brain = guard.AddComponent<Probe>();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Guard.Awake", "Guard.OnEnable"})) << "Awake + OnEnable now";
    Ref<Probe> handle(brain);
    g_calls.clear();
    rt.Tick(1.0f / 60.0f);
    ASSERT_FALSE(g_calls.empty());
    EXPECT_EQ(g_calls.front(), "Guard.Start") << "Start before first Update";
    // Destroy only marks the object. The handle keeps working until the next Tick has finished its
    // frame.
    rt.Destroy(guard);
    EXPECT_EQ(handle.Get(), &brain) << "committed at the end of the frame";
    rt.Tick(1.0f / 60.0f);
    EXPECT_FALSE(handle) << "reads empty once destroyed";
}

TEST_F(LifecycleTest, DisabledComponentIsAwakenedButNotEnabledOrStarted) {
    SceneObject& a = rt.CreateObject("A");
    // The object is switched off before the component is added, which postpones even Awake until
    // the object first becomes active.
    a.SetActive(false);
    auto& p = a.AddComponent<Probe>();
    p.SetEnabled(false);
    EXPECT_TRUE(g_calls.empty()) << "inactive object: nothing runs";
    // Activating the object wakes the component although it is disabled. OnEnable and Start also
    // need the component's own switch.
    a.SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Awake"}));
    rt.Tick(0.02f);
    EXPECT_EQ(g_calls.size(), 1u);
    p.SetEnabled(true);
    rt.Tick(0.02f);
    // FixedUpdate is absent from the last tick too, because Start had not run when the fixed phase
    // passed.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivatingParentDisablesWholeSubtreeAndStartWaitsForReenable) {
    SceneObject& root = rt.CreateObject("Root");
    SceneObject& child = rt.CreateObject("Child", &root);
    SceneObject& grandchild = rt.CreateObject("Grand", &child);
    root.AddComponent<Probe>();
    child.AddComponent<Probe>();
    grandchild.AddComponent<Probe>();
    g_calls.clear();

    // Calls go from parent to child. Only the root's own switch changes: Child stays on by itself
    // but is no longer active in the hierarchy.
    root.SetActive(false);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Root.OnDisable", "Child.OnDisable", "Grand.OnDisable"}));
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    g_calls.clear();
    rt.Tick(0.02f);
    EXPECT_TRUE(g_calls.empty()) << "nothing runs, nothing starts while inactive";

    // Child is already inactive through its parent, so switching it off makes no call. It only
    // decides that turning the root on again stops at the root.
    child.SetActive(false);
    root.SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Root.OnEnable"})) << "child still off by its own switch";
    g_calls.clear();
    child.SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Child.OnEnable", "Grand.OnEnable"}));
    g_calls.clear();
    rt.Tick(0.02f);
    // The objects were switched off before their first tick, so Start was still owed. It runs on
    // the first tick in which they are active, and only once.
    EXPECT_EQ(g_calls.front(), "Root.Start");
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "Child.Start"), 1);
}

TEST_F(LifecycleTest, DestroyIsDeferredToEndOfFrameAndTakesChildren) {
    SceneObject& root = rt.CreateObject("Root");
    SceneObject& child = rt.CreateObject("Child", &root);
    auto& probe = child.AddComponent<Probe>();
    root.AddComponent<Probe>();
    Ref<SceneObject> rootRef(root);
    Ref<SceneObject> childRef(child);
    Ref<Probe> probeRef(probe);
    rt.Tick(0.02f);
    g_calls.clear();

    rt.Destroy(root);
    EXPECT_TRUE(rootRef) << "still there until the frame ends";
    rt.Tick(0.02f);
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(probeRef.Get(), nullptr);
    // The frame's calls, then each component disabled and destroyed.
    const std::vector<std::string> tail(g_calls.end() - 4, g_calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Root.OnDisable", "Child.OnDisable", "Root.OnDestroy", "Child.OnDestroy"}));
    EXPECT_EQ(rt.Find("Root"), nullptr);
}

TEST_F(LifecycleTest, HandleOfDestroyedObjectStaysEmptyWhenSlotIsReused) {
    SceneObject& a = rt.CreateObject("A");
    Ref<SceneObject> ref(a);
    // Takes effect at once, without waiting for a Tick, so the storage may already be free when B
    // is created. The old handle must not come to refer to B.
    rt.DestroyImmediate(a);
    SceneObject& b = rt.CreateObject("B");  // likely takes the freed slot
    EXPECT_FALSE(ref);
    EXPECT_TRUE(Ref<SceneObject>(b));
}

TEST_F(LifecycleTest, DestroyingAComponentRunsItsDisableAndDestroy) {
    SceneObject& a = rt.CreateObject("A");
    auto& p = a.AddComponent<Probe>();
    g_calls.clear();
    rt.Destroy(p);
    rt.Tick(0.02f);
    EXPECT_EQ(a.GetComponent<Probe>(), nullptr);
    EXPECT_EQ(g_calls.back(), "A.OnDestroy");
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "A.OnDisable"), g_calls.end());
}

TEST_F(LifecycleTest, DestroyingAComponentTwiceIsSkippedAsForAnObject) {
    SceneObject& a = rt.CreateObject("A");
    auto& p = a.AddComponent<Probe>();
    rt.Tick(0.02f);
    g_calls.clear();
    // The component is marked twice and then its owner twice, so four requests cover the same
    // probe. It must still get one OnDisable and one OnDestroy.
    rt.Destroy(p);
    EXPECT_TRUE(p.IsDestroyPending());
    rt.Destroy(p);
    rt.Destroy(a);
    rt.Destroy(a);
    EXPECT_TRUE(a.IsDestroyPending());
    rt.Tick(0.02f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.FixedUpdate", "A.Update", "A.LateUpdate", "A.OnDisable",
                                                 "A.OnDestroy"}));
}

TEST_F(LifecycleTest, QuitReachesEveryLiveComponentOnce) {
    rt.CreateObject("A").AddComponent<Probe>();
    SceneObject& b = rt.CreateObject("B");
    // A disabled component is still told about quitting, and the second Quit adds nothing.
    b.AddComponent<Probe>().SetEnabled(false);
    g_calls.clear();
    rt.Quit();
    rt.Quit();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.OnApplicationQuit", "B.OnApplicationQuit"}));
}

TEST_F(LifecycleTest, TeardownDisablesAndDestroysEverything) {
    // Held by pointer so that it can be destroyed inside the test; the calls of the fixture's rt
    // come too late to be checked.
    auto local = std::make_unique<Runtime>();
    local->CreateObject("A").AddComponent<Probe>();
    g_calls.clear();
    local.reset();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.OnDisable", "A.OnDestroy"}));
}

// A behaviour that switches itself off in Awake never gets OnEnable.
class SelfDisabling : public Behaviour {
public:
    int enables = 0;
    // This runs inside AddComponent, so the enabled switch has to be read again after Awake before
    // OnEnable is called.
    void Awake() override { SetEnabled(false); }
    void OnEnable() override { ++enables; }
};

TEST_F(LifecycleTest, AwakeMayDisableItself) {
    auto& s = rt.CreateObject("A").AddComponent<SelfDisabling>();
    EXPECT_EQ(s.enables, 0);
    EXPECT_FALSE(s.IsActiveAndEnabled());
}

TEST_F(LifecycleTest, FixedStepsFollowTheAccumulator) {
    SceneObject& a = rt.CreateObject("A");
    a.AddComponent<Probe>();
    // A tick of zero runs Start but adds nothing to the accumulator, so the sums below begin at
    // zero.
    rt.Tick(0.0f);  // start
    g_calls.clear();
    rt.Tick(0.05f);  // 2 fixed steps, 0.01 left over
    rt.Tick(0.01f);  // 0.02 accumulated: 1 step
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "A.FixedUpdate"), 3);
    rt.GetTime().timeScale = 0.0f;
    g_calls.clear();
    rt.Tick(0.1f);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "A.FixedUpdate"), 0) << "paused time takes no steps";
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "A.Update"), 1);
}

TEST_F(LifecycleTest, AStallTakesAtMostTheCapOfFixedStepsAndDropsTheBacklog) {
    rt.CreateObject("A").AddComponent<Probe>();
    rt.Tick(0.0f);  // start
    for (const int cap : {8, 3, 1}) {
        rt.GetTime().maxFixedStepsPerFrame = cap;
        g_calls.clear();
        // One second holds 50 steps of 0.02. With a cap of 8, eight run and the other 42 are
        // dropped.
        rt.Tick(1.0f);  // fifty steps' worth
        EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "A.FixedUpdate"), cap) << "cap " << cap;
        g_calls.clear();
        // If the backlog were kept, this frame would again run up to the cap: 8 or 3 steps instead
        // of 1. With a cap of 1 the two outcomes look the same.
        rt.Tick(0.02f);
        EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "A.FixedUpdate"), 1) << "cap " << cap;
    }
}

// Notes its routine's resumptions among the frame calls.
class RoutineProbe : public Probe {
public:
    void Start() override {
        // The base version is called so that Start is still noted.
        Probe::Start();
        StartRoutine(Loop());
    }

private:
    Routine Loop() {
        for (;;) {
            // The wait comes before the note, so the routine writes nothing until it is resumed
            // for the first time.
            co_await NextFrame();
            g_calls.push_back(Name() + ".Routine");
        }
    }
};

TEST_F(LifecycleTest, AFrameRunsFixedStepsUpdateRoutinesThenLateUpdate) {
    rt.CreateObject("A").AddComponent<RoutineProbe>();
    // This tick holds Start and launches the routine. It is cleared away so that two regular
    // frames can be compared.
    rt.Tick(0.02f);
    g_calls.clear();
    rt.Tick(0.02f);
    rt.Tick(0.02f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.FixedUpdate", "A.Update", "A.Routine", "A.LateUpdate",
                                                 "A.FixedUpdate", "A.Update", "A.Routine", "A.LateUpdate"}));
}

TEST(RuntimeCurrentTest, NamesTheNewestLiveRuntimeWhateverOrderTheyDieIn) {
    // Whatever was current before is remembered, null included, so the test does not depend on its
    // surroundings.
    Runtime* const outer = Runtime::Current();
    auto a = std::make_unique<Runtime>();
    auto b = std::make_unique<Runtime>();
    EXPECT_EQ(Runtime::Current(), b.get());
    Runtime* const bAddress = b.get();
    // The older runtime dies while a newer one lives, which must not disturb the current one.
    // Later b dies before c, so the runtimes do not go in reverse order of creation.
    a.reset();
    EXPECT_EQ(Runtime::Current(), bAddress);
    auto c = std::make_unique<Runtime>();
    b.reset();
    EXPECT_EQ(Runtime::Current(), c.get());
    c.reset();
    EXPECT_EQ(Runtime::Current(), outer) << "not the destroyed a, b or c";
}

TEST_F(LifecycleTest, TimeScalesDeltaButNotUnscaled) {
    rt.GetTime().timeScale = 0.5f;
    rt.Tick(0.1f);
    EXPECT_FLOAT_EQ(rt.GetTime().deltaTime, 0.05f);
    EXPECT_FLOAT_EQ(rt.GetTime().unscaledDeltaTime, 0.1f);
    // The float 0.05f lies about 7e-10 from 0.05, which the tolerance of 1e-9 still covers.
    EXPECT_NEAR(rt.GetTime().time, 0.05, 1e-9);
    EXPECT_NEAR(rt.GetTime().unscaledTime, 0.1, 1e-7);
    EXPECT_EQ(rt.GetTime().frameCount, 1);
}

}  // namespace
}  // namespace kep

/*
 * Exercises the engine runtime through its public calls: loading scenes, finding objects,
 * parent-relative transforms, button states per frame and a callback list. Each scene, lookup and
 * transform test builds its own Runtime, so objects, tags and registered scenes do not carry over.
 * LoadScene only queues a load that the next Tick carries out, while LoadSceneNow acts at once and
 * returns whether the build worked. Counter and Marker are the components that the searches look
 * for.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Hook.hpp"
#include "engine/InputSource.hpp"
#include "engine/Log.hpp"
#include "engine/Runtime.hpp"

namespace kep {
namespace {

class Counter : public Behaviour {
public:
    int awakes = 0, destroys = 0, updates = 0;
    void Awake() override { ++awakes; }
    void Update() override { ++updates; }
    void OnDestroy() override { ++destroys; }
};

class Marker : public Behaviour {};

TEST(SceneManagerTest, LoadHappensAtEndOfFrameAndReplacesTheActiveScene) {
    Runtime rt;
    int built = 0;
    std::vector<std::string> loaded;
    rt.Scenes().RegisterScene("One", "content/scenes/One.json", [&](Scene& s) {
        ++built;
        s.CreateObject("Thing").AddComponent<Counter>();
        return true;
    });
    // Indices follow registration order from 0, so One is 0 and Two is 1; the same number comes
    // back as the active scene's BuildIndex().
    const int two = rt.Scenes().RegisterScene("Two", "", [](Scene& s) {
        s.CreateObject("Other");
        return true;
    });
    EXPECT_EQ(two, 1);
    EXPECT_EQ(rt.Scenes().FindScene(1)->name, "Two");
    rt.Scenes().AddSceneLoadedListener([&](Scene& s) { loaded.push_back(s.Name()); });

    rt.Scenes().LoadScene("One");
    // The load is only queued at this point. The builder runs inside Tick, so code still running
    // in the current frame keeps its objects.
    EXPECT_EQ(built, 0);
    rt.Tick(0.02f);
    EXPECT_EQ(rt.Scenes().ActiveSceneName(), "One");
    EXPECT_EQ(rt.Scenes().ActiveScene().BuildIndex(), 0);
    Counter* counter = rt.FindObjectOfType<Counter>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->awakes, 1) << "objects wake once the scene is built";
    Ref<Counter> ref(counter);

    rt.Scenes().LoadScene("Two");
    rt.Tick(0.02f);
    EXPECT_FALSE(ref) << "the old scene's objects are gone";
    EXPECT_NE(rt.Find("Other"), nullptr);
    EXPECT_EQ(loaded, (std::vector<std::string>{"One", "Two"}));
}

TEST(SceneManagerTest, FailedBuildKeepsTheRunningSceneAndUnknownNamesAreLogged) {
    Runtime rt;
    rt.Scenes().RegisterScene("Good", "", [](Scene& s) {
        s.CreateObject("Keep");
        return true;
    });
    rt.Scenes().RegisterScene("Bad", "", [](Scene& s) {
        // Half is created before the build fails, so the failed load also has to remove it. The
        // search below passes true to include inactive objects, so a leftover that was merely
        // switched off would be found too.
        s.CreateObject("Half").AddComponent<Counter>();
        return false;
    });
    ASSERT_TRUE(rt.Scenes().LoadSceneNow("Good"));
    EXPECT_FALSE(rt.Scenes().LoadSceneNow("Bad"));
    EXPECT_EQ(rt.Scenes().ActiveSceneName(), "Good");
    EXPECT_NE(rt.Find("Keep"), nullptr);
    EXPECT_EQ(rt.FindObjectOfType<Counter>(true), nullptr);

    LogCapture capture;
    rt.Scenes().LoadScene("Nope");
    EXPECT_FALSE(rt.Scenes().HasPendingLoad());
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
}

TEST(SceneManagerTest, PersistentObjectsSurviveLoads) {
    Runtime rt;
    rt.Scenes().RegisterScene("A", "", [](Scene&) { return true; });
    SceneObject& keeper = rt.CreateObject("Keeper");
    rt.CreateObject("Child", &keeper).AddComponent<Counter>();
    // Marking the parent is enough: Child goes along with it, and its Counter sees no OnDestroy.
    rt.DontDestroyOnLoad(keeper);
    rt.Scenes().LoadScene("A");
    rt.Tick(0.02f);
    EXPECT_NE(rt.Find("Keeper/Child"), nullptr);
    EXPECT_EQ(rt.FindObjectOfType<Counter>()->destroys, 0);
}

TEST(LookupTest, FindSearchesActiveObjectsOnlyAndWalksPaths) {
    Runtime rt;
    SceneObject& level = rt.CreateObject("Level");
    SceneObject& guards = rt.CreateObject("Guards", &level);
    SceneObject& g1 = rt.CreateObject("Guard1", &guards);
    EXPECT_EQ(rt.Find("Level/Guards/Guard1"), &g1);
    EXPECT_EQ(rt.Find("Guard1"), &g1);
    EXPECT_EQ(g1.Path(), "Level/Guards/Guard1");
    // Guard1 stays active itself, but an inactive parent hides it from both the name and the path
    // search.
    guards.SetActive(false);
    EXPECT_EQ(rt.Find("Guard1"), nullptr);
    EXPECT_EQ(rt.Find("Level/Guards/Guard1"), nullptr);
    EXPECT_EQ(level.FindChild("Guards/Guard1"), &g1) << "a child search sees inactive children";
}

TEST(LookupTest, TagIndexFollowsRenamesActivationAndDestroy) {
    Runtime rt;
    SceneObject& a = rt.CreateObject("A");
    SceneObject& b = rt.CreateObject("B");
    a.SetTag("Player");
    b.SetTag("Player");
    EXPECT_EQ(rt.FindWithTag("Player"), &a);
    a.SetActive(false);
    EXPECT_EQ(rt.FindWithTag("Player"), &b);
    b.SetTag("Enemy");
    EXPECT_EQ(rt.FindWithTag("Player"), nullptr);
    // A is made active again first, so the empty result after DestroyImmediate comes from the
    // destroy and not from A being inactive.
    a.SetActive(true);
    rt.DestroyImmediate(a);
    EXPECT_EQ(rt.FindWithTag("Player"), nullptr);
    EXPECT_EQ(rt.FindObjectsWithTag("Enemy").size(), 1u);
}

TEST(LookupTest, ComponentSearchesRespectActivationUnlessAsked) {
    Runtime rt;
    SceneObject& root = rt.CreateObject("Root");
    SceneObject& child = rt.CreateObject("Child", &root);
    auto& m = child.AddComponent<Marker>();
    root.AddComponent<Counter>();
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), &m);
    EXPECT_NE(child.GetComponentInParent<Counter>(), nullptr);
    child.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(true), &m);
    EXPECT_EQ(rt.FindObjectOfType<Marker>(), nullptr);
    EXPECT_EQ(rt.FindObjectOfType<Marker>(true), &m);
    // Behaviour is the base of both types, so this finds the Marker on the inactive child and the
    // Counter on the root.
    EXPECT_EQ(rt.FindObjectsOfType<Behaviour>(true).size(), 2u);
}

TEST(TransformTest, WorldAndLocalFollowTheParent) {
    Runtime rt;
    SceneObject& parent = rt.CreateObject("P");
    SceneObject& child = rt.CreateObject("C", &parent);
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetRotation(90);
    child.GetTransform().SetLocalPosition({1, 0, 0});
    // A quarter turn takes the local offset (1, 0) to (0, 1), and adding the parent's (10, 0)
    // gives (10, 1).
    const Vec3 world = child.GetTransform().Position();
    EXPECT_NEAR(world.x, 10, 1e-5);
    EXPECT_NEAR(world.y, 1, 1e-5);
    // The way back: (10, 2) is (0, 2) from the parent, and undoing the quarter turn gives local
    // (2, 0).
    child.GetTransform().SetPosition({10, 2, 0});
    EXPECT_NEAR(child.GetTransform().LocalPosition().x, 2, 1e-5);
    EXPECT_NEAR(child.GetTransform().LocalPosition().y, 0, 1e-5);

    const auto v = child.GetTransform().Version();
    parent.GetTransform().SetPosition({0, 0, 0});
    EXPECT_NE(child.GetTransform().Version(), v) << "moving a parent counts as moving the child";

    // The parent now sits at the origin, still turned by 90, so the child's local (2, 0) is world
    // (0, 2).
    SceneObject& other = rt.CreateObject("O");
    child.SetParent(&other);  // keeps the world position
    EXPECT_NEAR(child.GetTransform().Position().y, 2, 1e-5);
    LogCapture capture;
    other.SetParent(&child);
    EXPECT_EQ(other.Parent(), nullptr) << "cycles are refused";
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
}

TEST(InputSourceTest, ButtonStatesLastOneFrame) {
    InputSource in;
    struct Step {
        const char* action;  // "press", "release", "tap" or "" before the frame's update
        ButtonState expected;
    };
    // A tap is a press and a release before the same update. It must not get lost: frame 5 reads
    // Down, and the release shows as Up in frame 6 without more input.
    const Step steps[] = {
        {"", ButtonState::Off},      {"press", ButtonState::Down}, {"", ButtonState::Pressed},
        {"release", ButtonState::Up}, {"", ButtonState::Off},       {"tap", ButtonState::Down},
        {"", ButtonState::Up},       {"", ButtonState::Off},
    };
    int frame = 0;
    for (const Step& s : steps) {
        const std::string a = s.action;
        if (a == "press") in.SetButton("Interact", true);
        if (a == "release") in.SetButton("Interact", false);
        if (a == "tap") {
            in.SetButton("Interact", true);
            in.SetButton("Interact", false);
        }
        in.Update();
        EXPECT_EQ(in.GetButtonState("Interact"), s.expected) << "frame " << frame;
        ++frame;
    }
    in.SetAxis("Horizontal", -1.0f);
    EXPECT_EQ(in.GetAxis("Horizontal"), -1.0f);
    EXPECT_EQ(in.GetAxis("Vertical"), 0.0f);
}

TEST(HookTest, RunsInOrderAndSurvivesSelfClearing) {
    Hook hook;
    std::vector<int> order;
    hook.Add([&] { order.push_back(1); });
    // This callback empties the list while it is running and then still uses its captures, so
    // Invoke has to keep it alive. The new entry lands at index 0, behind the current position,
    // and waits for the next Invoke.
    hook.Add([&] {
        order.push_back(2);
        hook.Clear();
        hook.Add([&] { order.push_back(99); });
    });
    hook.Add([&] { order.push_back(3); });
    hook.Invoke();
    EXPECT_EQ(order, (std::vector<int>{1, 2})) << "entries past the cleared end are not run";
    order.clear();
    hook.Invoke();
    EXPECT_EQ(order, (std::vector<int>{99}));
}

}  // namespace
}  // namespace kep

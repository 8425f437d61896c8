// The runtime calls FixedUpdate / Update / LateUpdate only on behaviours whose class overrides them;
// the others are left out of its loops without changing what runs, or in which order.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"

namespace kep {
namespace {

// Shared log of "object.hook" entries in call order. It outlives each test, so a test clears it
// before the ticks it checks.
std::vector<std::string> g_calls;

void Note(const Component& c, const char* what) { g_calls.push_back(c.Name() + "." + what); }

// Overrides all three frame hooks and notes its life-cycle calls as well, so the log shows where
// these fall within a frame.
class Probe : public Behaviour {
public:
    void OnEnable() override { Note(*this, "OnEnable"); }
    void Start() override { Note(*this, "Start"); }
    void FixedUpdate() override { Note(*this, "FixedUpdate"); }
    void Update() override { Note(*this, "Update"); }
    void LateUpdate() override { Note(*this, "LateUpdate"); }
    void OnDisable() override { Note(*this, "OnDisable"); }
    void OnDestroy() override { Note(*this, "OnDestroy"); }
};

// No frame hooks at all.
class Silent : public Behaviour {
public:
    void Start() override { Note(*this, "Start"); }
};

class LateOnly : public Behaviour {
public:
    void LateUpdate() override { Note(*this, "LateUpdate"); }
};

// Update overridden only here, LateUpdate inherited from its base.
class UpdateInSubclass : public LateOnly {
public:
    void Update() override { Note(*this, "Update"); }
};

// A base that overrides nothing, and a subclass that overrides FixedUpdate and a contact.
class Intermediate : public Behaviour {};
class FixedInSubclass : public Intermediate {
public:
    void FixedUpdate() override { Note(*this, "FixedUpdate"); }
    // Notes nothing; it is there to set the one contact bit that the mask test expects.
    void OnTriggerStay2D(Collider2D&) override {}
};

// Runs a step of the test from its Update.
class Driver : public Behaviour {
public:
    std::function<void()> step;
    void Update() override {
        // Noted before the step runs, so "D.Update" comes ahead of whatever the step causes.
        Note(*this, "Update");
        if (step) step();
    }
};

// The enum values are bit positions, so each mask is a single bit and a class's expected hooks are
// joined with |.
constexpr std::uint8_t kFixed = 1U << Behaviour::kFixedUpdate;
constexpr std::uint8_t kUpdate = 1U << Behaviour::kUpdate;
constexpr std::uint8_t kLate = 1U << Behaviour::kLateUpdate;

TEST(FrameHookTest, MasksFollowWhatEachClassOverrides) {
    Runtime rt;
    SceneObject& o = rt.CreateObject("O");
    struct Case {
        Behaviour* behaviour;
        std::uint8_t hooks;
        std::uint8_t contacts;
    };
    const Case cases[] = {
        {&o.AddComponent<Probe>(), kFixed | kUpdate | kLate, 0},
        {&o.AddComponent<Silent>(), 0, 0},
        {&o.AddComponent<LateOnly>(), kLate, 0},
        {&o.AddComponent<UpdateInSubclass>(), kUpdate | kLate, 0},
        {&o.AddComponent<Intermediate>(), 0, 0},
        {&o.AddComponent<FixedInSubclass>(), kFixed, 1U << Behaviour::kTriggerStay},
        // Built without MakeComponent: its class is unknown, so everything is called.
        {static_cast<Behaviour*>(&o.AttachComponent(std::make_unique<Silent>())), Behaviour::kAllHooks,
         Behaviour::kAllContactHooks},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].behaviour->HookMask(), cases[i].hooks) << "case " << i;
        EXPECT_EQ(cases[i].behaviour->ContactMask(), cases[i].contacts) << "case " << i;
    }
}

// The first tick has no FixedUpdate entries because new behaviours start after that frame's fixed
// step; D and E get theirs in the second tick. Within each pass the order is that of creation,
// with classes that lack the hook simply missing.
TEST(FrameHookTest, OverridesInSubclassesAreCalledInEnableOrder) {
    Runtime rt;
    rt.CreateObject("A").AddComponent<UpdateInSubclass>();
    rt.CreateObject("B").AddComponent<Silent>();
    rt.CreateObject("C").AddComponent<LateOnly>();
    rt.CreateObject("D").AddComponent<FixedInSubclass>();
    rt.CreateObject("E").AttachComponent(std::make_unique<Probe>());
    g_calls.clear();
    rt.Tick(0.02f);
    rt.Tick(0.02f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"B.Start", "E.Start", "A.Update", "E.Update", "A.LateUpdate",
                                                 "C.LateUpdate", "E.LateUpdate", "D.FixedUpdate",
                                                 "E.FixedUpdate", "A.Update", "E.Update", "A.LateUpdate",
                                                 "C.LateUpdate", "E.LateUpdate"}));
    // Silent counts too, although none of its hooks run in the frame loops.
    EXPECT_EQ(rt.LiveBehaviourCount(), 5u);
}

TEST(FrameHookTest, EnableDisableDestroyAndCreationDuringAFrame) {
    Runtime rt;
    Driver& driver = rt.CreateObject("D").AddComponent<Driver>();
    SceneObject& x = rt.CreateObject("X");
    Probe& probe = x.AddComponent<Probe>();
    Silent& silent = rt.CreateObject("S").AddComponent<Silent>();
    // Runs one tick with `step` called from the driver's Update and returns a copy of that tick's
    // log. The driver is created first, so its step runs before X's Update in the same pass.
    auto frame = [&](std::function<void()> step) {
        driver.step = std::move(step);
        g_calls.clear();
        rt.Tick(0.02f);
        return g_calls;
    };
    using Calls = std::vector<std::string>;

    EXPECT_EQ(frame(nullptr), (Calls{"X.Start", "S.Start", "D.Update", "X.Update", "X.LateUpdate"}));
    // Disabling acts at once: the fixed step has already run, but X loses both its Update and its
    // LateUpdate in this frame.
    EXPECT_EQ(frame([&] { probe.SetEnabled(false); }), (Calls{"X.FixedUpdate", "D.Update", "X.OnDisable"}));
    // Enabled again in Update: past this Update pass, in time for LateUpdate. A new object starts
    // next frame, after that frame's fixed step.
    EXPECT_EQ(frame([&] {
                  // X was still disabled during this frame's fixed step, so it has no FixedUpdate
                  // entry. Enabling it again does not repeat Start.
                  probe.SetEnabled(true);
                  rt.CreateObject("Y").AddComponent<Probe>();
                  silent.SetEnabled(false);
              }),
              (Calls{"D.Update", "X.OnEnable", "Y.OnEnable", "X.LateUpdate"}));
    // The driver and the probes on X and Y; the disabled Silent is not counted.
    EXPECT_EQ(rt.LiveBehaviourCount(), 3u);
    EXPECT_EQ(frame([&] {
                  // Destruction waits for the end of the frame: X still gets Update and
                  // LateUpdate, then OnDisable and OnDestroy. S goes as well, but Silent notes
                  // neither of those two.
                  rt.Destroy(x);
                  silent.SetEnabled(true);
                  rt.Destroy(silent.GetObject());
              }),
              (Calls{"X.FixedUpdate", "Y.Start", "D.Update", "X.Update", "Y.Update", "X.LateUpdate",
                     "Y.LateUpdate", "X.OnDisable", "X.OnDestroy"}));
    EXPECT_EQ(rt.LiveBehaviourCount(), 2u);
    EXPECT_EQ(frame(nullptr), (Calls{"Y.FixedUpdate", "D.Update", "Y.Update", "Y.LateUpdate"}));
}

// Notes the hooks it is warmed up for; overrides Update only.
class Warmer : public Behaviour {
public:
    // Mutable because WarmUp is const.
    mutable std::vector<FrameHook> warmed;
    void Update() override { Note(*this, "Update"); }
    void WarmUp(FrameHook hook) const override { warmed.push_back(hook); }
};

TEST(FrameHookTest, WarmUpIsAskedOnlyForTheHooksAClassRunsAndChangesNothing) {
    Runtime rt;
    std::vector<Warmer*> warmers;
    std::vector<std::string> expected;
    for (int i = 0; i < 12; ++i) {
        warmers.push_back(&rt.CreateObject("W" + std::to_string(i)).AddComponent<Warmer>());
        expected.push_back("W" + std::to_string(i) + ".Update");
    }
    rt.CreateObject("P").AddComponent<Probe>();  // does not warm up: never asked
    // Gets the Start calls out of the way, so that the log cleared next holds an ordinary frame.
    rt.Tick(0.02f);
    g_calls.clear();
    rt.Tick(0.02f);
    // P was created after the warmers, so its Update comes last.
    expected.push_back("P.Update");
    // Drops P's FixedUpdate and LateUpdate entries. The dot in ".Update" matters: "P.LateUpdate"
    // contains "Update" but not ".Update".
    std::erase_if(g_calls, [](const std::string& c) { return c.find(".Update") == std::string::npos; });
    EXPECT_EQ(g_calls, expected);
    std::size_t warmed = 0;
    for (const Warmer* w : warmers) {
        for (Behaviour::FrameHook hook : w->warmed) EXPECT_EQ(hook, Behaviour::kUpdate);
        // Counts warmers asked at least once. The check below needs only one of the twelve, so it
        // does not depend on how many the runtime chooses to warm up.
        warmed += w->warmed.empty() ? 0 : 1;
    }
    EXPECT_GT(warmed, 0u);
}

}  // namespace
}  // namespace kep

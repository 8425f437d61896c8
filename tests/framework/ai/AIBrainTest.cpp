// The AI brain: states, transitions and labels from scene data; initialisation, entry and exit
// exactly once each; frequencies; reset; the active switch; bad labels; transition chains.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/FrameworkTypes.hpp"
#include "framework/ai/AIAction.hpp"
#include "framework/ai/AIBrain.hpp"
#include "framework/ai/AIDecision.hpp"
#include "framework/ai/ConeOfVision2D.hpp"
#include "framework/ai/PatrolPath.hpp"
#include "framework/character/Character.hpp"

namespace kep {
namespace {

using Lines = std::vector<std::string>;

// Every call the brain makes, in order: "enter patrol", "decide seen", ...
Lines journal;

// Each override writes its name and Label to the journal, so a test can compare a whole frame of
// brain calls, order included, with a literal list.
class TestAIAction : public AIAction {
  public:
    // Asks the brain for this state from its entry (empty: nothing).
    std::string GoToOnEnter;

    void Initialization() override { journal.push_back("init " + Label); }
    // The base handler runs first because the tests also read ActionInProgress, which this class
    // does not set itself. The journal line is written before the brain is asked to move on, so
    // "enter" comes ahead of whatever that request causes.
    void OnEnterState() override {
        AIAction::OnEnterState();
        journal.push_back("enter " + Label);
        if (!GoToOnEnter.empty()) _brain->TransitionToState(GoToOnEnter);
    }
    void OnExitState() override {
        AIAction::OnExitState();
        journal.push_back("exit " + Label);
    }
    void PerformAction() override { journal.push_back("perform " + Label); }

    static void Reflect(TypeBuilder<TestAIAction>& t) {
        t.Base<AIAction>();
        t.Field("GoToOnEnter", &TestAIAction::GoToOnEnter);
    }
};

// A decision whose result is a plain field: a test changes Answer between frames and then sees
// from the journal when the brain next asks for it.
class TestAIDecision : public AIDecision {
  public:
    bool Answer = false;

    void Initialization() override { journal.push_back("init " + Label); }
    void OnEnterState() override {
        AIDecision::OnEnterState();
        journal.push_back("enter " + Label);
    }
    void OnExitState() override {
        AIDecision::OnExitState();
        journal.push_back("exit " + Label);
    }
    // Logs each call, not just changes of answer, so a decision asked twice in one check leaves
    // two lines.
    bool Decide() override {
        journal.push_back("decide " + Label);
        return Answer;
    }

    static void Reflect(TypeBuilder<TestAIDecision>& t) {
        t.Base<AIDecision>();
        t.Field("Answer", &TestAIDecision::Answer);
    }
};

// The chase action is listed twice and the decision serves both states: each is still called once.
constexpr const char* kLevel = R"({
  "objects": [
    { "name": "Guard",
      "components": [ { "type": "Character", "CharacterType": "AI", "CharacterBrain": "Guard/Brain" } ],
      "children": [
        { "name": "Brain", "components": [
          { "type": "AIBrain", "DecisionFrequency": 1,
            "States": [
              { "StateName": "Patrol", "Actions": ["patrol"],
                "Transitions": [ { "Decision": "seen", "TrueState": "Chase" } ] },
              { "StateName": "Chase", "Actions": ["chase", "chase"],
                "Transitions": [ { "Decision": "seen", "FalseState": "Patrol" } ] } ] },
          { "type": "TestAIAction", "Label": "patrol" },
          { "type": "TestAIAction", "Label": "chase" },
          { "type": "TestAIDecision", "Label": "seen" },
          { "type": "ConeOfVision2D", "VisionRadius": 7, "VisionAngle": 60, "TargetMask": ["Player"],
            "ScanFrequencyInSeconds": 0.5 },
          { "type": "PatrolPath", "CycleOption": "BackAndForth", "MinDistanceToGoal": 0.25,
            "PathElements": [ { "PathElementPosition": [0, 0] },
                              { "PathElementPosition": [4, 0], "Delay": 2 } ] } ] } ] }
  ]
})";

// Gives the tests two ways to get a brain: LoadLevel goes through the scene file and the type
// registry, MakeBrain builds the object in code. In both cases the brain starts on the first
// Frame(), so fields set before that call are in place for its initialisation.
class AIBrainTest : public ::testing::Test {
  protected:
    // A quarter second is exact in binary floating point, so four frames add up to exactly 1.0 and
    // a period ends on a predictable frame.
    static constexpr float kDt = 0.25f;

    // The two test types must be registered before LoadLevel, because the level names them as
    // component types. The journal is a global that outlives a fixture, so it is emptied here.
    AIBrainTest() {
        RegisterEngineTypes(TypeRegistry::Global());
        RegisterFrameworkTypes(TypeRegistry::Global());
        TypeRegistry::Global().Register<TestAIAction>("TestAIAction");
        TypeRegistry::Global().Register<TestAIDecision>("TestAIDecision");
        journal.clear();
    }
    // _dir stays empty unless LoadLevel ran, so tests that use MakeBrain touch no files. The
    // error_code overload keeps a failed removal from throwing out of a destructor.
    ~AIBrainTest() override {
        if (!_dir.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(_dir, ignored);
        }
    }

    // Loads the level above; the brain has not started yet.
    AIBrain& LoadLevel() {
        // The process id separates test processes running side by side, and the fixture's address
        // separates fixtures alive at once within a process.
        _dir =
            std::filesystem::temp_directory_path() / ("kep-ai-brain-" + std::to_string(::getpid()) + "-" +
                                                      std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(_dir / "scenes");
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before the loader opens it.
        std::ofstream(_dir / "scenes/Level.json") << kLevel;
        RegisterContentScenes(rt.Scenes(), _dir);
        EXPECT_TRUE(rt.Scenes().LoadSceneNow("Level"));
        SceneObject* brainObject = rt.Find("Guard/Brain");
        EXPECT_NE(brainObject, nullptr);
        return *brainObject->GetComponent<AIBrain>();
    }

    // A brain on a new object, with one TestAIAction / TestAIDecision per label.
    AIBrain& MakeBrain(std::vector<AIState> states, const Lines& actions, const Lines& decisions) {
        // The object's name is part of the error texts expected further down, so renaming it means
        // changing those too.
        SceneObject& o = rt.CreateObject("Brainy");
        auto& brain = o.AddComponent<AIBrain>();
        brain.States = std::move(states);
        // Components are added in list order, actions before decisions, and the "init" lines the
        // tests expect follow the same order.
        for (const std::string& label : actions) o.AddComponent<TestAIAction>().Label = label;
        for (const std::string& label : decisions) o.AddComponent<TestAIDecision>().Label = label;
        return brain;
    }

    // Returns the first component of type T with that label. A missing one throws, which fails the
    // test with the label in the message, as there is no object to return a reference to.
    template <class T>
    static T& Labelled(AIBrain& brain, const std::string& label) {
        for (T* c : brain.GetObject().GetComponents<T>())
            if (c->Label == label) return *c;
        throw std::runtime_error("no component labelled " + label);
    }

    // Ticks one frame and returns what the brain did in it.
    Lines Frame() {
        // Clearing first limits the result to this tick; lines left by direct calls such as
        // TransitionToState are dropped. Tests that care about those read the journal before
        // calling Frame().
        journal.clear();
        rt.Tick(kDt);
        return journal;
    }

    Runtime rt;

  private:
    std::filesystem::path _dir;
};

// With DecisionFrequency 1 and frames of 0.25 s, the decision is asked on frames 1, 5, 9 and 13.
// Frame 5 moves the brain to Chase, frame 9 keeps it there and frame 13 brings it back.
TEST_F(AIBrainTest, SwitchesOnItsDecisionAtTheDecisionFrequencyEnteringAndExitingOnce) {
    AIBrain& brain = LoadLevel();
    auto& seen = Labelled<TestAIDecision>(brain, "seen");
    auto& patrol = Labelled<TestAIAction>(brain, "patrol");
    auto& chase = Labelled<TestAIAction>(brain, "chase");
    std::vector<std::string> changes;
    // Added before the first tick, so the entry into the first state is heard as well. It arrives
    // with an empty "from", hence "->Patrol" at the head of the list.
    brain.AddStateChangeListener(
        [&](const std::string& from, const std::string& to) { changes.push_back(from + "->" + to); });

    // One frame holds the whole start: every component is initialised, the first state is entered,
    // then its action performs and its decision is asked. "init chase" appears although Chase is
    // not current, so initialisation is not tied to entering a state.
    EXPECT_EQ(Frame(), (Lines{"init patrol", "init chase", "init seen", "enter patrol", "enter seen",
                              "perform patrol", "decide seen"}));
    EXPECT_EQ(brain.CurrentStateName(), "Patrol");
    EXPECT_TRUE(patrol.ActionInProgress);
    EXPECT_FALSE(chase.ActionInProgress);
    EXPECT_TRUE(seen.DecisionInProgress);

    // The decision turns true at once, but is only asked again a second after it last was.
    seen.Answer = true;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Frame(), (Lines{"perform patrol"})) << "frame " << i + 2;
    // The old state's action performs before the decision is asked, and the new state's action
    // waits for the next frame. "seen" serves both states, yet it is still exited and entered
    // again on the change.
    EXPECT_EQ(Frame(), (Lines{"perform patrol", "decide seen", "exit patrol", "exit seen", "enter chase",
                              "enter seen"}));
    EXPECT_EQ(brain.CurrentStateName(), "Chase");
    // The change came at the end of the tick, so no time has been counted in Chase yet; the next
    // frame adds one kDt.
    EXPECT_FLOAT_EQ(brain.TimeInThisState(), 0.0f);
    EXPECT_FALSE(patrol.ActionInProgress);
    EXPECT_TRUE(chase.ActionInProgress);

    // No "decide seen" here: a transition does not restart the decision timer, unlike ResetBrain.
    // The next check falls on frame 9, a second after the one on frame 5.
    EXPECT_EQ(Frame(), (Lines{"perform chase"})) << "the action listed twice performs once";
    EXPECT_FLOAT_EQ(brain.TimeInThisState(), kDt);
    EXPECT_EQ(Frame(), (Lines{"perform chase"}));
    EXPECT_EQ(Frame(), (Lines{"perform chase"}));
    // True keeps it in Chase (no TrueState); false brings it back.
    EXPECT_EQ(Frame(), (Lines{"perform chase", "decide seen"}));
    seen.Answer = false;
    // Frames 10 to 12 fall between two checks, so the false answer has no effect until frame 13.
    for (int i = 0; i < 3; ++i) (void)Frame();
    EXPECT_EQ(Frame(), (Lines{"perform chase", "decide seen", "exit chase", "exit seen", "enter patrol",
                              "enter seen"}));
    EXPECT_EQ(changes, (Lines{"->Patrol", "Patrol->Chase", "Chase->Patrol"}));

    // The rest of the enemy came from the same data.
    auto* character = rt.Find("Guard")->GetComponent<Character>();
    // The level gives the brain as the path "Guard/Brain"; by now it has been resolved to the
    // component itself, and the brain knows its character in return.
    EXPECT_EQ(character->CharacterBrain.Get(), &brain);
    EXPECT_EQ(brain.Owner(), character);
    auto* cone = brain.GetComponent<ConeOfVision2D>();
    ASSERT_NE(cone, nullptr);
    EXPECT_FLOAT_EQ(cone->VisionRadius, 7.0f);
    EXPECT_EQ(cone->TargetMask, LayerMask::FromNames({"Player"}));
    auto* path = brain.GetComponent<PatrolPath>();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->CycleOption, PatrolPath::CycleOptions::BackAndForth);
    // Must stop the test on a mismatch, since the next line indexes the second element.
    ASSERT_EQ(path->PointCount(), 2);
    EXPECT_FLOAT_EQ(path->PathElements[1].Delay, 2.0f);
}

// A transition whose answer names the current state ("false -> stay here", or "true -> stay here")
// is passed over, and the transitions after it are still asked in that same check.
TEST_F(AIBrainTest, ATransitionToTheCurrentStateIsSkippedAndTheLaterOnesAreStillChecked) {
    // The fields of AITransition are decision, state on true, state on false. In the first case
    // "stay" answers false and names Patrol in the false slot; in the second it answers true and
    // names Patrol in the true slot.
    struct Case {
        bool stayAnswer;
        AITransition stay;
    };
    for (const Case& c : {Case{false, {"stay", "Chase", "Patrol"}}, Case{true, {"stay", "Patrol", ""}}}) {
        journal.clear();
        SceneObject* old = rt.Find("Brainy");
        // Both rounds use the same object name in one runtime. The first brain has to be gone
        // before the second round ticks, or it could add its own lines to the journal.
        if (old) rt.DestroyImmediate(*old);
        AIBrain& brain = MakeBrain({{"Patrol", {}, {c.stay, {"alarm", "Alarm", ""}}}, {"Chase", {}, {}}, {"Alarm", {}, {}}},
                                   {}, {"stay", "alarm"});
        Labelled<TestAIDecision>(brain, "stay").Answer = c.stayAnswer;
        Labelled<TestAIDecision>(brain, "alarm").Answer = true;
        // None of the states has actions, so there are no "perform" lines, and Alarm has no
        // transitions, so nothing is entered after the two exits.
        EXPECT_EQ(Frame(), (Lines{"init stay", "init alarm", "enter stay", "enter alarm", "decide stay",
                                  "decide alarm", "exit stay", "exit alarm"}))
            << "stay answers " << c.stayAnswer;
        EXPECT_EQ(brain.CurrentStateName(), "Alarm");
    }
}

// Transitions and resets are called here outside a tick and take effect before the call returns,
// which is why the journal can be read straight after them.
TEST_F(AIBrainTest, ResetBrainLeavesTheCurrentStateAndEntersTheFirstWithoutInitialisingAgain) {
    AIBrain& brain = LoadLevel();
    (void)Frame();
    brain.TransitionToState("Chase");
    ASSERT_EQ(brain.CurrentStateName(), "Chase");

    journal.clear();
    brain.ResetBrain();
    EXPECT_EQ(journal, (Lines{"exit chase", "exit seen", "enter patrol", "enter seen"}));
    EXPECT_EQ(brain.CurrentStateName(), "Patrol");
    // The timers restart: the next frame both performs and decides.
    EXPECT_EQ(Frame(), (Lines{"perform patrol", "decide seen"}));

    journal.clear();
    brain.ResetBrain();
    EXPECT_EQ(journal, (Lines{"exit patrol", "exit seen", "enter patrol", "enter seen"}))
        << "reset re-enters the first state even when it is current";
    journal.clear();
    brain.TransitionToState("Patrol");
    EXPECT_TRUE(journal.empty()) << "a transition to the current state does nothing";

    // Moves away from the first state, so that the reset on enabling shows up as a change from
    // Chase to Patrol.
    brain.TransitionToState("Chase");
    brain.ResetBrainOnEnable = true;
    journal.clear();
    brain.SetEnabled(false);
    brain.SetEnabled(true);
    // The journal spans both calls: switching off and on again gives one exit and one entry in
    // total, not a pair for each call.
    EXPECT_EQ(journal, (Lines{"exit chase", "exit seen", "enter patrol", "enter seen"}));
}

TEST_F(AIBrainTest, BrainActiveOffStopsActionsDecisionsAndTransitions) {
    AIBrain& brain = LoadLevel();
    (void)Frame();
    brain.BrainActive = false;
    Labelled<TestAIDecision>(brain, "seen").Answer = true;
    // Eight frames are two seconds, twice the decision period, so a brain that was merely waiting
    // for its timer would have shown up here.
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(brain.CurrentStateName(), "Patrol");

    brain.SetBrainActive(true);
    // The first frame after switching on both performs and decides; the brain does not wait out
    // another full period.
    EXPECT_EQ(Frame(), (Lines{"perform patrol", "decide seen", "exit patrol", "exit seen", "enter chase",
                              "enter seen"}));
}

struct FrequencyCase {
    // Both frequencies are periods in seconds, not rates: a larger number means fewer calls, and
    // zero means every frame.
    float actionsFrequency;
    float decisionFrequency;
    int performs;  // in 8 frames of 0.25 s
    int decides;
};

class AIBrainFrequencyTest : public AIBrainTest, public ::testing::WithParamInterface<FrequencyCase> {};

TEST_P(AIBrainFrequencyTest, PerformsAndDecidesOnTheFirstFrameThenOncePerPeriod) {
    const FrequencyCase c = GetParam();
    // The transition names no state for either answer, so the decision is asked but the brain
    // stays in Idle, and all eight frames count for the same state.
    AIBrain& brain = MakeBrain({{"Idle", {"idle"}, {{"never", "", ""}}}}, {"idle"}, {"never"});
    brain.ActionsFrequency = c.actionsFrequency;
    brain.DecisionFrequency = c.decisionFrequency;
    int performs = 0;
    int decides = 0;
    for (int i = 0; i < 8; ++i) {
        for (const std::string& line : Frame()) {
            // The comparison adds 1 or 0, so a second call within one frame would be counted too.
            performs += line == "perform idle";
            decides += line == "decide never";
        }
    }
    EXPECT_EQ(performs, c.performs);
    EXPECT_EQ(decides, c.decides);
}

// A period shorter than a frame is not caught up: 0.1 s would fit twenty times into the two
// seconds, yet eight calls are expected, one a frame.
INSTANTIATE_TEST_SUITE_P(Frequencies, AIBrainFrequencyTest,
                         ::testing::Values(FrequencyCase{0.0f, 0.0f, 8, 8},      // every frame
                                           FrequencyCase{0.5f, 1.0f, 4, 2},      // frames 1,3,5,7 / 1,5
                                           FrequencyCase{0.1f, 0.25f, 8, 8},     // shorter than a frame
                                           FrequencyCase{0.75f, 10.0f, 3, 1}));  // frames 1,4,7 / 1

TEST_F(AIBrainTest, UnknownLabelsAndStatesAreReportedOnceAndTheRestOfTheStateWorks) {
    // Must exist before the first frame, since the faulty labels are already reported while that
    // frame runs.
    LogCapture log;
    AIBrain& brain = MakeBrain({{"Guard",
                                 {"ghost", "watch"},
                                 {{"nobody", "Rest", ""}, {"bored", "Nowhere", ""}, {"bored", "Rest", ""}}},
                                {"Rest", {}, {}}},
                               {"watch"}, {"bored"});
    Labelled<TestAIDecision>(brain, "bored").Answer = true;
    // The first transition has no decision to ask and is passed over; the second answers true but
    // leads to an unknown state; the third reaches Rest. "bored" is asked once per transition,
    // hence twice, but it is entered and exited once.
    EXPECT_EQ(Frame(), (Lines{"init watch", "init bored", "enter watch", "enter bored", "perform watch",
                              "decide bored", "decide bored", "exit watch", "exit bored"}))
        << "the transition to an unknown state is passed over for the next one";
    EXPECT_EQ(brain.CurrentStateName(), "Rest");
    // Sends the brain through Guard again, so all three faults of that state occur a second time.
    // The expected list still holds one message for each.
    brain.ResetBrain();
    for (int i = 0; i < 5; ++i) (void)Frame();
    // Called twice to show that a failed direct request is also reported once. It has a message of
    // its own, apart from the one for Guard's transition to the same name.
    brain.TransitionToState("Nowhere");
    brain.TransitionToState("Nowhere");
    EXPECT_EQ(brain.CurrentStateName(), "Rest");

    // The comparison includes order: the missing labels come first, then the bad transition, then
    // the direct request.
    const Lines expected = {
        "AIBrain Brainy: state \"Guard\" lists the action \"ghost\", but no AIAction on the object has that "
        "label",
        "AIBrain Brainy: state \"Guard\" has a transition on the decision \"nobody\", but no AIDecision on "
        "the "
        "object has that label",
        "AIBrain Brainy: state \"Guard\" has a transition to \"Nowhere\", but there is no state of that name",
        "AIBrain Brainy: no state named \"Nowhere\""};
    Lines errors;
    for (const LogEntry& e : log.Entries())
        if (e.level == LogLevel::Error) errors.push_back(e.text);
    EXPECT_EQ(errors, expected);
}

// An entry handler that calls TransitionToState does not nest: the request waits until the current
// entry is finished, so the journal shows whole entries and exits one after another.
TEST_F(AIBrainTest, TransitionsAskedDuringAnEntryRunAfterItAndALoopIsCutOff) {
    AIBrain& brain = MakeBrain({{"Alert", {"alert"}, {}}, {"Hunt", {"hunt"}, {}}, {"Calm", {"calm"}, {}}},
                               {"alert", "hunt", "calm"}, {});
    Labelled<TestAIAction>(brain, "alert").GoToOnEnter = "Hunt";
    Labelled<TestAIAction>(brain, "hunt").GoToOnEnter = "Calm";
    Lines changes;
    brain.AddStateChangeListener(
        [&](const std::string& from, const std::string& to) { changes.push_back(from + "->" + to); });
    // Only Calm performs, because the chain has run out before the actions get their turn. The
    // listener still hears of each step, as the next check shows.
    EXPECT_EQ(Frame(), (Lines{"init alert", "init hunt", "init calm", "enter alert", "exit alert",
                              "enter hunt", "exit hunt", "enter calm", "perform calm"}));
    EXPECT_EQ(changes, (Lines{"->Alert", "Alert->Hunt", "Hunt->Calm"}));

    // Two states that send the brain to each other on entry: stopped, not a stack overflow.
    LogCapture log;
    // Hunt still leads to Calm, so this closes the loop Hunt, Calm, Hunt and so on.
    Labelled<TestAIAction>(brain, "calm").GoToOnEnter = "Hunt";
    brain.TransitionToState("Hunt");
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // Which of the two it stops in depends on how many steps the brain allows, so the test accepts
    // either.
    EXPECT_TRUE(brain.CurrentStateName() == "Hunt" || brain.CurrentStateName() == "Calm");
}

// The first state is current and its action performs, but no "enter" line appears and
// ActionInProgress stays false. Actions that prepare themselves in OnEnterState cannot rely on it
// with this setting.
TEST_F(AIBrainTest, WithoutResetOnStartTheFirstStateIsCurrentButNotEntered) {
    AIBrain& brain = MakeBrain({{"Idle", {"idle"}, {}}}, {"idle"}, {});
    brain.ResetBrainOnStart = false;
    EXPECT_EQ(Frame(), (Lines{"init idle", "perform idle"}));
    EXPECT_EQ(brain.CurrentStateName(), "Idle");
    EXPECT_FALSE(Labelled<TestAIAction>(brain, "idle").ActionInProgress);
}

}  // namespace
}  // namespace kep

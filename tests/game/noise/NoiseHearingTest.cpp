// A noise reaches an enemy when its collider lies in the noise circle (the manager's query on
// enemyLayer), its brain lies within its hearing radius and the noise is at least as loud as its
// threshold; the two decisions latch only while their state is the brain's current state.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Log.hpp"
#include "framework/ai/AIBrain.hpp"
#include "game/noise/AIDecisionOnNoiseConfirmed.hpp"
#include "game/noise/AIDecisionOnNoiseDetected.hpp"
#include "game/noise/AINoiseBrain.hpp"
#include "game/noise/NoiseEmitter.hpp"
#include "game/noise/NoiseManager.hpp"
#include "game/noise/NoiseTestSupport.hpp"

namespace kep {
namespace {

// One enemy of the hearing scene with the answer expected of it. The position is the object's own,
// so it places both the collider's centre and the brain: at -5.4 the collider reaches in to 4.9,
// inside the circle of 5, while the distance to the brain stays 5.4.
struct EnemyCase {
    const char* name;
    float x, y;
    const char* layer;
    float hearingRadius;
    float threshold;
    bool hears;
};

// The emitter sits at the origin with radius 5 and loudness 1; colliders have radius 0.5.
const EnemyCase kEnemies[] = {
    {"Near", 3, 0, "Enemies", 10, 0.5f, true},
    {"ColliderOutsideCircle", 6, 0, "Enemies", 10, 0.5f, false},  // reaches 5.5 at the nearest
    {"ColliderGrazesCircle", -5.4f, 0, "Enemies", 10, 0.5f, true},
    {"BrainBeyondHearing", 0, -5.4f, "Enemies", 5, 0.5f, false},  // in the circle, out of earshot
    {"ExactlyAtRadiusAndThreshold", 0, 4, "Enemies", 4, 1.0f, true},
    {"TooQuiet", 2, 2, "Enemies", 10, 1.5f, false},
    {"NotOnEnemyLayer", -1, 2, "Default", 10, 0.5f, false},
};

// Puts collider, ears, both decisions and brain on one object. The Transitions refer to the
// decisions by their Label, so the two spellings must match; they make both decisions belong to
// Listen, the only state, without naming a state to go to.
std::string EnemyJson(const EnemyCase& e) {
    std::ostringstream out;
    out << R"({ "name": ")" << e.name << R"(", "layer": ")" << e.layer << R"(", "position": [)" << e.x << ", "
        << e.y << R"(], "components": [
        { "type": "CircleCollider2D", "radius": 0.5 },
        { "type": "AINoiseBrain", "hearingRadius": )"
        << e.hearingRadius << R"(, "threshold": )" << e.threshold << R"( },
        { "type": "AIDecisionOnNoiseDetected", "Label": "heard" },
        { "type": "AIDecisionOnNoiseConfirmed", "Label": "confirmed" },
        { "type": "AIBrain", "States": [ { "StateName": "Listen",
            "Transitions": [ { "Decision": "heard" }, { "Decision": "confirmed" } ] } ] } ] })";
    return out.str();
}

// Guard sits at (-2, -2), about 2.83 from the noise, and relies on the default ears. Far is more
// than 40 units from every enemy and has a radius of 3, so its noise can reach none of them.
std::string HearingScene() {
    std::string json = R"({ "objects": [
      { "name": "Noise", "components": [ { "type": "NoiseManager", "enemyLayer": ["Enemies"] } ] },
      { "name": "Crate", "components": [ { "type": "NoiseEmitter", "noiseRadius": 5, "noiseLoudness": 1 } ] },
      { "name": "Far", "position": [40, 40], "components": [ { "type": "NoiseEmitter", "noiseRadius": 3 } ] },
      { "name": "Guard", "layer": "Enemies", "position": [-2, -2],
        "description": "the collider on the root, the ears on a child",
        "components": [ { "type": "CircleCollider2D", "radius": 0.5 } ],
        "children": [ { "name": "Head", "components": [
          { "type": "AINoiseBrain" },
          { "type": "AIDecisionOnNoiseDetected", "Label": "heard" },
          { "type": "AIDecisionOnNoiseConfirmed", "Label": "confirmed" },
          { "type": "AIBrain", "States": [ { "StateName": "Listen",
              "Transitions": [ { "Decision": "heard" }, { "Decision": "confirmed" } ] } ] } ] } ] })";
    // The fixed objects come first, so each case can start with a comma; the array is closed only
    // after the last one.
    for (const EnemyCase& e : kEnemies) json += ",\n" + EnemyJson(e);
    return json + "] }";
}

class NoiseHearingTest : public test::GameSceneTest {};

TEST_F(NoiseHearingTest, ANoiseReachesExactlyTheEnemiesThatHearIt) {
    ASSERT_TRUE(LoadScene("Hearing", HearingScene()));
    // No tick follows the noise below, so the brains must already be in Listen after this one;
    // otherwise the decisions would ignore the noise.
    Tick();
    std::map<std::string, int> confirmations;
    std::vector<std::string> names;
    for (const EnemyCase& e : kEnemies) names.emplace_back(e.name);
    // The decisions sit on the child, and Get looks only at the object the path names, so the path
    // goes down to Head.
    names.emplace_back("Guard/Head");
    for (const std::string& name : names) {
        // Each handler keeps its own copy of the name and counts instead of setting a flag, so a
        // noise delivered twice to one enemy would show up as 2.
        Get<AIDecisionOnNoiseConfirmed>(name).onTargetDetected.Add(
            [&confirmations, name] { ++confirmations[name]; });
    }

    LogCapture log;
    // Emitter, manager and decisions all work within this call; the checks below read the result
    // straight away.
    Get<NoiseEmitter>("Crate").PlaySoundOneFrame();

    for (const EnemyCase& e : kEnemies) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(Get<AIDecisionOnNoiseDetected>(e.name).Decide(), e.hears);
        EXPECT_EQ(Get<AIDecisionOnNoiseConfirmed>(e.name).Decide(), e.hears);
        // Looking up a name that never confirmed inserts it with 0, which is the value expected
        // for an enemy that does not hear.
        EXPECT_EQ(confirmations[e.name], e.hears ? 1 : 0);
    }
    EXPECT_TRUE(Get<AIDecisionOnNoiseDetected>("Guard/Head").detected)
        << "decisions on a child of the collider";
    EXPECT_EQ(confirmations["Guard/Head"], 1);
    // Each enemy that detects the noise logs one line: Near, ColliderGrazesCircle,
    // ExactlyAtRadiusAndThreshold and Guard/Head make 4. A new row in kEnemies that hears changes
    // this number.
    int heard = 0;
    for (const LogEntry& entry : log.Entries()) heard += entry.text == "Noise Detected" ? 1 : 0;
    EXPECT_EQ(heard, 4);

    // A noise that reaches nobody still moves the marker.
    SceneObject& marker = Find(NoiseManager::kMarkerName);
    EXPECT_EQ(marker.GetTransform().Position(), Vec3(0, 0, 0));
    // The four lines from the first noise would otherwise satisfy the Contains check below.
    log.Clear();
    Get<NoiseEmitter>("Far").PlaySoundOneFrame();
    // The reference was taken before the second noise, so this also shows that the same marker
    // object is moved rather than a new one made.
    EXPECT_EQ(marker.GetTransform().Position(), Vec3(40, 40, 0));
    EXPECT_FALSE(log.Contains("Noise Detected"));
    EXPECT_EQ(NoiseManager::Instance->noiseLocation.Get(), &marker.GetTransform());
}

// A decision that answers what the test says, to drive the brain between states.
class SwitchDecision : public AIDecision {
  public:
    bool answer = false;
    bool Decide() override { return answer; }
};

// Feeds noises to the two decisions by hand, with no manager, emitter or colliders, so that only
// the brain's state and the loudness decide what latches.
class NoiseLatchTest : public ::testing::Test {
  protected:
    NoiseLatchTest() {
        // The ears keep their defaults. They must be on the same object as the decisions, which
        // ignore noises without them.
        enemy.AddComponent<AINoiseBrain>();
        heard.Label = "heard";
        confirmed.Label = "confirmed";
        toListen.Label = "toListen";
        confirmed.onTargetDetected.Add([this] { ++confirmations; });
        brain = &enemy.AddComponent<AIBrain>();
        // The first state is the one the brain starts in, so every test begins in Busy. Only
        // toListen leads out of it. The transitions of Listen have empty targets and serve to tie
        // the two decisions to that state.
        brain->States = {
            {"Busy", {}, {{"toListen", "Listen", ""}}},
            {"Listen", {}, {{"heard", "", ""}, {"confirmed", "", ""}}},
        };
        // Starts the brain. The labels and states have to be set by now, because the transitions
        // find their decisions by label.
        rt.Tick(0.02f);
    }
    // Delivers one noise to both decisions. The confirmed one takes its place from the marker's
    // transform instead of a position, so the marker must be moved before that call.
    void Hear(float loudness, Vec2 at = {1, 0}) {
        heard.OnNoiseHeard(at, loudness);
        marker.GetTransform().SetPosition(at);
        confirmed.OnNoiseConfirmed(marker.GetTransform(), loudness);
    }

    // Members are initialised in this order: the runtime must exist before it creates objects, and
    // the enemy before it takes components.
    Runtime rt;
    SceneObject& marker = rt.CreateObject("Marker");
    SceneObject& enemy = rt.CreateObject("Enemy");
    AIDecisionOnNoiseDetected& heard = enemy.AddComponent<AIDecisionOnNoiseDetected>();
    AIDecisionOnNoiseConfirmed& confirmed = enemy.AddComponent<AIDecisionOnNoiseConfirmed>();
    SwitchDecision& toListen = enemy.AddComponent<SwitchDecision>();
    AIBrain* brain = nullptr;
    int confirmations = 0;
};

TEST_F(NoiseLatchTest, NoisesLatchOnlyWhileTheirStateIsCurrentAndClearOnEntryAndExit) {
    ASSERT_EQ(brain->CurrentStateName(), "Busy");
    // Heard while another state is current: no trace, then or on entering later.
    Hear(1.0f);
    EXPECT_FALSE(heard.detected);
    EXPECT_FALSE(confirmed.confirmed);
    EXPECT_EQ(confirmations, 0);
    // One tick lets the brain ask toListen and change state. The answer stays true afterwards, so
    // any later tick spent in Busy would lead back to Listen.
    toListen.answer = true;
    rt.Tick(0.02f);
    ASSERT_EQ(brain->CurrentStateName(), "Listen");
    EXPECT_TRUE(heard.actionIsActive);
    EXPECT_FALSE(heard.Decide());
    EXPECT_FALSE(confirmed.Decide());

    // With the defaults (threshold 0.5) a noise of 0.4 is ignored, however close.
    Hear(0.4f, {0, 0});
    EXPECT_FALSE(heard.Decide());
    EXPECT_EQ(confirmations, 0);

    // Two noises in one state: the latch is set once; every confirmed noise raises the event.
    Hear(0.5f);
    Hear(0.9f);
    EXPECT_TRUE(heard.Decide());
    EXPECT_TRUE(confirmed.Decide());
    EXPECT_EQ(confirmations, 2);

    // Leaving the state clears both flags; entering it again starts clear.
    brain->TransitionToState("Busy");
    EXPECT_FALSE(heard.actionIsActive);
    EXPECT_FALSE(heard.detected);
    EXPECT_FALSE(confirmed.actionIsActive);
    EXPECT_FALSE(confirmed.confirmed);
    brain->TransitionToState("Listen");
    EXPECT_TRUE(confirmed.actionIsActive);
    EXPECT_FALSE(heard.Decide());
    EXPECT_FALSE(confirmed.Decide());
}

TEST(NoiseDecisionTest, WithoutANoiseBrainTheDecisionSaysSoAndHearsNothing) {
    Runtime rt;
    LogCapture log;
    SceneObject& enemy = rt.CreateObject("Deaf");
    auto& heard = enemy.AddComponent<AIDecisionOnNoiseDetected>();
    heard.Label = "heard";
    enemy.AddComponent<AIBrain>().States = {{"Listen", {}, {{"heard", "", ""}}}};
    rt.Tick(0.02f);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error,
                     "AIDecisionOnNoiseDetected on Deaf: no AINoiseBrain on its object, noises are ignored"));
    // Shows that Listen is current, so the silence below comes from the missing ears and not from
    // an inactive state.
    ASSERT_TRUE(heard.actionIsActive);
    // As loud and as close as can be, so neither threshold nor distance can explain a refusal.
    heard.OnNoiseHeard({0, 0}, 100.0f);
    EXPECT_FALSE(heard.Decide());
}

}  // namespace
}  // namespace kep

// The shipped StealthTest level, played from content/scripts/stealth.txt through the same script
// reader and player as `kep play --headless` (input reaches the game only through the input source),
// so the script, the level and the enemy prefabs cannot drift apart. Also the sentry's and the
// wanderer's brains, dropped into the same level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/Instantiate.hpp"
#include "engine/MathUtil.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/SceneObject.hpp"
#include "framework/ai/AIBrain.hpp"
#include "framework/ai/ConeOfVision2D.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterOrientation2D.hpp"
#include "framework/character/Health.hpp"
#include "game/GameTypes.hpp"
#include "game/ai/EnemyPoints.hpp"
#include "game/noise/AINoiseBrain.hpp"
#include "game/noise/NoiseManager.hpp"
#include "game/player/CharacterHideAbility.hpp"

#include "InputScript.hpp"
#include "ScriptPlayer.hpp"

namespace kep {
namespace {

constexpr float kStep = 1.0f / 60.0f;  // the headless runner's frame
constexpr const char* kScript = "content/scripts/stealth.txt";

struct Change {
    long frame;
    std::string to;
};

// What one frame left behind.
struct FrameRecord {
    long frame = 0;
    std::string state;
    float health = 0.0f;
    bool hidden = false;
    bool detected = false;
    bool footsteps = false;
    Vec2 guard;
    Vec2 player;
    std::size_t seen = 0;  // targets in the guard's cone
};

class StealthLevel : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureTypesRegistered();
        // The headless runner's seed, so the run is the one `kep play` shows.
        rt = std::make_unique<Runtime>(RuntimeOptions{1, ::testing::TempDir() + "kep-stealth"});
        ASSERT_GT(RegisterContentScenes(rt->Scenes(), "content"), 0);
        ASSERT_TRUE(rt->Scenes().LoadSceneNow("StealthTest"));
        player = rt->FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        health = player->GetComponent<Health>();
        hide = player->GetComponent<CharacterHideAbility>();
        ASSERT_NE(health, nullptr);
        ASSERT_NE(hide, nullptr);
        guard = rt->Find("Guard");
        ASSERT_NE(guard, nullptr);
    }

    // The brain of an enemy built from the prefabs (on its "Brain" child); records its state changes.
    AIBrain* Watch(SceneObject& enemy) {
        SceneObject* brainObject = enemy.FindChild("Brain");
        EXPECT_NE(brainObject, nullptr);
        if (!brainObject) return nullptr;
        auto* brain = brainObject->GetComponent<AIBrain>();
        EXPECT_NE(brain, nullptr);
        if (brain)
            brain->AddStateChangeListener([this](const std::string&, const std::string& to) {
                changes.push_back({frame, to});
            });
        return brain;
    }

    void Tick() {
        ++frame;
        rt->Tick(kStep);
    }

    // An enemy from the prefabs in place of the level's guard, its brain watched, facing `facing` at
    // start. Its brain and orientation are left in `placedBrain` and `placedOrientation`.
    SceneObject* PlaceEnemy(const char* prefab, Vec3 at, FacingDirections facing) {
        guard->SetActive(false);
        SceneObject* enemy = InstantiatePrefab(*rt, prefab, at, 0.0f);
        EXPECT_NE(enemy, nullptr) << prefab;
        if (!enemy) return nullptr;
        placedBrain = Watch(*enemy);
        placedOrientation = enemy->GetComponent<Character>()->FindAbility<CharacterOrientation2D>();
        EXPECT_NE(placedOrientation, nullptr);
        if (!placedBrain || !placedOrientation) return nullptr;
        placedOrientation->InitialFacingDirection = facing;
        return enemy;
    }
    void AddEnemyPoint(Vec2 at) {
        SceneObject& point = rt->CreateObject("EnemyPoint");
        point.GetTransform().SetPosition(Vec3(at));
        point.AddComponent<EnemyPoints>();
    }

    [[nodiscard]] std::vector<std::string> Sequence() const {
        std::vector<std::string> names;
        for (const Change& c : changes) names.push_back(c.to);
        return names;
    }
    [[nodiscard]] long EnteredAt(const std::string& state, int nth = 1) const {
        for (const Change& c : changes)
            if (c.to == state && --nth == 0) return c.frame;
        return -1;
    }

    std::unique_ptr<Runtime> rt;
    SceneObject* player = nullptr;
    SceneObject* guard = nullptr;
    Health* health = nullptr;
    CharacterHideAbility* hide = nullptr;
    long frame = 0;
    std::vector<Change> changes;
    AIBrain* placedBrain = nullptr;
    CharacterOrientation2D* placedOrientation = nullptr;
};

class StealthLoop : public StealthLevel {
  protected:
    void SetUp() override {
        StealthLevel::SetUp();
        if (HasFatalFailure()) return;
        brain = Watch(*guard);
        ASSERT_NE(brain, nullptr);
        cone = brain->GetComponent<ConeOfVision2D>();
        noiseBrain = brain->GetComponent<AINoiseBrain>();
        ASSERT_NE(cone, nullptr);
        ASSERT_NE(noiseBrain, nullptr);
        footsteps = player->FindChild("Footsteps");
        ASSERT_NE(footsteps, nullptr);
    }

    // Plays the script to its quit line, keeping a record of every frame.
    void PlayScript() {
        std::string error;
        auto script = app::LoadInputScript(kScript, error);
        ASSERT_TRUE(script) << error;
        app::ScriptPlayer input(std::move(*script));
        const bool dump = std::getenv("KEP_STEALTH_DUMP") != nullptr;  // for retuning the level
        for (long f = 1; f <= 10000; ++f) {
            input.BeforeFrame(f, *rt);
            Tick();
            FrameRecord r{frame,
                          brain->CurrentStateName(),
                          health->CurrentHealth,
                          hide->isHidden,
                          hide->isDetected,
                          footsteps->ActiveSelf(),
                          guard->GetTransform().Position().xy(),
                          player->GetTransform().Position().xy(),
                          cone->VisibleTargets.size()};
            if (dump && (f % 10 == 0 || (!changes.empty() && changes.back().frame == f)))
                std::printf("%5ld %-13s guard %6.2f %5.2f  player %6.2f %5.2f  hp %4.1f%s%s\n", f,
                            r.state.c_str(), r.guard.x, r.guard.y, r.player.x, r.player.y, r.health,
                            r.hidden ? " hidden" : "", r.seen ? " seen" : "");
            frames.push_back(std::move(r));
            if (input.QuitAfter(f)) return;
        }
        FAIL() << kScript << " never quits";
    }
    [[nodiscard]] const FrameRecord& At(long f) const { return frames.at(static_cast<std::size_t>(f - 1)); }

    AIBrain* brain = nullptr;
    ConeOfVision2D* cone = nullptr;
    AINoiseBrain* noiseBrain = nullptr;
    SceneObject* footsteps = nullptr;
    std::vector<FrameRecord> frames;  // frame f at f - 1
};

TEST_F(StealthLoop, GuardHearsScansChasesHitsThenLosesTheHiddenPlayerAndGoesBackToPatrol) {
    // The noise target is copied when the investigation starts; remember it then.
    Vec2 noiseAtStart;
    brain->AddStateChangeListener([&](const std::string&, const std::string& to) {
        if (to == "Investigate") noiseAtStart = noiseBrain->NoiseTarget->Position().xy();
    });
    ASSERT_NO_FATAL_FAILURE(PlayScript());

    // The whole loop, then a second round: out of the locker, seen at the guard's door, hidden again,
    // and out again while the guard traces: it gives chase the moment it sees the player.
    const std::vector<std::string> expected{"Patrol", "Investigate",  "Scan",   "Spotted", "Chase",
                                            "Attack", "Chase",        "Trace",  "Scan",    "BackToPatrol",
                                            "Patrol", "Chase",        "Trace",  "Chase",   "Attack"};
    ASSERT_EQ(Sequence(), expected);
    const long investigate = EnteredAt("Investigate");
    const long scan = EnteredAt("Scan");
    const long spotted = EnteredAt("Spotted");
    const long attack = EnteredAt("Attack");
    const long trace = EnteredAt("Trace");
    const long search = EnteredAt("Scan", 2);

    // Heard: the player was running (walking is silent), and the guard goes to where it was then.
    EXPECT_TRUE(At(investigate).footsteps);
    EXPECT_LT(Distance(noiseAtStart, At(investigate).player), 0.3f);
    EXPECT_LE(Distance(At(scan).guard, noiseAtStart), 1.5f);
    // It does not see the player until it looks round: nothing in the cone on the way or early in the
    // scan. The cone scans late in a frame; the brain reacts in the next.
    for (long f = investigate; f < spotted - 1; ++f) ASSERT_EQ(At(f).seen, 0u) << "frame " << f;
    EXPECT_GT(At(spotted - 1).seen, 0u);
    EXPECT_GT(spotted - scan, 30);
    EXPECT_EQ(EnteredAt("Chase"), spotted + 1);

    // Damage: none before the attack, the first hit in the frame after the attack starts (its first
    // turn), every hit during the attack, and no two within the second of invincibility after a hit.
    for (long f = 1; f <= attack; ++f) ASSERT_FLOAT_EQ(At(f).health, 10.0f) << "frame " << f;
    EXPECT_FLOAT_EQ(At(attack + 1).health, 9.0f);
    std::vector<long> hits;
    for (long f = 2; f <= static_cast<long>(frames.size()); ++f) {
        if (At(f).health < At(f - 1).health) {
            hits.push_back(f);
            EXPECT_EQ(At(f).state, "Attack") << "hit at frame " << f;
            EXPECT_FALSE(At(f).hidden) << "hit at frame " << f;
        }
    }
    ASSERT_GE(hits.size(), 2u);
    for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_GE(hits[i] - hits[i - 1], 60) << i;
    EXPECT_FLOAT_EQ(frames.back().health, 10.0f - static_cast<float>(hits.size()));

    // Hiding: out of sight when it pressed Interact (a seen player cannot hide); the guard turns to
    // tracing in that frame or the next.
    long hidden = 1;
    while (hidden <= static_cast<long>(frames.size()) && !At(hidden).hidden) ++hidden;
    ASSERT_LE(hidden, static_cast<long>(frames.size()));
    EXPECT_FALSE(At(hidden - 1).detected);
    EXPECT_GE(trace, hidden);
    EXPECT_LE(trace, hidden + 1);
    // The chase and the trace went round the wall: through the locker room's door (x 20..22, y 4..5).
    bool throughDoor = false;
    for (long f = EnteredAt("Chase", 2); f < search; ++f) {
        const Vec2 g = At(f).guard;
        throughDoor = throughDoor || (g.x > 20.0f && g.x < 22.0f && g.y > 4.0f && g.y < 5.0f);
    }
    EXPECT_TRUE(throughDoor);
    // From then on until it leaves the locker: hidden, never seen through the closed locker, never hit.
    const Vec2 locker = rt->Find("Locker")->GetTransform().Position().xy();
    EXPECT_LE(Distance(At(search).guard, locker), 2.0f);
    const long patrolAgain = EnteredAt("Patrol", 2);
    long out = hidden;
    while (out <= static_cast<long>(frames.size()) && At(out).hidden) ++out;
    ASSERT_GT(out, patrolAgain) << "left the locker only once the guard patrolled again";
    for (long f = hidden; f < out; ++f) {
        ASSERT_EQ(At(f).seen, 0u) << "frame " << f;
        ASSERT_FLOAT_EQ(At(f).health, At(hidden).health) << "frame " << f;
    }
    // The search is a full scan, then the guard walks home and patrols its room again.
    EXPECT_NEAR(static_cast<float>(EnteredAt("BackToPatrol") - search) * kStep, 4.5f, 0.2f);
    const Vec2 home = At(out - 1).guard;
    EXPECT_LT(home.x, 14.0f);
    EXPECT_GT(home.y, 5.0f);

    // The second trace: the player hid round the wall again, then stepped out while the guard was on
    // its way. The guard gives chase in the frame after its cone first sees the player, far short of
    // the last known position (a trace that waited to get there would scan first).
    const long secondTrace = EnteredAt("Trace", 2);
    const long sighted = EnteredAt("Chase", 4);
    ASSERT_GT(secondTrace, out);
    EXPECT_TRUE(At(secondTrace).hidden);
    long firstSeen = secondTrace;
    while (firstSeen < sighted && At(firstSeen).seen == 0) ++firstSeen;
    ASSERT_LT(firstSeen, sighted) << "chased before seeing anybody";
    EXPECT_FALSE(At(firstSeen).hidden);
    EXPECT_EQ(sighted, firstSeen + 1);
    EXPECT_GT(Distance(At(sighted).guard, locker), 3.0f);
    EXPECT_EQ(At(sighted - 1).state, "Trace");
}

// A sentry called away by a noise scans there, walks back to its post and turns to face the way it
// faced at the start.
// A sentry turns to a noise and listens: one noise and it walks back to its post; a noise that goes on
// (or comes again) while it listens sends it to look and search first. Either way it ends at its post
// facing its way.
struct SentryNoiseCase {
    const char* name;
    int noises;  // one a frame from the first
    std::vector<std::string> expected;
    bool walksBack;  // far enough from the post to come back facing the way it walks
};

class SentryHearing : public StealthLevel, public ::testing::WithParamInterface<SentryNoiseCase> {};

TEST_P(SentryHearing, GoesBackToItsPostAndFacesItsWayAgain) {
    const SentryNoiseCase& c = GetParam();
    // Its post faces the wall to the south: not the way it will be walking when it comes back.
    SceneObject* sentry = PlaceEnemy("Sentry", {27.5f, 9.5f, 0.0f}, FacingDirections::South);
    ASSERT_NE(sentry, nullptr);
    AIBrain* brain = placedBrain;
    CharacterOrientation2D* orientation = placedOrientation;
    for (int i = 0; i < 10; ++i) Tick();
    ASSERT_EQ(brain->CurrentStateName(), "AtPost");
    EXPECT_EQ(orientation->CurrentFacingDirection(), FacingDirections::South);

    for (int n = 0; n < c.noises; ++n) {
        NoiseManager::Instance->EmitSound({19.5f, 9.5f}, 10.0f, 1.0f);  // something falls over, behind it
        Tick();
    }
    const std::size_t want = c.expected.size();
    for (int i = 0; i < 1500 && !(changes.size() >= want && changes.back().to == "AtPost"); ++i) Tick();
    ASSERT_EQ(Sequence(), c.expected);
    EXPECT_LE(Distance(sentry->GetTransform().Position().xy(), Vec2{27.5f, 9.5f}), 1.2f);
    if (c.walksBack) {
        EXPECT_EQ(orientation->CurrentFacingDirection(), FacingDirections::East) << "walked back east";
    }
    for (int i = 0; i < 5; ++i) Tick();
    EXPECT_EQ(orientation->CurrentFacingDirection(), FacingDirections::South);
}

INSTANTIATE_TEST_SUITE_P(
    Noises, SentryHearing,
    ::testing::Values(SentryNoiseCase{"OneNoise", 1, {"AtPost", "Listen", "ReturnToPost", "AtPost"}, false},
                      SentryNoiseCase{"ANoiseThatGoesOn",
                                      30,
                                      {"AtPost", "Listen", "Investigate", "Scan", "ReturnToPost", "AtPost"},
                                      true}),
    [](const auto& info) { return std::string(info.param.name); });

// Each shipped enemy that sees a player standing still in the corridor runs up and hits it: its chase
// ends inside its attack reach. A path ends on the centre of the player's grid node; the pathfinder
// stops within its waypoint distance of that, so a node centre on the enemy's side of the player
// (the player at x 3.05, its node at 3.5) must not leave the enemy standing out of reach.
struct ReachCase {
    const char* prefab;
    float enemyX;
    float playerX;
};

class EnemyPrefabReach : public StealthLevel, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(EnemyPrefabReach, ChasesAStandingPlayerIntoReachAndHitsIt) {
    const ReachCase c = GetParam();
    AddEnemyPoint({6.5f, 2.5f});  // for the wanderer: towards the player
    SceneObject* enemy = PlaceEnemy(c.prefab, {c.enemyX, 2.5f, 0.0f}, FacingDirections::West);
    ASSERT_NE(enemy, nullptr);
    player->GetComponent<Character>()->RespawnAt({c.playerX, 2.5f, 0.0f}, FacingDirections::East);
    const float before = health->CurrentHealth;
    for (int i = 0; i < 600 && EnteredAt("Attack") < 0; ++i) Tick();
    const float gap = Distance(enemy->GetTransform().Position().xy(), player->GetTransform().Position().xy());
    ASSERT_GE(EnteredAt("Chase"), 0) << "never saw the player";
    ASSERT_GE(EnteredAt("Attack"), 0) << "stopped " << gap << " from the player";
    Tick();
    EXPECT_LT(health->CurrentHealth, before);
}

INSTANTIATE_TEST_SUITE_P(ShippedEnemies, EnemyPrefabReach,
                         ::testing::Values(ReachCase{"Guard", 9.0f, 3.05f}, ReachCase{"Sentry", 9.0f, 3.05f},
                                           ReachCase{"Wanderer", 9.0f, 3.05f}, ReachCase{"Guard", 9.5f, 2.5f},
                                           ReachCase{"Sentry", 9.5f, 2.5f}, ReachCase{"Wanderer", 9.5f, 2.5f}),
                         [](const auto& info) {
                             return std::string(info.param.prefab) + (info.param.playerX == 2.5f ? "OnANode" : "OffItsNode");
                         });

// Each shipped enemy tracing the player's last known position gives chase as soon as it sees the
// player standing in plain view, without walking all the way there and scanning first.
class EnemyPrefabTrace : public StealthLevel, public ::testing::WithParamInterface<const char*> {};

TEST_P(EnemyPrefabTrace, TracingEnemyChasesThePlayerItSees) {
    AddEnemyPoint({12.5f, 2.5f});  // for the wanderer: behind it
    // Its back to the player, 8 units west.
    SceneObject* enemy = PlaceEnemy(GetParam(), {10.5f, 2.5f, 0.0f}, FacingDirections::East);
    ASSERT_NE(enemy, nullptr);
    Tick();
    placedBrain->TransitionToState("Trace");  // the marker goes to the player
    for (int i = 0; i < 300 && EnteredAt("Chase") < 0; ++i) Tick();
    const std::vector<std::string> seq = Sequence();
    ASSERT_GE(seq.size(), 3u);
    EXPECT_EQ(seq[seq.size() - 2], "Trace");
    EXPECT_EQ(seq.back(), "Chase");
    EXPECT_GT(Distance(enemy->GetTransform().Position().xy(), player->GetTransform().Position().xy()), 2.0f)
        << "gave chase short of the last known position";
}

INSTANTIATE_TEST_SUITE_P(ShippedEnemies, EnemyPrefabTrace, ::testing::Values("Guard", "Sentry", "Wanderer"),
                         [](const auto& info) { return std::string(info.param); });

// A wanderer walks between the scene's enemy points, resting at each.
TEST_F(StealthLevel, WandererWalksBetweenTheEnemyPoints) {
    const Vec2 points[] = {{18.5f, 9.5f}, {29.5f, 6.5f}};
    for (const Vec2 p : points) AddEnemyPoint(p);
    SceneObject* wanderer = PlaceEnemy("Wanderer", {24.5f, 8.5f, 0.0f}, FacingDirections::East);
    ASSERT_NE(wanderer, nullptr);
    AIBrain* brain = placedBrain;
    float closest[2] = {1e9f, 1e9f};
    int visits = 0;
    bool atPoint = false;
    for (int i = 0; i < 60 * 40; ++i) {
        Tick();
        ASSERT_EQ(brain->CurrentStateName(), "Wander") << "frame " << frame;
        const Vec2 at = wanderer->GetTransform().Position().xy();
        bool near = false;
        for (int p = 0; p < 2; ++p) {
            closest[p] = std::min(closest[p], Distance(at, points[p]));
            near = near || Distance(at, points[p]) <= 1.5f;
        }
        if (near && !atPoint) ++visits;
        atPoint = near;
    }
    EXPECT_LE(closest[0], 1.5f);
    EXPECT_LE(closest[1], 1.5f);
    EXPECT_GE(visits, 4);  // about 6 s a leg with the rest: more than a couple of arrivals in 40 s
}

}  // namespace
}  // namespace kep

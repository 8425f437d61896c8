// The shipped SecurityWing level, played from content/scripts/security.txt through the same script
// reader and player as `kep play --headless` (input reaches the game only through the input source):
// a drone sees the player long enough and the alarm sounds, the other drone chases along the alarm's
// route, the player hides, the drones look for it and go back to their patrols once the alarm ends.
// Also the way in: from Level2's east door.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/MathUtil.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/SceneObject.hpp"
#include "game/GameTypes.hpp"
#include "game/ai/WanderingAI2D.hpp"
#include "game/navigation/GridController.hpp"
#include "game/player/CharacterHideAbility.hpp"
#include "sensors/AlarmService.hpp"

#include "InputScript.hpp"
#include "ScriptPlayer.hpp"

namespace kep {
namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr const char* kScript = "content/scripts/security.txt";
using State = WanderingAI2D::State;

struct Entry {
    long frame;
    State state;
    int routeIndex;
};

class SecurityWing : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureTypesRegistered();
        rt = std::make_unique<Runtime>(RuntimeOptions{1, ::testing::TempDir() + "kep-security"});
        ASSERT_GT(RegisterContentScenes(rt->Scenes(), "content"), 0);
        ASSERT_TRUE(rt->Scenes().LoadSceneNow("SecurityWing"));
        for (const char* name : {"DroneA", "DroneB"}) {
            SceneObject* drone = rt->Find(name);
            ASSERT_NE(drone, nullptr) << name;
            drones.push_back(drone->GetComponent<WanderingAI2D>());
            ASSERT_NE(drones.back(), nullptr);
        }
        alarm = AlarmService::Find(*rt);
        ASSERT_NE(alarm, nullptr);
        flow = rt->FindObjectOfType<GridController>();
        ASSERT_NE(flow, nullptr);
        entries.resize(drones.size());
        seen.resize(drones.size(), 0);
    }

    void PlayScript() {
        std::string error;
        auto script = app::LoadInputScript(kScript, error);
        ASSERT_TRUE(script) << error;
        app::ScriptPlayer input(std::move(*script));
        const bool dump = std::getenv("KEP_SECURITY_DUMP") != nullptr;  // for retuning the level
        for (long f = 1; f <= 10000; ++f) {
            input.BeforeFrame(f, *rt);
            rt->Tick(kStep);
            if (!player) player = rt->FindWithTag("Player");  // the level manager spawns it
            ASSERT_NE(player, nullptr);
            for (std::size_t i = 0; i < drones.size(); ++i) {
                const WanderingAI2D& d = *drones[i];
                if (d.EntryCount() != seen[i]) {
                    seen[i] = d.EntryCount();
                    entries[i].push_back({f, d.CurrentState(), d.RouteIndex()});
                }
                // The first chase's route, and how close the drone came to each point of it, in order.
                if (d.CurrentState() == State::Chase && firstRoute[i].empty()) {
                    for (const Ref<Transform>& p : d.ChaseRoute()) firstRoute[i].push_back(p->Position().xy());
                }
                auto& reached = routeReached[i];
                if (d.CurrentState() == State::Chase && reached.size() < firstRoute[i].size() &&
                    Distance(d.GetTransform().Position().xy(), firstRoute[i][reached.size()]) < 0.5f)
                    reached.push_back(f);
            }
            if (alarm->IsAlarmOn() && alarmOn < 0) alarmOn = f;
            if (!alarm->IsAlarmOn() && alarmOn >= 0 && alarmOff < 0) alarmOff = f;
            if (dump && f % 20 == 0) {
                const Vec2 p = player->GetTransform().Position().xy();
                std::printf("%5ld player %6.2f %5.2f alarm %d", f, p.x, p.y, alarm->IsAlarmOn());
                for (const WanderingAI2D* d : drones) {
                    const Vec2 at = d->GetTransform().Position().xy();
                    std::printf("  %s %-11s %6.2f %5.2f", d->GetObject().Name().c_str(),
                                WanderingAI2D::StateName(d->CurrentState()), at.x, at.y);
                }
                std::printf("\n");
            }
            if (input.QuitAfter(f)) return;
        }
        FAIL() << kScript << " never quits";
    }
    [[nodiscard]] std::vector<State> States(std::size_t drone) const {
        std::vector<State> out;
        for (const Entry& e : entries[drone]) out.push_back(e.state);
        return out;
    }
    [[nodiscard]] long FirstEntry(std::size_t drone, State state, long after = 0) const {
        for (const Entry& e : entries[drone])
            if (e.state == state && e.frame > after) return e.frame;
        return -1;
    }

    std::unique_ptr<Runtime> rt;
    SceneObject* player = nullptr;
    std::vector<WanderingAI2D*> drones;
    AlarmService* alarm = nullptr;
    GridController* flow = nullptr;
    std::vector<std::vector<Entry>> entries;
    std::vector<int> seen;
    std::vector<Vec2> firstRoute[2];
    std::vector<long> routeReached[2];
    long alarmOn = -1;
    long alarmOff = -1;
};

TEST_F(SecurityWing, ADroneSoundsTheAlarmTheOtherChasesAndBothGoBackToPatrolWhenItEnds) {
    ASSERT_NO_FATAL_FAILURE(PlayScript());
    // The corridor drone saw the player and kept it in sight for SoundAlarmTime before the alarm.
    const long attack = FirstEntry(0, State::Attack);
    ASSERT_GT(attack, 0);
    ASSERT_GT(alarmOn, 0);
    EXPECT_GE(alarmOn - attack, 59);
    EXPECT_LE(alarmOn - attack, 62);
    EXPECT_EQ(alarm->Tripper(), nullptr);  // over by the end
    ASSERT_GT(alarmOff, alarmOn);
    EXPECT_NEAR(static_cast<double>(alarmOff - alarmOn), 15.0 * 60.0, 2.0);

    // The north-east drone never saw the player: it chased on the alarm, along the route in order.
    const long chase = FirstEntry(1, State::Chase);
    ASSERT_GT(chase, alarmOn);
    EXPECT_LE(chase - alarmOn, 3);
    ASSERT_GE(firstRoute[1].size(), 3u);
    EXPECT_EQ(firstRoute[1].front(), (Vec2{3, 4}));  // from the room's own waypoint, out through its door
    EXPECT_EQ(routeReached[1].size(), firstRoute[1].size());

    // The player broke the line of sight and hid: the corridor drone looked where it was last seen.
    EXPECT_GT(FirstEntry(0, State::Investigate, attack), attack);
    EXPECT_TRUE(player->GetComponent<CharacterHideAbility>()->isHidden);
    // Both back on patrol once the alarm is over, and no state entered before it ended after it.
    for (std::size_t d = 0; d < drones.size(); ++d) {
        EXPECT_EQ(drones[d]->CurrentState(), State::Patrol) << d;
        EXPECT_GT(FirstEntry(d, State::Patrol, alarmOff), alarmOff) << d;
        for (const Entry& e : entries[d])
            if (e.frame > alarmOff + 1) {
                EXPECT_TRUE(e.state == State::Patrol || e.state == State::Pause) << d;
            }
    }
    // The flow field aimed at where the player pressed Action, at the corridor's west end.
    ASSERT_NE(flow->curFlowField(), nullptr);
    EXPECT_EQ(flow->curFlowField()->destinationCell()->gridIndex, (Vector2Int{2, 7}));
}

}  // namespace
}  // namespace kep

namespace kep {
namespace {

// Level2's east door leads into the wing and the wing's west door back, both through the level
// manager's points of entry; played through the input source from Level2's spawn.
TEST(SecurityWingWayIn, Level2sEastDoorLeadsInAndTheWestDoorBack) {
    EnsureTypesRegistered();
    Runtime rt(RuntimeOptions{1, ::testing::TempDir() + "kep-security-door"});
    ASSERT_GT(RegisterContentScenes(rt.Scenes(), "content"), 0);
    ASSERT_TRUE(rt.Scenes().LoadSceneNow("Level2"));
    std::string error;
    auto script = app::ParseInputScript(
        "1   axis Vertical 1\n"      // up off the spawn's row, clear of the wall below it
        "20  axis Vertical 0\n"
        "20  axis Horizontal 1\n"    // east to the door
        "230 axis Horizontal 0\n"
        "232 press Interact\n",
        "door.txt", error);
    ASSERT_TRUE(script) << error;
    app::ScriptPlayer input(std::move(*script));
    auto playUntil = [&](const std::string& scene, long from, long limit) {
        for (long f = from; f < from + limit; ++f) {
            input.BeforeFrame(f, rt);
            rt.Tick(1.0f / 60.0f);
            if (rt.Scenes().ActiveSceneName() == scene && rt.FindWithTag("Player")) return f;
            if (std::getenv("KEP_SECURITY_DUMP") && f % 20 == 0 && rt.FindWithTag("Player")) {
                const Vec2 p = rt.FindWithTag("Player")->GetTransform().Position().xy();
                std::printf("%ld %s %.2f %.2f\n", f, rt.Scenes().ActiveSceneName().c_str(), p.x, p.y);
            }
        }
        return -1L;
    };
    const long arrived = playUntil("SecurityWing", 1, 900);
    ASSERT_GT(arrived, 0) << "still in " << rt.Scenes().ActiveSceneName();
    const SceneObject* player = rt.FindWithTag("Player");
    EXPECT_LT(Distance(player->GetTransform().Position().xy(), Vec2{-9.5f, 0}), 0.5f);

    // Back: west into the door's zone and Interact.
    auto back = app::ParseInputScript("1 axis Horizontal -1\n25 axis Horizontal 0\n27 press Interact\n", "back.txt", error);
    ASSERT_TRUE(back) << error;
    app::ScriptPlayer backInput(std::move(*back));
    long f = 1;
    for (; f < 900; ++f) {
        backInput.BeforeFrame(f, rt);
        rt.Tick(1.0f / 60.0f);
        if (rt.Scenes().ActiveSceneName() == "Level2" && rt.FindWithTag("Player")) break;
    }
    ASSERT_LT(f, 900) << "still in " << rt.Scenes().ActiveSceneName();
    EXPECT_LT(Distance(rt.FindWithTag("Player")->GetTransform().Position().xy(), Vec2{5.5f, 2.5f}), 0.5f);
}

}  // namespace
}  // namespace kep

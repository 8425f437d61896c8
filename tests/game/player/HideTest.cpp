// Hiding with the shipped Player and Locker prefabs: in and out at the locker's locations, frozen
// and darkened while inside, the detected flag blocking both ways unless allowed, and the HUD
// events switching the areas off and on.
#include <gtest/gtest.h>

#include <string>

#include "engine/Log.hpp"
#include "framework/GameEvent.hpp"
#include "framework/ai/ConeOfVision2D.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterRotation2D.hpp"
#include "game/noise/NoiseTestSupport.hpp"
#include "game/player/CharacterHideAbility.hpp"
#include "game/player/CharacterOnPresenceCompromised.hpp"
#include "game/player/HideOut.hpp"
#include "game/player/HideOutMaterialHandler.hpp"
#include "physics/BoxCollider2D.hpp"

namespace kep {
namespace {

// Runs the hiding ability end to end on one scene: moving the player into a trigger area grants
// permission and names the hide-out, and interact then toggles between inside and outside. Vision
// cones feed a presence component on the player, which sets the detected flag that can refuse the
// toggle. Objects stand far apart so that a test meets one area or enemy at a time; the enemies
// start out of range and are brought in when needed. Position, condition state, overlay, locker
// body and material are read back after a few frames, because contacts and scans need frames to
// take effect.
constexpr const char* kHideScene = R"({ "objects": [
  { "name": "BlackOut" },
  { "prefab": "Locker", "name": "Locker" },
  { "prefab": "Locker", "name": "ShortLocker", "position": [0, 10],
    "description": "comes out beyond its own area",
    "children": [ { "name": "UnhideLocation", "position": [0, -4] } ] },
  { "name": "BareArea", "layer": "HideOuts", "position": [10, 0],
    "components": [ { "type": "BoxCollider2D", "size": [2, 2], "isTrigger": true } ] },
  { "name": "Watcher", "position": [-40, 0],
    "components": [ { "type": "AIBrain" },
                    { "type": "ConeOfVision2D", "VisionRadius": 6, "VisionAngle": 60,
                      "ScanFrequencyInSeconds": 0, "FollowCharacterFacing": false } ] },
  { "name": "Bystander", "position": [40, 40],
    "components": [ { "type": "AIBrain" },
                    { "type": "ConeOfVision2D", "ScanFrequencyInSeconds": 0, "FollowCharacterFacing": false } ] },
  { "prefab": "Player", "name": "Player", "position": [-5, -5] }
] })";

// Keeps pointers to the player's parts for one loaded scene. Tests act through position and input,
// then read the ability's own fields.
class HideTest : public test::GameSceneTest {
  protected:
    void SetUp() override {
        // Both prefabs have to be in place before the scene loads, since the scene refers to them
        // by name.
        CopyPrefab("Player");
        CopyPrefab("Locker");
        ASSERT_TRUE(LoadScene("Hide", kHideScene));
        player = &Find("Player");
        character = player->GetComponent<Character>();
        hide = player->GetComponent<CharacterHideAbility>();
        ASSERT_NE(hide, nullptr);
        // Gives the components their first frames, in which the ability takes hold of the BlackOut
        // object and switches it off.
        Tick(2);
    }
    // Teleports, then waits two frames so that trigger contacts and vision scans catch up before
    // anything is checked.
    void Place(SceneObject& o, Vec2 at) {
        o.GetTransform().SetPosition(at);
        Tick(2);
    }
    // One full press toggles once. The second frame, with the button up, lets the next call count
    // as a new press.
    void PressInteract() {
        rt.Input().SetButton("Interact", true);
        Tick();
        rt.Input().SetButton("Interact", false);
        Tick();
    }
    [[nodiscard]] Vec2 Pos() const { return player->GetTransform().Position().xy(); }
    // The locker's body, which turns passable while it is occupied.
    [[nodiscard]] const Collider2D& Body(const std::string& locker = "Locker") const {
        return *Get<HideOut>(locker)._collider2d;
    }

    SceneObject* player = nullptr;
    Character* character = nullptr;
    CharacterHideAbility* hide = nullptr;
};

TEST_F(HideTest, HidesAtTheHideLocationFrozenAndDarkenedAndComesOutAtTheUnhideLocation) {
    EXPECT_FALSE(Find("Player").GetComponent<CharacterHideAbility>()->AbilityPermitted);
    EXPECT_EQ(rt.Find("BlackOut"), nullptr) << "the overlay is put away on the first frame";
    ASSERT_NE(hide->blackout.Get(), nullptr);
    auto& material = Get<HideOutMaterialHandler>("Locker/Body");
    EXPECT_EQ(material.rendMaterial.color, material.idleColor);

    PressInteract();
    EXPECT_FALSE(hide->isHidden) << "outside any area interact does nothing";

    // A spot inside the locker's area and also its unhide location; the hide location is the
    // locker's own origin, (0, 0).
    Place(*player, {0, -1.2f});
    EXPECT_TRUE(hide->AbilityPermitted);
    EXPECT_EQ(hide->_hideOut.Get(), &Get<HideOut>("Locker"));
    PressInteract();
    ASSERT_TRUE(hide->isHidden);
    EXPECT_EQ(Pos(), Vec2(0, 0));
    EXPECT_EQ(character->ConditionState.CurrentState(), ConditionStates::Frozen);
    EXPECT_TRUE(hide->blackout->ActiveSelf());
    // The player now stands at the locker's origin, so a solid body there would collide with it.
    EXPECT_TRUE(Body().isTrigger);
    EXPECT_EQ(material.rendMaterial.color, material.detectionColor);
    auto* rotation = character->FindAbility<CharacterRotation2D>();
    // Both ways of turning are switched off, since either one alone could still rotate a hidden
    // character.
    EXPECT_FALSE(rotation->RotateToFaceMovementDirection);
    EXPECT_FALSE(rotation->RotateToFaceWeaponDirection);

    rt.Input().SetAxis("Horizontal", 1.0f);
    Tick(20);
    EXPECT_EQ(Pos(), Vec2(0, 0)) << "frozen while hidden";
    EXPECT_TRUE(hide->blackout->ActiveSelf()) << "the overlay stays while hidden";
    rt.Input().SetAxis("Horizontal", 0.0f);

    PressInteract();
    EXPECT_FALSE(hide->isHidden);
    EXPECT_NEAR(Pos().x, 0.0f, 1e-4f);
    // The player also went in at y = -1.2, so this alone can't tell the unhide location from the
    // entry spot; the ShortLocker test, entering at 8.8 and leaving at 6, can.
    EXPECT_NEAR(Pos().y, -1.2f, 1e-4f);
    EXPECT_EQ(character->ConditionState.CurrentState(), ConditionStates::Normal);
    EXPECT_FALSE(hide->blackout->ActiveSelf());
    EXPECT_FALSE(Body().isTrigger);
    EXPECT_EQ(material.rendMaterial.color, material.idleColor);
    EXPECT_TRUE(rotation->RotateToFaceMovementDirection);
    EXPECT_TRUE(hide->AbilityPermitted) << "the unhide location lies in the area";
}

TEST_F(HideTest, ComingOutBeyondTheAreaWithdrawsThePermission) {
    // The same -1.2 offset as at the other locker: 10 - 1.2 = 8.8.
    Place(*player, {0, 8.8f});
    ASSERT_EQ(hide->_hideOut.Get(), &Get<HideOut>("ShortLocker"));
    PressInteract();
    ASSERT_TRUE(hide->isHidden);
    EXPECT_EQ(Pos(), Vec2(0, 10));
    PressInteract();
    // The unhide location is overridden to 4 below the locker: 10 - 4 = 6, which its area doesn't
    // reach.
    EXPECT_NEAR(Pos().y, 6.0f, 1e-4f);
    EXPECT_FALSE(hide->AbilityPermitted);
    EXPECT_EQ(hide->_hideOut.Get(), nullptr);
    // With the permission gone, a third press must not pull the player back in from outside.
    PressInteract();
    EXPECT_FALSE(hide->isHidden);
}

TEST_F(HideTest, AnAreaWithoutAHideOutHidesInPlaceAndSaysSoOnEachToggle) {
    LogCapture log;
    // This object has the HideOuts layer and a trigger but no HideOut component: the layer is
    // enough for permission, while the locations are missing.
    Place(*player, {10, 0});
    ASSERT_TRUE(hide->AbilityPermitted);
    PressInteract();
    EXPECT_TRUE(hide->isHidden);
    EXPECT_EQ(character->ConditionState.CurrentState(), ConditionStates::Frozen);
    EXPECT_TRUE(hide->blackout->ActiveSelf());
    EXPECT_EQ(Pos(), Vec2(10, 0));
    PressInteract();
    EXPECT_FALSE(hide->isHidden);
    int reports = 0;
    // Adds one for each entry whose text matches exactly; going in and coming out report once
    // each, which makes two.
    for (const LogEntry& e : log.Entries()) reports += e.text == "Hideout not found";
    EXPECT_EQ(reports, 2);
}

TEST_F(HideTest, ADetectedPlayerCanNeitherHideNorComeOutUnlessAllowed) {
    SceneObject& watcher = Find("Watcher");
    auto& cone = Get<ConeOfVision2D>("Watcher");
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "allowed" : "not allowed");
        hide->allowHideOnDetected = allowed;
        // Puts both back to an undetected start, because the previous pass ended with the player
        // out of the locker and other positions in use.
        Place(watcher, {-40, 0});
        Place(*player, {0, -1.2f});
        ASSERT_FALSE(hide->isDetected);

        // Three units west of the player and level with it, inside the cone's radius of 6.
        Place(watcher, {-3, -1.2f});
        ASSERT_FALSE(cone.VisibleTargets.empty());
        EXPECT_TRUE(hide->isDetected);
        PressInteract();
        EXPECT_EQ(hide->isHidden, allowed);

        // The refused player is still outside, so the watcher is sent away and the hiding
        // repeated. Both passes then go on with a hidden player.
        if (!allowed) {
            Place(watcher, {-40, 0});
            EXPECT_FALSE(hide->isDetected);
            PressInteract();
            ASSERT_TRUE(hide->isHidden);
        }
        // The closed locker hides whoever is inside...
        Place(watcher, {-3, 0});
        EXPECT_FALSE(hide->isDetected) << "the closed locker blocks sight";
        // ...one whose sight block is off does not (its body is passable while occupied).
        Find("Locker/SightBlock").SetActive(false);
        // Lets the cone scan again without the sight block. Nothing here switches it back on, so
        // the second pass relies on hiding to do that.
        Tick(2);
        ASSERT_TRUE(hide->isDetected);
        PressInteract();
        // Reversed from the check on the way in: a refused press leaves the player hidden, an
        // allowed one brings it out.
        EXPECT_EQ(hide->isHidden, !allowed);
        // Coming out is possible for the refused pass only once the watcher has lost sight; the
        // next pass needs the player outside.
        Place(watcher, {-40, 0});
        if (hide->isHidden) PressInteract();
        ASSERT_FALSE(hide->isHidden);
    }
}

TEST_F(HideTest, OneEnemyInSightIsEnoughWhateverTheOthersSee) {
    auto& presence = *player->GetComponent<CharacterOnPresenceCompromised>();
    // Both objects with a brain and a cone are collected in scene order, so Watcher comes first
    // and Bystander last.
    ASSERT_EQ(presence.enemyConeOfVisions.size(), 2u);
    EXPECT_EQ(presence.enemyConeOfVisions[0].Get(), &Get<ConeOfVision2D>("Watcher"));
    int detected = 0;
    int escaped = 0;
    hide->OnDetected.Add([&] { ++detected; });
    hide->OnEscape.Add([&] { ++escaped; });

    Place(*player, {0, -1.2f});
    Place(Find("Watcher"), {-3, -1.2f});
    ASSERT_TRUE(Get<ConeOfVision2D>("Bystander").VisibleTargets.empty());
    EXPECT_TRUE(hide->isDetected) << "the last enemy in the list sees nobody, the first sees the player";
    // The frames run by Place() have already raised events, so the counters start again from zero
    // here.
    detected = escaped = 0;
    Tick(3);
    // The event repeats while the player is seen instead of firing on a change, and once for both
    // enemies together: three frames give 3, not 6.
    EXPECT_EQ(detected, 3) << "one verdict a frame";
    EXPECT_EQ(escaped, 0);
}

TEST_F(HideTest, HudEventsSwitchTheAreasOffAndOn) {
    GameEvent::Trigger("HUDActivated");
    Place(*player, {0, -1.2f});
    EXPECT_FALSE(hide->AbilityPermitted) << "entering no longer counts";
    GameEvent::Trigger("HUDDeactivated");
    // The entry made while the HUD was on was missed, so the player has to leave and enter again
    // to be noticed.
    Place(*player, {-5, -5});
    Place(*player, {0, -1.2f});
    EXPECT_TRUE(hide->AbilityPermitted);
    GameEvent::Trigger("HUDActivated");
    Place(*player, {-5, -5});
    EXPECT_TRUE(hide->AbilityPermitted) << "leaving no longer counts either";
    GameEvent::Trigger("HUDDeactivated");
    // The permission left over from the missed exit is cleared only by an exit that is heard,
    // hence in and out once more.
    Place(*player, {0, -1.2f});
    Place(*player, {-5, -5});
    EXPECT_FALSE(hide->AbilityPermitted);

    // A disabled ability stops listening.
    hide->SetEnabled(false);
    GameEvent::Trigger("HUDActivated");
    // Still true from the last HUDDeactivated; a listening ability would have turned it off.
    EXPECT_TRUE(hide->allowInteraction);
}

TEST_F(HideTest, FootstepTriggersDoNotStandInAreas) {
    // Running switches on the wide footstep trigger; it overlaps the locker's area from afar.
    rt.Input().SetAxis("Horizontal", 1.0f);
    rt.Input().SetButton("Run", true);
    // The body stays west of the area while the wider running trigger reaches into it.
    Place(*player, {-2.6f, -1.2f});
    Tick(2);
    ASSERT_TRUE(Find("Player/Footsteps").ActiveSelf());
    EXPECT_FALSE(hide->AbilityPermitted);
    rt.Input().SetButton("Run", false);
    rt.Input().SetAxis("Horizontal", 0.0f);
    Place(*player, {0, -1.2f});
    ASSERT_TRUE(hide->AbilityPermitted);
    // The footstep trigger leaving while the body stays inside changes nothing.
    Tick(3);
    // Reached through its parent because a lookup by name passes over inactive objects, as it does
    // with BlackOut.
    EXPECT_FALSE(Find("Player").FindChild("Footsteps")->ActiveSelf());
    EXPECT_TRUE(hide->AbilityPermitted);
}

TEST(HideAbilityTest, WithoutARotationAbilityItSaysSoOnceAndStillHides) {
    test::RegisterNoiseAndPlayerData();
    Runtime rt;
    // Has to exist before the first frame, when the missing rotation ability is reported.
    LogCapture log;
    SceneObject& o = rt.CreateObject("Player");
    auto& character = o.AddComponent<Character>();
    auto& hide = o.AddComponent<CharacterHideAbility>();
    SceneObject& blocking = rt.CreateObject("Blocker", &o);
    blocking.SetActive(false);
    // Assigned by hand, as no prefab supplies it, and started inactive so that switching it on can
    // be seen.
    hide._hideOutBlockingCollider = blocking.AddComponent<BoxCollider2D>();
    rt.Tick(0.02f);
    rt.Tick(0.02f);
    // Two frames have run but the error came once. Counted before Hide(), whose own message about
    // a missing hide-out would come later.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "This Character has no CharacterRotation2D script attached to it"));
    // Called directly because no area here grants permission; the second call below brings the
    // character out again.
    hide.Hide();
    EXPECT_TRUE(hide.isHidden);
    EXPECT_TRUE(blocking.ActiveSelf());
    EXPECT_EQ(character.ConditionState.CurrentState(), ConditionStates::Frozen);
    hide.Hide();
    EXPECT_FALSE(blocking.ActiveSelf());
    EXPECT_EQ(character.ConditionState.CurrentState(), ConditionStates::Normal);
}

}  // namespace
}  // namespace kep

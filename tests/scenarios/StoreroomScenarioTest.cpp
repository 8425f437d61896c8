// The Storeroom played through the input source only (axes, buttons, pointer clicks): the way in
// from the security wing and back; the aisle's wrench, crowbar and dressings picked up; the tools
// used from the inventory screen; a save point, quitting and continuing with the crowbar's rolled
// damage and both tools' wear as they were; and the wrench used until it breaks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Instantiate.hpp"
#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneManager.hpp"
#include "engine/Transform.hpp"
#include "game/items/composed/ComposedItem.hpp"
#include "game/items/composed/ComposedItemInventorySlot.hpp"
#include "game/items/composed/DurabilityBar.hpp"
#include "game/items/composed/DurabilityUseComponent.hpp"
#include "game/items/composed/RandomizedDamageAttackUseComponent.hpp"
#include "framework/managers/FeedbackPlayer.hpp"
#include "inventory/Inventory.hpp"
#include "ui/UIEventSystem.hpp"
#include "InputScript.hpp"
#include "ScriptPlayer.hpp"
#include "ShippedGameFixture.hpp"

namespace kep {
namespace {

class StoreroomScenario : public ShippedGameFixture {
  protected:
    StoreroomScenario() : ShippedGameFixture("kep-storeroom-scenario") {}

    void Open(const char* scene) {
        ASSERT_TRUE(rt->Scenes().LoadSceneNow(scene));
        Run(40);  // the intro fade
    }
    void WaitFor(const char* scene) {
        for (int i = 0; i < 600 && rt->Scenes().ActiveSceneName() != scene; ++i) Run(1);
        ASSERT_EQ(rt->Scenes().ActiveSceneName(), scene);
        Run(40);
    }
    void Push(const char* axis, float value) {
        rt->Input().SetAxis(axis, value);
        Run(2);
        rt->Input().SetAxis(axis, 0);
        Run(10);
    }
    Inventory& Main() { return *Inventory::Find(*rt, "MainInventory", "Player1"); }
    ComposedItem* Held(const char* id) {
        const std::vector<int> slots = Main().InventoryContains(id);
        return slots.empty() ? nullptr : dynamic_cast<ComposedItem*>(Main().Item(slots.front()));
    }
    float WearOf(const char* id) { return Held(id)->FindComponent<DurabilityUseComponent>()->Durability; }
    float DamageOf(const char* id) { return Held(id)->FindComponent<RandomizedDamageAttackUseComponent>()->Damage; }
    DurabilityBar* BarOfSlot(int i) {
        SceneObject* slot = rt->Find("HUD/InventoryBar/Slot" + std::to_string(i));
        auto* composed = slot ? slot->GetComponent<ComposedItemInventorySlot>() : nullptr;
        return composed ? composed->DurabilityBar.Get() : nullptr;
    }
};

TEST_F(StoreroomScenario, EnteredFromTheSecurityWingsNorthEastRoomAndLeftTheSameWay) {
    Open("SecurityWing");
    WalkTo(2.5f, 0.0f);
    WalkTo(2.5f, 4.0f);      // through the north-east room's door
    WalkTo(8.0f, 5.2f);      // to its north wall
    Press("Interact");
    WaitFor("Storeroom");
    EXPECT_NEAR(PlayerAt().x, 0.0f, 0.3f);
    EXPECT_NEAR(PlayerAt().y, -2.6f, 0.3f);

    WalkTo(0.0f, -3.5f);
    Press("Interact");
    WaitFor("SecurityWing");
    EXPECT_NEAR(PlayerAt().x, 8.0f, 0.3f) << "back at the storeroom door";
    EXPECT_NEAR(PlayerAt().y, 4.5f, 0.3f);
}

TEST_F(StoreroomScenario, ToolsKeepTheirWearAndRollThroughAContinueAndTheWrenchBreaks) {
    Open("Storeroom");
    rt->Input().SetAxis("Vertical", 1);  // up the aisle to the save terminal
    Run(150);
    rt->Input().SetAxis("Vertical", 0);
    Run(5);
    ASSERT_NE(Held("Wrench"), nullptr);
    ASSERT_NE(Held("Crowbar"), nullptr);
    EXPECT_EQ(Main().QuantityOf("FieldDressing"), 2);
    const float damage = DamageOf("Crowbar");
    EXPECT_GE(damage, 20.0f);
    EXPECT_LE(damage, 45.0f);

    // The inventory screen: the wrench twice, then the crowbar once.
    LogCapture log;
    Press("Inventory");
    Press("Interact");
    Press("Interact");
    Push("Horizontal", 1);
    Press("Interact");
    Press("Pause");
    EXPECT_FLOAT_EQ(WearOf("Wrench"), 0.5f);
    EXPECT_FLOAT_EQ(WearOf("Crowbar"), 0.9f);
    EXPECT_TRUE(log.Contains("Performed an attack for " + std::to_string(static_cast<int>(damage)) + " damage"));
    ASSERT_NE(BarOfSlot(0), nullptr);
    EXPECT_FLOAT_EQ(BarOfSlot(0)->Fraction(), 0.5f) << "the hot bar shows the wrench's wear";

    Press("Interact");  // the save terminal
    Run(30);
    QuitAndRestart();
    SceneObject* cont = rt->Find("Menu/ContinueButton");
    ASSERT_NE(cont, nullptr);
    ASSERT_TRUE(UIEventSystem::Of(*rt).ClickOn(*cont));
    WaitFor("Storeroom");
    ASSERT_NE(Held("Wrench"), nullptr);
    EXPECT_FLOAT_EQ(WearOf("Wrench"), 0.5f);
    EXPECT_FLOAT_EQ(WearOf("Crowbar"), 0.9f);
    EXPECT_EQ(DamageOf("Crowbar"), damage) << "rolled once, kept through the save";
    EXPECT_EQ(Main().QuantityOf("FieldDressing"), 2);
    EXPECT_EQ(rt->Find("Pickups/Crowbar1"), nullptr) << "picked up for good";

    // Twice more and the wrench breaks: gone from its slot, its bar hidden.
    log.Clear();
    Press("Inventory");
    Press("Interact");
    EXPECT_FALSE(log.Contains("Wrench broke"));
    Press("Interact");
    EXPECT_TRUE(log.Contains("Wrench broke"));
    EXPECT_EQ(Held("Wrench"), nullptr);
    Press("Pause");
    ASSERT_NE(BarOfSlot(0), nullptr);
    EXPECT_FALSE(BarOfSlot(0)->GetObject().ActiveSelf());
}

TEST_F(StoreroomScenario, TheShippedScriptPicksUpTheAisleAndUsesBothTools) {
    std::string error;
    auto script = app::LoadInputScript("content/scripts/storeroom.txt", error);
    ASSERT_TRUE(script) << error;
    app::ScriptPlayer input(std::move(*script));
    ASSERT_TRUE(rt->Scenes().LoadSceneNow("Storeroom"));
    long f = 1;
    for (; f <= 2000 && !input.QuitAfter(f - 1); ++f) {
        input.BeforeFrame(f, *rt);
        rt->Tick(1.0f / 60.0f);
    }
    ASSERT_LT(f, 2000) << "the script quits";
    ASSERT_NE(Held("Wrench"), nullptr);
    EXPECT_FLOAT_EQ(WearOf("Wrench"), 0.5f) << "the inventory shot shows the wrench's bar at half";
    EXPECT_FLOAT_EQ(WearOf("Crowbar"), 0.9f);
    EXPECT_EQ(Main().QuantityOf("FieldDressing"), 2);
}


// The locked cabinet in the aisle room's south-east corner: refused (and rattling) without a
// lockpick; with one from the workshop's bench the lock is picked (the lockpick is a tool and is
// kept) and the shock coil inside taken at once; it opens only the once.
TEST_F(StoreroomScenario, TheLockedCabinetOpensOnceForALockpickAndHandsOverItsCoil) {
    Open("Storeroom");
    SceneObject* cabinet = rt->Find("Pickups/Cabinet");
    ASSERT_NE(cabinet, nullptr);
    auto* opened = cabinet->FindChild("OpenFeedback")->GetComponent<FeedbackPlayer>();
    auto* locked = cabinet->FindChild("LockedFeedback")->GetComponent<FeedbackPlayer>();
    ASSERT_NE(opened, nullptr);
    ASSERT_NE(locked, nullptr);
    WalkTo(6.0f, -3.5f, false);  // south of the shelf by the door
    Press("Interact");
    EXPECT_EQ(locked->PlayCount(), 1) << "no lockpick: refused";
    EXPECT_EQ(opened->PlayCount(), 0);
    EXPECT_FALSE(cabinet->FindChild("Loot")->ActiveSelf());

    // A lockpick as the bench makes it, dropped at the player's feet and walked over.
    ASSERT_NE(InstantiatePrefab(*rt, "LockpickPickup", PlayerAt() + Vec3{-1.0f, 0.0f, 0.0f}, 0.0f), nullptr);
    WalkTo(5.0f, -3.5f);
    ASSERT_EQ(Main().QuantityOf("Lockpick"), 1);
    WalkTo(6.0f, -3.5f);
    Press("Interact");
    Run(3);
    const int plays = opened->PlayCount();
    EXPECT_GE(plays, 1);
    EXPECT_EQ(Main().QuantityOf("Lockpick"), 1) << "a tool: kept for the next lock";
    EXPECT_EQ(Main().QuantityOf("ShockCoil"), 1) << "taken from the open cabinet";
    EXPECT_FALSE(cabinet->FindChild("Doors")->ActiveSelf());

    Run(40);  // past the delay between uses
    Press("Interact");
    EXPECT_EQ(opened->PlayCount(), plays) << "opens once";
    EXPECT_EQ(Main().QuantityOf("ShockCoil"), 1);
}

// The cleaning bot sweeps the west side of the aisle room, up and down between its two waypoints,
// and never into the middle aisle.
TEST_F(StoreroomScenario, TheCleaningBotSweepsTheWestSideBetweenItsWaypoints) {
    Open("Storeroom");
    SceneObject* bot = rt->Find("Aisle/CleaningBot");
    ASSERT_NE(bot, nullptr);
    bool north = false, south = false;
    float eastmost = -100.0f;
    for (int i = 0; i < 50 * 30 && !(north && south); ++i) {
        Run(1);
        const Vec3 at = bot->GetTransform().Position();
        north = north || std::fabs(at.y - 3.5f) < 0.6f;
        south = south || std::fabs(at.y + 3.5f) < 0.6f;
        eastmost = std::max(eastmost, at.x);
    }
    EXPECT_TRUE(north);
    EXPECT_TRUE(south);
    EXPECT_LT(eastmost, -5.0f) << "out of the middle aisle";
}

}  // namespace
}  // namespace kep

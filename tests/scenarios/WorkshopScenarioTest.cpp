// The shipped Workshop played from content/scripts/workshop.txt through the same script reader and
// player as `kep play --headless` (input reaches the game only through the input source: axes,
// buttons, pointer clicks and drags): ingredients picked up, a stun baton crafted from scrap spread
// over two slots, the baton equipped and unequipped by drag and equipped again by double-click,
// wire and tape combined both ways round, the equipped baton combined with a battery, a scrap
// dropped off the screen, a save; then quit and continue. Also the way in from the security wing
// and back.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Transform.hpp"
#include "inventory/Inventory.hpp"
#include "render/SortingGroup.hpp"
#include "render/SpriteRenderer.hpp"
#include "ui/UIEventSystem.hpp"
#include "InputScript.hpp"
#include "ScriptPlayer.hpp"
#include "ShippedGameFixture.hpp"

namespace kep {
namespace {

constexpr float kStep = 1.0f / 60.0f;  // as `kep play --headless`, so the script's frames hold

class WorkshopScenario : public ShippedGameFixture {
  protected:
    WorkshopScenario() : ShippedGameFixture("kep-workshop-scenario") {}

    Inventory& Bag() { return *Inventory::Find(*rt, "MainInventory", "Player1"); }
    Inventory& Weapon() { return *Inventory::Find(*rt, "WeaponInventory", "Player1"); }
    void Tick(int frames) {
        for (int i = 0; i < frames; ++i) rt->Tick(kStep);
    }
    void WaitForScene(const std::string& name) {
        for (int i = 0; i < 600 && rt->Scenes().ActiveSceneName() != name; ++i) Tick(1);
        ASSERT_EQ(rt->Scenes().ActiveSceneName(), name);
        Tick(40);  // the intro fade
    }
    // Plays a script; after each listed frame its check runs.
    void Play(const std::string& file, const std::map<long, std::function<void()>>& checks = {}) {
        std::string error;
        auto script = app::LoadInputScript(file, error);
        ASSERT_TRUE(script) << error;
        app::ScriptPlayer input(std::move(*script));
        for (long f = 1; !input.QuitAfter(f - 1) && f <= 2000; ++f) {
            input.BeforeFrame(f, *rt);
            ASSERT_EQ(input.Failure(), "");
            rt->Tick(kStep);
            if (auto it = checks.find(f); it != checks.end()) it->second();
        }
    }
    // What the run inventory holds of the items this level deals in.
    std::string Holding() {
        std::string out;
        for (const char* id : {"Scrap", "Tape", "Wire", "Battery", "StunBaton", "Tripwire"})
            out += std::string(out.empty() ? "" : " ") + id + "=" + std::to_string(Bag().QuantityOf(id));
        return out;
    }
    Vec3 PlayerAt() { return rt->FindWithTag("Player")->GetTransform().Position(); }
};

TEST_F(WorkshopScenario, CraftCombineEquipDropSaveQuitAndContinue) {
    ASSERT_TRUE(rt->Scenes().LoadSceneNow("Workshop"));
    Play("content/scripts/workshop.txt",
         {{158, [&] { EXPECT_EQ(Holding(), "Scrap=3 Tape=3 Wire=3 Battery=2 StunBaton=0 Tripwire=0"); }},
          {159, [&] { EXPECT_EQ(Bag().InventoryContains("Scrap").size(), 2u) << "the scrap spreads over two slots"; }},
          {175, [&] { EXPECT_EQ(Holding(), "Scrap=1 Tape=2 Wire=3 Battery=1 StunBaton=1 Tripwire=0"); }},
          {215, [&] {
               EXPECT_EQ(Weapon().QuantityOf("StunBaton"), 1) << "equipped by drag";
               EXPECT_EQ(Bag().QuantityOf("StunBaton"), 0);
           }},
          {235, [&] { EXPECT_EQ(Holding(), "Scrap=1 Tape=1 Wire=2 Battery=1 StunBaton=0 Tripwire=1"); }},
          {255, [&] { EXPECT_EQ(Holding(), "Scrap=1 Tape=0 Wire=1 Battery=1 StunBaton=0 Tripwire=2"); }},
          {275, [&] {
               EXPECT_EQ(Weapon().NumberOfFilledSlots(), 0) << "unequipped by drag";
               EXPECT_EQ(Bag().QuantityOf("StunBaton"), 1);
           }},
          {289, [&] { EXPECT_EQ(Weapon().QuantityOf("StunBaton"), 1) << "equipped by double-click"; }},
          {298, [&] {
               EXPECT_EQ(Weapon().QuantityOf("ShockBaton"), 1) << "combined in the weapon slot";
               EXPECT_EQ(Bag().QuantityOf("Battery"), 0);
           }},
          {320, [&] {
               EXPECT_EQ(Bag().QuantityOf("Scrap"), 0);
               EXPECT_NE(rt->Find("ScrapPickup(Clone)"), nullptr) << "dropped into the level";
           }}});
    const std::string held = Holding();
    EXPECT_EQ(held, "Scrap=0 Tape=0 Wire=1 Battery=0 StunBaton=0 Tripwire=2");

    QuitAndRestart();
    SceneObject* resume = rt->Find("Menu/ContinueButton");
    ASSERT_NE(resume, nullptr);
    ASSERT_TRUE(UIEventSystem::Of(*rt).ClickOn(*resume));
    WaitForScene("Workshop");
    EXPECT_EQ(Holding(), held);
    EXPECT_EQ(Weapon().QuantityOf("ShockBaton"), 1);
    for (const char* picked : {"Scrap", "Tape", "Wire", "Battery"}) {
        const SceneObject* pickup = nullptr;
        rt->VisitObjects([&](SceneObject& o) {
            if (o.Name() == picked && o.Parent() && o.Parent()->Name() == "Ingredients") pickup = &o;
            return pickup == nullptr;
        });
        ASSERT_NE(pickup, nullptr) << picked;
        EXPECT_FALSE(pickup->ActiveSelf()) << picked << " stays picked up";
    }
}

TEST_F(WorkshopScenario, InFromTheSecurityWingsNorthWestRoomAndBack) {
    ASSERT_TRUE(rt->Scenes().LoadSceneNow("SecurityWing"));
    Tick(40);
    auto walk = [&](const char* axis, float value, float until) {
        rt->Input().SetAxis(axis, value);
        for (int i = 0; i < 400; ++i) {
            const Vec3 p = PlayerAt();
            const float at = axis[0] == 'H' ? p.x : p.y;
            if ((value > 0 && at >= until) || (value < 0 && at <= until)) break;
            Tick(1);
        }
        rt->Input().SetAxis(axis, 0);
        Tick(2);
    };
    walk("Horizontal", 1, -6.2f);  // along the corridor to the north-west room's door
    walk("Vertical", 1, 4.0f);
    walk("Horizontal", -1, -10.0f);
    rt->Input().SetButton("Interact", true);
    Tick(1);
    rt->Input().SetButton("Interact", false);
    WaitForScene("Workshop");
    EXPECT_NEAR(PlayerAt().x, -7.5f, 0.3f);
    EXPECT_NEAR(PlayerAt().y, -2.5f, 0.3f);

    walk("Horizontal", -1, -8.5f);
    rt->Input().SetButton("Interact", true);
    Tick(1);
    rt->Input().SetButton("Interact", false);
    WaitForScene("SecurityWing");
    EXPECT_NEAR(PlayerAt().x, -9.5f, 0.3f) << "at the workshop door";
    EXPECT_NEAR(PlayerAt().y, 4.0f, 0.3f);
}


// What hangs from the ceiling draws over whoever walks below it, except the player: the tool rack (a
// sorting group) and the duct over the store's doorway (a sprite) drop under the characters while
// the player is beneath them, and go back up once it has walked on.
TEST_F(WorkshopScenario, CeilingFittingsDropUnderThePlayerWhileItWalksBeneath) {
    ASSERT_TRUE(rt->Scenes().LoadSceneNow("Workshop"));
    Tick(40);
    SceneObject* rack = rt->Find("Fittings/ToolRack");
    SceneObject* duct = rt->Find("Fittings/Duct");
    ASSERT_NE(rack, nullptr);
    ASSERT_NE(duct, nullptr);
    auto rackLayer = [&] { return rack->GetComponent<SortingGroup>()->sortingLayerName; };
    auto ductLayer = [&] { return duct->GetComponent<SpriteRenderer>()->sortingLayerName; };
    EXPECT_EQ(rackLayer(), "Foreground");
    EXPECT_EQ(ductLayer(), "Foreground");

    struct Leg {
        float x, y;
        bool xFirst;
        const char* rack;
        const char* duct;
    };
    for (const Leg& leg : {Leg{4.0f, -2.5f, true, "Foreground", "Foreground"},  // along the south side
                           Leg{4.0f, 1.5f, false, "Ground", "Foreground"},      // under the rack
                           Leg{4.0f, 4.0f, false, "Foreground", "Foreground"},  // past it
                           Leg{9.5f, 4.0f, true, "Foreground", "Ground"},       // under the duct
                           Leg{12.5f, 4.0f, true, "Foreground", "Foreground"}}) {
        WalkTo(leg.x, leg.y, leg.xFirst);
        EXPECT_EQ(rackLayer(), leg.rack) << "at " << leg.x << "," << leg.y;
        EXPECT_EQ(ductLayer(), leg.duct) << "at " << leg.x << "," << leg.y;
    }
}

}  // namespace
}  // namespace kep

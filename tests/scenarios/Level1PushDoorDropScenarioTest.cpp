// Level1's crate, door and dropped items played from the start screen through the input source only:
// the crate pulled out of the gap and the guard taking the new way, the door and a dropped battery
// kept through a visit to Level2, a save point, a quit and a continue, and a new game undoing both.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "framework/character/CharacterController2D.hpp"
#include "framework/zones/Door.hpp"
#include "game/player/CharacterPushPullObject2D.hpp"
#include "inventory/Inventory.hpp"
#include "inventory/InventoryItem.hpp"
#include "inventory/ItemPicker.hpp"
#include "pathfinding/GridData.hpp"
#include "pathfinding/PathfindingService.hpp"
#include "physics/Rigidbody2D.hpp"
#include "ui/UIEventSystem.hpp"
#include "ShippedGameFixture.hpp"

namespace kep {
namespace {

class Level1Scenario : public ShippedGameFixture {
  protected:
    Level1Scenario() : ShippedGameFixture("kep-level1-scenario") {}

    void Click(const std::string& path) {
        SceneObject* o = rt->Find(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(UIEventSystem::Of(*rt).ClickOn(*o)) << path;
        Run(2);
    }
    void RunUntilIn(const std::string& level) {
        for (int i = 0; i < 600 && rt->Scenes().ActiveSceneName() != level; ++i) Run(1);
        ASSERT_EQ(rt->Scenes().ActiveSceneName(), level);
        Run(40);  // the intro fade
    }
    void StartFromMenu(const char* button) {
        Click(std::string("Menu/") + button);
        RunUntilIn("Level1");
    }
    // Walks into a level exit zone and takes it.
    void ExitAt(float x, float y, const std::string& to, bool xFirst = true) {
        WalkTo(x, y, xFirst);
        Press("Interact");
        RunUntilIn(to);
    }
    [[nodiscard]] Door& SouthDoor() { return *rt->Find("SouthDoor")->GetComponent<Door>(); }
    [[nodiscard]] std::vector<ItemPicker*> Drops() {
        std::vector<ItemPicker*> drops;
        for (ItemPicker* p : rt->FindObjectsOfType<ItemPicker>())
            if (p->GetObject().Name().ends_with("(Clone)")) drops.push_back(p);
        return drops;
    }
    [[nodiscard]] bool Walkable(Vec2 at) {
        auto grid = PathfindingService::Instance(*rt).FirstGridGraph()->Snapshot();
        const GridPoint p = grid->WorldToGrid(at);
        return grid->Walkable(p.x, p.y);
    }
    // Runs up to `frames` frames; the y at which the guard next crosses the wall's line (x = -0.5),
    // or nothing.
    std::optional<float> GuardCrossing(int frames) {
        SceneObject* guard = rt->Find("Guard");
        float lastX = guard->GetTransform().Position().x;
        for (int i = 0; i < frames; ++i) {
            Run(1);
            const Vec3 p = guard->GetTransform().Position();
            if ((lastX + 0.5f) * (p.x + 0.5f) <= 0.0f && lastX != p.x) return p.y;
            lastX = p.x;
        }
        return std::nullopt;
    }
};

TEST_F(Level1Scenario, PullingTheCrateOutOfTheGapGivesTheGuardTheShortWay) {
    StartFromMenu("NewGameButton");
    const Vec2 gap{-0.5f, -5.5f};
    EXPECT_FALSE(Walkable(gap)) << "the crate closes the near gap";

    // With the gap closed the guard walks round by the far end of the wall.
    const std::optional<float> before = GuardCrossing(600);
    ASSERT_TRUE(before);
    EXPECT_LT(*before, -10.5f);

    // Into the doorway north of the crate, facing it.
    WalkTo(-0.5f, -2.0f);
    WalkTo(-0.5f, -4.4f);
    auto* push = rt->FindWithTag("Player")->GetComponent<CharacterPushPullObject2D>();
    Press("Interact");
    ASSERT_TRUE(push->isGrabbingBox);

    // Pulled north at half pace, Run held to no effect.
    rt->Input().SetButton("Run", true);
    const float startY = PlayerAt().y;
    rt->Input().SetAxis("Vertical", 1);
    Run(50);
    rt->Input().SetAxis("Vertical", 0);
    rt->Input().SetButton("Run", false);
    Run(2);
    EXPECT_NEAR(PlayerAt().y - startY, 2.0f, 0.3f) << "a second at half the walk speed of 4";
    Press("Interact");
    EXPECT_FALSE(push->isGrabbingBox);
    auto* crate = rt->Find("GapCrate")->GetComponent<Rigidbody2D>();
    EXPECT_TRUE(crate->IsKinematic());
    EXPECT_GT(crate->GetTransform().Position().y, -4.0f) << "out of the gap and the doorway";
    EXPECT_TRUE(Walkable(gap)) << "rescanned on release";
    EXPECT_FALSE(Walkable(crate->GetTransform().Position().xy()));

    WalkTo(-6.0f, -1.5f);  // out of the guard's way
    // The guard's next crossing takes the gap.
    std::optional<float> after;
    for (int tries = 0; tries < 3 && !(after && *after > -7.0f); ++tries) after = GuardCrossing(700);
    ASSERT_TRUE(after);
    EXPECT_GT(*after, -7.0f) << "through the near gap";

    // Away to Level2 and back: the crate where it was left, and the graph scanned with it there.
    const Vec3 left = crate->GetTransform().Position();
    ExitAt(6.3f, 2.0f, "Level2", false);
    ExitAt(-6.3f, -2.0f, "Level1", false);
    const Vec3 again = rt->Find("GapCrate")->GetTransform().Position();
    EXPECT_NEAR(again.x, left.x, 1e-3f);
    EXPECT_NEAR(again.y, left.y, 1e-3f);
    EXPECT_TRUE(Walkable(gap));
    EXPECT_FALSE(Walkable(again.xy()));
}

TEST_F(Level1Scenario, TheVentShovesThePlayerBackOutOfTheCorner) {
    StartFromMenu("NewGameButton");
    WalkTo(-5.0f, 3.4f, false);
    WalkTo(4.5f, 3.4f);
    auto* controller = rt->FindWithTag("Player")->GetComponent<CharacterController2D>();
    Vec2 shove{};
    rt->Input().SetAxis("Horizontal", 1);
    for (int i = 0; i < 100 && Length(shove) < 1.0f; ++i) {
        Run(1);
        shove = controller->ImpactVelocity();
    }
    rt->Input().SetAxis("Horizontal", 0);
    EXPECT_GT(Length(shove), 10.0f);
    EXPECT_LT(shove.x, 0.0f) << "away from the vent";
    Run(50);
    EXPECT_LT(PlayerAt().x, 4.5f) << "shoved back past where it started its last steps";
}

TEST_F(Level1Scenario, DoorAndDropOutliveLevelChangesASavePointAndAQuitAndANewGameUndoesThem) {
    StartFromMenu("NewGameButton");
    EXPECT_FALSE(SouthDoor().IsOpen());
    WalkTo(-0.3f, -2.0f);  // over the battery and the rattle

    // The door, opened at its switch.
    WalkTo(4.5f, -3.4f);
    Press("Interact");
    ASSERT_TRUE(SouthDoor().IsOpen());
    EXPECT_TRUE(Walkable({4.5f, -4.5f})) << "the open door lets paths through";

    // The first slot's batteries (a full stack, with the four picked by the door) dropped from the
    // inventory screen with Action.
    WalkTo(-3.0f, -2.2f);
    Inventory& main = *Inventory::Find(*rt, "MainInventory", "Player1");
    const int carried = main.QuantityOf("Battery");
    Press("Inventory");
    Press("Action");
    Press("Inventory");
    ASSERT_EQ(Drops().size(), 1u);
    const Vec3 dropped = Drops()[0]->GetTransform().Position();
    const int stack = Drops()[0]->RemainingQuantity();
    EXPECT_EQ(stack, 5);
    EXPECT_EQ(main.QuantityOf("Battery"), carried - stack);

    // Away from the drop first, then to the exit to Level2 and back.
    const Vec3 p = PlayerAt();
    const bool dropOnTheEastLeg = std::fabs(dropped.y - p.y) < 0.9f && dropped.x > p.x;
    ExitAt(6.3f, 2.0f, "Level2", !dropOnTheEastLeg);
    ExitAt(-6.3f, -2.0f, "Level1", false);
    const auto expectKept = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(SouthDoor().IsOpen());
        EXPECT_TRUE(Walkable({4.5f, -4.5f}));
        const std::vector<ItemPicker*> drops = Drops();
        ASSERT_EQ(drops.size(), 1u) << "the drop, once";
        EXPECT_EQ(drops[0]->Item->ItemID, "Battery");
        EXPECT_EQ(drops[0]->RemainingQuantity(), stack);
        const Vec3 at = drops[0]->GetTransform().Position();
        EXPECT_NEAR(at.x, dropped.x, 1e-3f);
        EXPECT_NEAR(at.y, dropped.y, 1e-3f);
    };
    expectKept("back from Level2");

    // The save terminal, a quit and a continue.
    WalkTo(-2.0f, 3.0f);
    Press("Interact");
    Run(10);
    QuitAndRestart();
    StartFromMenu("ContinueButton");
    expectKept("continued after a quit");

    // A second drop and a quit without a save point: the continue brings back the save point's one.
    Inventory& mainAgain = *Inventory::Find(*rt, "MainInventory", "Player1");
    ASSERT_TRUE(mainAgain.IsEmptySlot(0));
    ASSERT_FALSE(mainAgain.IsEmptySlot(1));
    Press("Inventory");
    rt->Input().SetAxis("Horizontal", 1);  // the second slot
    Run(2);
    rt->Input().SetAxis("Horizontal", 0);
    Run(2);
    Press("Action");
    Press("Inventory");
    ASSERT_EQ(Drops().size(), 2u);
    QuitAndRestart();
    StartFromMenu("ContinueButton");
    expectKept("continued after a quit without saving");

    // A new game: the door closed and no drop.
    QuitAndRestart();
    StartFromMenu("NewGameButton");
    EXPECT_FALSE(SouthDoor().IsOpen());
    EXPECT_FALSE(Walkable({4.5f, -4.5f}));
    EXPECT_TRUE(Drops().empty());
}

}  // namespace
}  // namespace kep

// Adding, removing, moving, using, equipping and dropping, and the look-ups other code relies on.
#include <gtest/gtest.h>

#include "engine/Log.hpp"
#include "engine/Transform.hpp"
#include "inventory/InventoryFixture.hpp"
#include "inventory/ItemPicker.hpp"
#include "physics/BoxCollider2D.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterInventory.hpp"

namespace kep {
namespace {

using test::Layout;

class InventoryTest : public test::InventoryFixture {};

// One row of the table: the adds run in order, lastAdded is what the final AddItem returned, and
// layout is the bag after all of them.
struct AddCase {
    const char* name;
    int slots;
    std::vector<std::pair<const char*, int>> adds;  // item id, quantity, in order
    int lastAdded;
    const char* layout;
};

class InventoryAddTest : public test::InventoryFixture, public ::testing::WithParamInterface<AddCase> {};

// AddItem returns how many went in, which can be less than asked. Twenty batteries stop at the
// item's maximum of 12 and lie as 5, 5 and 2, with a slot still free. Nine batteries beside a
// medkit in a two-slot bag give 5, one full stack in the only free slot.
TEST_P(InventoryAddTest, StacksFirstThenFreeSlotsAndReportsWhatWentIn) {
    const AddCase& c = GetParam();
    Inventory& inventory = MakeInventory("Bag", c.slots);
    int added = -1;
    for (const auto& [id, quantity] : c.adds) added = inventory.AddItem(*ItemOf(id), quantity);
    EXPECT_EQ(added, c.lastAdded);
    EXPECT_EQ(Layout(inventory), c.layout);
}

// Battery: stacks of 5, at most 12 in an inventory; Medkit: stacks of 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, InventoryAddTest,
    ::testing::Values(
        AddCase{"OneStack", 3, {{"Battery", 3}}, 3, "Battery x3 | - | -"},
        AddCase{"TopsUpBeforeNewSlot", 3, {{"Battery", 3}, {"Battery", 4}}, 4, "Battery x5 | Battery x2 | -"},
        AddCase{"CappedByMaximumQuantity", 4, {{"Battery", 20}}, 12, "Battery x5 | Battery x5 | Battery x2 | -"},
        AddCase{"FullTakesPart", 2, {{"Medkit", 1}, {"Battery", 9}}, 5, "Medkit x1 | Battery x5"},
        AddCase{"FullTakesNothing", 1, {{"Medkit", 1}, {"Medkit", 1}}, 0, "Medkit x1"},
        AddCase{"ZeroAndNegativeAddNothing", 2, {{"Battery", 0}, {"Battery", -3}}, 0, "- | -"},
        AddCase{"GapsFillInOrder", 3, {{"Medkit", 3}}, 3, "Medkit x1 | Medkit x1 | Medkit x1"}),
    [](const auto& info) { return std::string(info.param.name); });

// Eight batteries lie as 5 and 3, and taking 2 from slot 1 leaves 5 and 1. Removing 3 by id then
// takes the 1 from slot 1 and 2 from slot 0, which leaves 3.
TEST_F(InventoryTest, RemovalLowersAndEmptiesSlotsAndRefusesNonsense) {
    Inventory& bag = MakeInventory("Bag", 3);
    bag.AddItem(*ItemOf("Battery"), 8);
    EXPECT_TRUE(bag.RemoveItem(1, 2));
    EXPECT_EQ(Layout(bag), "Battery x5 | Battery x1 | -");
    // Refused in turn: an empty slot, a quantity of zero, and an index past the three slots.
    EXPECT_FALSE(bag.RemoveItem(2, 1));
    EXPECT_FALSE(bag.RemoveItem(0, 0));
    EXPECT_FALSE(bag.RemoveItem(7, 1));
    EXPECT_EQ(bag.RemoveItemByID("Battery", 3), 3) << "from the last stack backwards";
    EXPECT_EQ(Layout(bag), "Battery x3 | - | -");
    EXPECT_EQ(bag.RemoveItemByID("Battery", 10), 3) << "never more than there is";
    EXPECT_EQ(bag.RemoveItemByID("", 1), 0);
    EXPECT_EQ(bag.NumberOfFreeSlots(), 3);
}

// Moving onto an empty slot needs only a movable item; moving onto a taken one swaps the two, and
// both must allow it.
TEST_F(InventoryTest, MovesOntoEmptySlotsAndSwapsOnlyWhenBothMay) {
    Inventory& bag = MakeInventory("Bag", 4);
    bag.AddItem(*ItemOf("Battery"), 1);
    bag.AddItem(*ItemOf("Medkit"), 1);
    bag.AddItem(*ItemOf("Keycard"), 1);
    EXPECT_TRUE(bag.MoveItem(0, 3));
    EXPECT_EQ(Layout(bag), "- | Medkit x1 | Keycard x1 | Battery x1");
    // Slot 3 now holds the battery, so this exchanges it with the medkit.
    EXPECT_TRUE(bag.MoveItem(1, 3));
    EXPECT_EQ(Layout(bag), "- | Battery x1 | Keycard x1 | Medkit x1");
    EXPECT_FALSE(bag.MoveItem(2, 0)) << "a keycard cannot move";
    // The battery itself may move and swap; it is the keycard in the target slot that forbids it.
    EXPECT_FALSE(bag.MoveItem(1, 2)) << "nor swap";
    EXPECT_FALSE(bag.MoveItem(0, 1)) << "nothing to move";

    Inventory& other = MakeInventory("Other", 1);
    // The medkit fills the other inventory's single slot, so the battery tried next has nowhere to
    // go and stays in the bag.
    EXPECT_TRUE(bag.MoveItemToInventory(3, other));
    EXPECT_FALSE(bag.MoveItemToInventory(1, other)) << "its one slot is taken";
    EXPECT_EQ(Layout(other), "Medkit x1");
}

// Use reports whether it acted; only an acting use consumes.
class Refusing : public InventoryItem {
  public:
    // What Use returns. The test switches it on the item in the bag to turn a refused use into an
    // acting one.
    bool answer = false;
    int uses = 0;
    bool Use(const std::string&) override {
        ++uses;
        return answer;
    }
    // Keeps the derived type, so the copy in the bag still runs this Use and the test's
    // static_cast to Refusing holds.
    std::shared_ptr<InventoryItem> Copy() const override { return std::make_shared<Refusing>(*this); }
};

// Two flares and three uses: the first is refused and costs nothing, the next two act and take the
// stack from 2 to 1 to empty.
TEST_F(InventoryTest, UseConsumesOnlyWhatActedAndOnlyUsableItems) {
    Inventory& bag = MakeInventory("Bag", 3);
    Refusing flare;
    flare.ItemID = "Flare";
    flare.Usable = true;
    flare.MaximumStack = 5;
    bag.AddItem(flare, 2);
    // Points at the bag's own item, not at the local flare, because answer has to change on the
    // one that UseItem calls.
    auto* held = static_cast<Refusing*>(bag.Item(0));
    int used = 0;
    struct Counter : InventoryEventListener {
        int* n;
        // The comparison adds 1 for an ItemUsed event and 0 for any other.
        void OnInventoryEvent(const InventoryEvent& e) override { *n += e.EventType == InventoryEventType::ItemUsed; }
    } counter;
    counter.n = &used;
    InventoryEventManager::AddListener(&counter);

    EXPECT_FALSE(bag.UseItem(0));
    EXPECT_EQ(bag.QuantityAt(0), 2);
    held->answer = true;
    // The string_view selects the look-up by item id instead of by slot index.
    EXPECT_TRUE(bag.UseItem(std::string_view("Flare")));
    EXPECT_EQ(bag.QuantityAt(0), 1);
    EXPECT_TRUE(bag.UseItem(0));
    EXPECT_TRUE(bag.IsEmptySlot(0));
    // Two, not three: the refused use sent no ItemUsed event.
    EXPECT_EQ(used, 2);

    bag.AddItem(*ItemOf("Keycard"), 1);
    EXPECT_FALSE(bag.UseItem(0)) << "not usable";
    // The counter lives on this function's stack, so it has to leave the listener list before the
    // function returns.
    InventoryEventManager::RemoveListener(&counter);
}

// The knife's record names "Hands" as its equipment inventory, so the object name here must match
// it. Unequipping brings the knife back to MainInventory.
TEST_F(InventoryTest, EquipMovesToTheEquipmentInventoryAndBackAndSwapsAOneSlotHand) {
    Inventory& bag = MakeInventory("MainInventory", 3);
    Inventory& hands = MakeInventory("Hands", 1, InventoryTypes::Equipment);
    bag.AddItem(*ItemOf("Knife"), 1);
    bag.AddItem(*ItemOf("Medkit"), 1);
    EXPECT_FALSE(bag.EquipItem(1)) << "not equippable";
    EXPECT_TRUE(bag.EquipItem(0));
    EXPECT_EQ(Layout(hands), "Knife x1");
    EXPECT_EQ(Layout(bag), "- | Medkit x1 | -");
    EXPECT_FALSE(bag.UnEquipItem(1)) << "a main inventory unequips nothing";
    EXPECT_TRUE(hands.UnEquipItem(0));
    EXPECT_EQ(Layout(bag), "Knife x1 | Medkit x1 | -");

    // A second knife in hand: the first goes back.
    bag.AddItem(*ItemOf("Knife"), 1);
    // At this point the bag holds a knife in slot 0, the medkit in slot 1 and the second knife in
    // slot 2. The first goes into the empty hand.
    EXPECT_TRUE(bag.EquipItem(0));
    EXPECT_TRUE(bag.EquipItem(2));
    EXPECT_EQ(Layout(hands), "Knife x1");
    // One knife in hand and one in the bag: the swap neither lost nor doubled any.
    EXPECT_EQ(bag.QuantityOf("Knife"), 1);
}

// The pick-up comes from the prefab named in the battery's record. That prefab sets the item but
// no quantity, so the 4 checked here has to come from the dropped stack.
TEST_F(InventoryTest, DropSpawnsAPickUpCarryingTheStackNearThePlayer) {
    Inventory& bag = MakeInventory("Bag", 2);
    SceneObject& player = rt.CreateObject("Player");
    player.GetTransform().SetPosition({3, 4, 0});
    bag.TargetTransform = &player.GetTransform();
    bag.AddItem(*ItemOf("Battery"), 4);
    bag.AddItem(*ItemOf("Keycard"), 1);
    EXPECT_FALSE(bag.DropItem(1)) << "keycards cannot be dropped";
    ASSERT_TRUE(bag.DropItem(0));
    EXPECT_TRUE(bag.IsEmptySlot(0));
    ItemPicker* picker = rt.FindObjectOfType<ItemPicker>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->Item->ItemID, "Battery");
    EXPECT_EQ(picker->RemainingQuantity(), 4);
    const Vec3 at = picker->GetObject().GetTransform().Position();
    // Distance from the player at (3, 4). Drops land between 0.5 and 1 unit away, and the bounds
    // are widened by 0.0001 for float rounding.
    const float d = std::hypot(at.x - 3, at.y - 4);
    EXPECT_GE(d, 0.5f - 1e-4f);
    EXPECT_LE(d, 1.0f + 1e-4f);
}

// A wall beside the player: drops land on the open side, where they can be picked up again.
TEST_F(InventoryTest, DropsLandClearOfWalls) {
    Inventory& bag = MakeInventory("Bag", 1);
    SceneObject& player = rt.CreateObject("Player");
    bag.TargetTransform = &player.GetTransform();
    SceneObject& wall = rt.CreateObject("Wall");
    wall.SetActive(false);
    // Centred at x = 2.5 and 4.4 wide, the wall spans x from 0.3 to 4.7, and its height of 6
    // covers y from -3 to 3. That is more than a drop's reach on the player's east side.
    wall.GetTransform().SetPosition({2.5f, 0, 0});
    wall.AddComponent<BoxCollider2D>().size = {4.4f, 6.0f};  // everything east of x = 0.3
    wall.SetActive(true);
    Tick(1);
    // A single drop might miss the wall anyway, so twelve are made. The bag has one slot, which
    // each drop must empty before the next battery is added.
    for (int i = 0; i < 12; ++i) {
        bag.AddItem(*ItemOf("Battery"), 1);
        ASSERT_TRUE(bag.DropItem(0));
    }
    for (ItemPicker* picker : rt.FindObjectsOfType<ItemPicker>())
        EXPECT_LT(picker->GetTransform().Position().x, 0.05f) << "inside the wall";
}

// An event must match both the inventory's name and its player. The first pick has the wrong
// player and the second the wrong name, so the bag stays empty until the third.
TEST_F(InventoryTest, EventsForItsNameAndPlayerAreHandledOthersIgnored) {
    Inventory& bag = MakeInventory("Bag", 2);
    auto battery = ItemOf("Battery");
    InventoryEvent::Trigger(InventoryEventType::Pick, nullptr, "Bag", battery, 2, 0, "Player2");
    InventoryEvent::Trigger(InventoryEventType::Pick, nullptr, "Other", battery, 2, 0, "Player1");
    EXPECT_EQ(Layout(bag), "- | -");
    InventoryEvent::Trigger(InventoryEventType::Pick, nullptr, "Bag", battery, 2, 0, "Player1");
    // Destroys slot 1, which is empty, so the batteries in slot 0 must be left alone.
    InventoryEvent::Trigger(InventoryEventType::Destroy, nullptr, "Bag", nullptr, 0, 1, "Player1");
    EXPECT_EQ(Layout(bag), "Battery x2 | -");
    InventoryEvent::Trigger(InventoryEventType::UseRequest, nullptr, "Bag", nullptr, 0, 0, "Player1");
    EXPECT_EQ(Layout(bag), "Battery x1 | -");
}

// Among inventories with the same name and player, the one made last is found.
TEST_F(InventoryTest, LookUpsByNameAndPlayerTakeTheLastAndForgetDestroyedOnes) {
    Inventory& first = MakeInventory("Stash", 1);
    Inventory& second = MakeInventory("Stash", 1);
    Inventory& theirs = MakeInventory("Stash", 1);
    // Set after the inventory went active, so the look-up has to go by the current player id and
    // not one noted at creation.
    theirs.PlayerID = "Player2";
    EXPECT_EQ(Inventory::Find(rt, "Stash", "Player1"), &second);
    EXPECT_EQ(Inventory::Find(rt, "Stash", "Player2"), &theirs);
    EXPECT_EQ(Inventory::Find(rt, "Nope", "Player1"), nullptr);
    // The object is only marked here, yet the look-up must already pass over it and fall back to
    // the first stash.
    rt.Destroy(second.GetObject());
    EXPECT_EQ(Inventory::Find(rt, "Stash", "Player1"), &first) << "a pending destroy no longer counts";
    Tick();
    // After a tick the destroyed one is gone from the full list too, leaving first and theirs.
    EXPECT_EQ(Inventory::All(rt).size(), 2u);
}

// Seven batteries meet one free slot: 5 go in and 2 remain. The second pick finds a medkit and a
// full stack and fails. Once the medkit is removed, the last 2 fit into slot 0.
TEST_F(InventoryTest, PickerSendsWhatFitsAndKeepsTheRest) {
    Inventory& bag = MakeInventory("MainInventory", 2);
    bag.AddItem(*ItemOf("Medkit"), 1);
    SceneObject& o = rt.CreateObject("Pickup");
    o.SetActive(false);
    ItemPicker& picker = o.AddComponent<ItemPicker>();
    picker.Item = ItemOf("Battery");
    picker.Quantity = 7;
    int failed = 0;
    picker.OnPickFailed.Add([&] { ++failed; });
    o.SetActive(true);

    picker.Pick("Player1");
    EXPECT_EQ(Layout(bag), "Medkit x1 | Battery x5");
    EXPECT_EQ(picker.RemainingQuantity(), 2);
    EXPECT_TRUE(o.ActiveSelf()) << "the rest stays in the level";
    picker.Pick("Player1");
    EXPECT_EQ(failed, 1) << "full: nothing sent";
    bag.RemoveItem(0, 1);
    picker.Pick("Player1");
    EXPECT_EQ(Layout(bag), "Battery x2 | Battery x5");
    EXPECT_FALSE(o.ActiveSelf()) << "depleted";
}

// Both inventories share a name, and only the player id on the Character tells them apart. The
// quantities 2 and 5 differ so that reaching the wrong one would show.
TEST_F(InventoryTest, TheCharacterAbilityReachesItsPlayersMainInventory) {
    Inventory& mine = MakeInventory("MainInventory", 3);
    Inventory& theirs = MakeInventory("MainInventory", 3);
    theirs.PlayerID = "Player2";
    mine.AddItem(*ItemOf("Battery"), 2);
    theirs.AddItem(*ItemOf("Battery"), 5);
    SceneObject& body = rt.CreateObject("Hero");
    // Inactive until both components are in place and the player id is set, so the ability starts
    // with its character complete.
    body.SetActive(false);
    body.AddComponent<Character>().PlayerID = "Player1";
    CharacterInventory& ability = body.AddComponent<CharacterInventory>();
    body.SetActive(true);
    EXPECT_EQ(ability.ItemQuantity("Battery"), 2);
    EXPECT_TRUE(ability.UseItem("Battery"));
    EXPECT_EQ(mine.QuantityOf("Battery"), 1);
    EXPECT_FALSE(ability.UseItem("Medkit"));
    // The new name takes effect on the next call, and a name that matches no inventory counts as
    // zero items.
    ability.MainInventoryName = "Elsewhere";
    EXPECT_EQ(ability.ItemQuantity("Battery"), 0);
}

}  // namespace
}  // namespace kep

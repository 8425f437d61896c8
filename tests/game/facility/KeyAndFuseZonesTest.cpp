// The multiple-key door, the fuse box and the storage point: what they ask of the operating
// character's main inventory, and what they take.
#include <gtest/gtest.h>

#include "game/facility/FuseboxOperatedZone.hpp"
#include "game/facility/MultiItemStorageActivatedZone.hpp"
#include "game/facility/MultipleKeyOperatedZone.hpp"

#include "FacilityFixture.hpp"

namespace kep {
namespace {

// Checks what key doors, fuse boxes and storage points count, take or refuse when a character
// operates them. A test stocks the main inventory, makes a zone and fills in its fields, ticks,
// lets the player enter and calls TriggerButtonAction. Callbacks on the zones add to local
// counters, captured by reference, so a zone must not fire after its counters have gone out of
// scope. The table-driven tests share one main inventory between their rows and therefore clear up
// after each.
class KeyAndFuseZones : public test::FacilityFixture {};

// Keys stack by 2, so 10 of them fill five slots and the door has to count and take across slots.
// With 13 held and 10 required, 3 are left; with 9 held, nothing is taken and one refusal is
// recorded.
TEST_F(KeyAndFuseZones, AMultipleKeyDoorOpensOnceOnEnoughKeysAndTakesExactlyThose) {
    struct Case {
        const char* name;
        int held;
        bool removeKeys;
        int activations, keyActions, keysLeft, refusals;
    };
    const Case cases[] = {
        {"one short", 9, true, 0, 0, 9, 1},
        {"enough, over several slots", 10, true, 1, 1, 0, 0},
        {"more than enough", 13, true, 1, 1, 3, 0},
        {"keys kept", 10, false, 1, 1, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The inventory belongs to the fixture and outlives a row. Without this, the 3 keys left
        // by the third row would join the 10 of the fourth and spoil its expected count.
        main.EmptyInventory();
        Give("Key", c.held);
        auto& door = MakeZone<MultipleKeyOperatedZone>();
        door.KeyID = "Key";
        door.NumberOfKeysRequired = 10;
        door.RemoveKeys = c.removeKeys;
        int activations = 0, keyActions = 0;
        door.OnActivation.Add([&] { ++activations; });
        door.KeyAction.Add([&] { ++keyActions; });
        Tick();
        door.TriggerEnter(player);
        door.TriggerButtonAction();
        EXPECT_EQ(activations, c.activations);
        EXPECT_EQ(keyActions, c.keyActions);
        EXPECT_EQ(main.QuantityOf("Key"), c.keysLeft);
        EXPECT_EQ(Refusals(door), c.refusals);
        // The door's callbacks refer to counters local to this row, so it goes before they do.
        rt.Destroy(door.GetObject());
        Tick();
    }
}

TEST_F(KeyAndFuseZones, ADoorActsOnlyForTheCharacterStandingInItNow) {
    Give("Key", 10);
    auto& door = MakeZone<MultipleKeyOperatedZone>();
    door.KeyID = "Key";
    int activations = 0;
    door.OnActivation.Add([&] { ++activations; });
    Tick();
    // Entering first matters: the door has to let go of a character it has already met, not merely
    // start without one.
    door.TriggerEnter(player);
    door.TriggerExit(player);
    door.TriggerButtonAction();  // by a designer action, with nobody there
    EXPECT_EQ(activations, 0);
    EXPECT_EQ(main.QuantityOf("Key"), 10);
}

// One press uses one fuse from each slot, up to the number missing. A single stack of 3 gives 1
// and leaves 2; three single fuses with 2 missing give 2 and leave 1.
TEST_F(KeyAndFuseZones, TheFuseBoxCountsFusesUsedOneASlotAndNeverPastThoseMissing) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> slots;  // item, units, each into a slot of its own
        int missing;
        int placedFirstPress, fusesLeftInHand;
        bool collected;
        int refusals;
    };
    const Case cases[] = {
        {"two separate slots count two", {{"Fuse", 1}, {"Fuse", 1}}, 3, 2, 0, false, 0},
        {"a stack of three counts one", {{"Fuse", 3}}, 3, 1, 2, false, 0},
        {"more slots than missing", {{"Fuse", 1}, {"Fuse", 1}, {"Fuse", 1}}, 2, 2, 1, true, 0},
        {"no fuse", {}, 3, 0, 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main.EmptyInventory();
        // Each entry is put in the slot of its own index. Fuses stack to 3, so a plain add could
        // merge two single ones and the row would no longer test two slots.
        for (std::size_t i = 0; i < c.slots.size(); ++i)
            main.AddItemAt(*ItemOf(c.slots[i].first), c.slots[i].second, static_cast<int>(i));
        Inventory& box = MakeInventory("FuseBoxSlots", 4);
        auto& fuseBox = MakeZone<FuseboxOperatedZone>();
        fuseBox.FuseID = "Fuse";
        fuseBox.remainingFuses = c.missing;
        // The zone is given its target by name, so this has to match the name passed to
        // MakeInventory above.
        fuseBox.TargetInventoryName = "FuseBoxSlots";
        fuseBox.fuseItem = ItemOf("Fuse");
        fuseBox.CollectedFeedback = &fuseBox.GetObject().AddComponent<FeedbackPlayer>();
        int collected = 0;
        fuseBox.OnFusesCollected.Add([&] { ++collected; });
        Tick();
        fuseBox.TriggerEnter(player);
        fuseBox.TriggerButtonAction();
        EXPECT_EQ(fuseBox.remainingFuses, c.missing - c.placedFirstPress);
        EXPECT_EQ(box.QuantityOf("Fuse"), c.placedFirstPress);
        EXPECT_EQ(main.QuantityOf("Fuse"), c.fusesLeftInHand);
        EXPECT_EQ(collected, c.collected ? 1 : 0);
        EXPECT_EQ(fuseBox.CollectedFeedback->PlayCount(), c.collected ? 1 : 0);
        EXPECT_EQ(Refusals(fuseBox), c.refusals);
        rt.Destroy(fuseBox.GetObject());
        // The next row makes another inventory of the same name, so this one must be gone by then.
        rt.Destroy(box.GetObject());
        Tick();
    }
}

// Stuck is defined without the Usable setting that Fuse has. The missing count falls only on a
// successful use, so a failed one leaves both the count and the item as they were.
TEST_F(KeyAndFuseZones, FusesThatCannotBeUsedCountForNothingAndACompleteBoxSwitchesOffOnTheNextPress) {
    main.AddItemAt(*ItemOf("Stuck"), 1, 0);
    auto& fuseBox = MakeZone<FuseboxOperatedZone>();
    fuseBox.FuseID = "Stuck";
    fuseBox.remainingFuses = 1;
    int collected = 0, keyActions = 0;
    fuseBox.OnFusesCollected.Add([&] { ++collected; });
    fuseBox.OnKeyAction.Add([&] { ++keyActions; });
    Tick();
    fuseBox.TriggerEnter(player);
    fuseBox.TriggerButtonAction();
    EXPECT_EQ(fuseBox.remainingFuses, 1) << "the use failed: nothing went in";
    EXPECT_EQ(collected, 0);
    EXPECT_EQ(main.QuantityOf("Stuck"), 1);

    // Brought one at a time over two visits.
    fuseBox.FuseID = "Fuse";
    Give("Fuse", 1);
    fuseBox.TriggerButtonAction();
    EXPECT_EQ(fuseBox.remainingFuses, 0);
    EXPECT_EQ(collected, 1);
    // The press that fills the box and the press that switches it off are separate. This one finds
    // nothing missing, so it runs the key action and clears Activable without reporting the
    // collection again.
    fuseBox.TriggerButtonAction();
    EXPECT_EQ(keyActions, 1);
    EXPECT_FALSE(fuseBox.Activable);
    EXPECT_EQ(collected, 1);
}

TEST_F(KeyAndFuseZones, AStorageChecksEveryRowWithoutTakingAnything) {
    Inventory& tank = MakeInventory("Tank", 2);
    tank.AddItem(*ItemOf("Fuel"), 1);
    auto& storage = MakeZone<MultiItemStorageActivatedZone>();
    // The second row is met from the start by the one fuel put in the tank, so only the main
    // inventory decides. The two rows together give the starting count of 4 + 1 = 5.
    storage.ItemsRequired = {{"", 4, ItemOf("Fuel"), "MainInventory"}, {"", 1, ItemOf("Fuel"), "Tank"}};
    int collected = 0, keyActions = 0;
    storage.OnItemsCollected.Add([&] { ++collected; });
    storage.OnKeyAction.Add([&] { ++keyActions; });
    Tick();
    EXPECT_EQ(storage.remainingItems, 5);
    storage.TriggerEnter(player);
    Give("Fuel", 3);
    storage.TriggerButtonAction();
    EXPECT_EQ(Refusals(storage), 1) << "the first row is short";
    Give("Fuel", 1);
    storage.TriggerButtonAction();
    EXPECT_EQ(collected, 1);
    EXPECT_EQ(storage.remainingItems, 0);
    // The full 4 are still there after the check succeeded: this zone counts items but does not
    // remove them.
    EXPECT_EQ(main.QuantityOf("Fuel"), 4);
    storage.TriggerButtonAction();
    EXPECT_EQ(keyActions, 1);
    EXPECT_FALSE(storage.Activable);
}

TEST_F(KeyAndFuseZones, AStorageAskingForNothingStartsCompleteAndOneWithAMissingInventoryDoesNothing) {
    auto& empty = MakeZone<MultiItemStorageActivatedZone>("Empty");
    // A quantity of zero leaves nothing to collect, so the very first press is already the
    // finishing one. It runs the key action and never reports a collection.
    empty.ItemsRequired = {{"", 0, ItemOf("Fuel"), "MainInventory"}};
    auto& elsewhere = MakeZone<MultiItemStorageActivatedZone>("Elsewhere");
    // No inventory has this name. The press must end without a refusal or a callback, and the
    // count keeps its 1.
    elsewhere.ItemsRequired = {{"", 1, ItemOf("Fuel"), "NoSuchInventory"}};
    int collected = 0, keyActions = 0;
    // Both zones add to the same counters, so the final zero for collected covers them both.
    for (auto* zone : {&empty, &elsewhere}) {
        zone->OnItemsCollected.Add([&] { ++collected; });
        zone->OnKeyAction.Add([&] { ++keyActions; });
    }
    Tick();
    empty.TriggerEnter(player);
    empty.TriggerButtonAction();
    EXPECT_EQ(keyActions, 1);
    EXPECT_FALSE(empty.Activable);
    elsewhere.TriggerEnter(player);
    elsewhere.TriggerButtonAction();
    EXPECT_EQ(Refusals(elsewhere), 0);
    EXPECT_EQ(elsewhere.remainingItems, 1);
    EXPECT_EQ(collected, 0);
}

}  // namespace
}  // namespace kep

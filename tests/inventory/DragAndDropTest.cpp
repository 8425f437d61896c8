// Drag-and-drop between slot grids and double-click on slots, driven through the UI event system
// as a pointer would: a bag, an equipment inventory ("Hands") and a box, each shown by a display
// under one canvas that carries the drag component.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/SceneObject.hpp"
#include "inventory/InventoryDisplay.hpp"
#include "inventory/InventoryDoubleClick.hpp"
#include "inventory/InventoryDragAndDrop.hpp"
#include "inventory/InventoryEvent.hpp"
#include "inventory/CountingItem.hpp"
#include "inventory/InventoryFixture.hpp"
#include "inventory/InventorySlot.hpp"
#include "ui/Canvas.hpp"
#include "ui/Image.hpp"
#include "ui/RectTransform.hpp"
#include "ui/UIEventSystem.hpp"

namespace kep {
namespace {

using test::CountingItem;
using Calls = test::EquipCalls;

// Keeps a copy of every inventory event raised during its lifetime. It registers its own address,
// so it has to be removed in the destructor before that address goes stale.
class Recorder : public InventoryEventListener {
  public:
    Recorder() { InventoryEventManager::AddListener(this); }
    ~Recorder() override { InventoryEventManager::RemoveListener(this); }
    void OnInventoryEvent(const InventoryEvent& e) override { events.push_back(e); }
    [[nodiscard]] int Count(InventoryEventType type) const {
        int n = 0;
        for (const InventoryEvent& e : events) n += e.EventType == type ? 1 : 0;
        return n;
    }
    std::vector<InventoryEvent> events;
};

// Builds three inventories with a grid each under one canvas, and two equippable items. Tests fill
// slots directly on the inventories, then act only through pointer events on the grids, and
// compare the resulting layouts. The items' shared counters and the recorder show what equipping
// took place on the way.
class DragAndDropTest : public test::InventoryFixture {
  protected:
    void SetUp() override {
        bag = &MakeInventory("MainInventory", 4);
        hands = &MakeInventory("Hands", 1, InventoryTypes::Equipment);
        box = &MakeInventory("Box", 2);
        SceneObject& canvas = rt.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        drag = &canvas.AddComponent<InventoryDragAndDrop>();
        canvas.AddComponent<InventoryDoubleClick>();
        bagDisplay = &Display(canvas, "MainInventory", {0, 0});
        handsDisplay = &Display(canvas, "Hands", {0, 200});
        boxDisplay = &Display(canvas, "Box", {0, 400});
        knife.ItemID = "Knife";
        knife.Equippable = true;
        knife.TargetEquipmentInventoryName = "Hands";
        sword = knife;
        sword.ItemID = "Sword";
        // Copying the knife also copied its shared pointer. Without a counter of its own the
        // sword's calls would be added to the knife's.
        sword.calls = std::make_shared<Calls>();
        // The grids need a frame before a test can ask for the position of a slot.
        Tick();
    }
    InventoryDisplay& Display(SceneObject& canvas, const std::string& inventory, Vec2 at) {
        SceneObject& o = rt.CreateObject(inventory + "Grid", &canvas);
        // The object stays inactive until the display has its inventory name and column count, so
        // it is never switched on half set up.
        o.SetActive(false);
        RectTransform& rect = o.AddComponent<RectTransform>();
        // Anchors and pivot in the same corner make the position a plain offset from the canvas
        // corner. The three grids then start 200 units apart and do not cover each other.
        rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
        rect.anchoredPosition = at;
        InventoryDisplay& display = o.AddComponent<InventoryDisplay>();
        display.TargetInventoryName = inventory;
        display.NumberOfColumns = 4;
        o.SetActive(true);
        return display;
    }
    // Works out the position from the slot's present rectangle, so the grid must have been laid
    // out and the index must exist.
    static Vec2 Centre(const InventoryDisplay& display, int index) {
        const UiRect r = RectTransform::ScreenRectOf(display.SlotAt(index)->GetObject());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // Press on one point, move there in steps (a frame each), release.
    void Drag(Vec2 from, Vec2 to) {
        UIEventSystem& ui = UIEventSystem::Of(rt);
        ui.PointerDown(from);
        Tick();
        // Four equal steps, the last of which lands on the target: a path of 100 units is visited
        // at 25, 50, 75 and 100. The frame after each step lets the drag follow, so the pointer is
        // already over the target when it is released.
        for (int step = 1; step <= 4; ++step) {
            ui.PointerMove(from + (to - from) * (static_cast<float>(step) / 4.0f));
            Tick();
        }
        ui.PointerUp(to);
        Tick();
    }
    void Drag(const InventoryDisplay& a, int i, const InventoryDisplay& b, int j) { Drag(Centre(a, i), Centre(b, j)); }
    void ClickSlot(const InventoryDisplay& display, int index) {
        // An ASSERT leaves only this helper, so after a failed click the calling test carries on
        // to its own checks.
        ASSERT_TRUE(UIEventSystem::Of(rt).ClickOn(display.SlotAt(index)->GetObject()));
        Tick();
    }

    Inventory* bag = nullptr;
    Inventory* hands = nullptr;
    Inventory* box = nullptr;
    InventoryDragAndDrop* drag = nullptr;
    InventoryDisplay* bagDisplay = nullptr;
    InventoryDisplay* handsDisplay = nullptr;
    InventoryDisplay* boxDisplay = nullptr;
    CountingItem knife;
    CountingItem sword;
};

TEST_F(DragAndDropTest, WithinOneInventoryMovesAndSwapsAsTheItemsAllow) {
    bag->SetSlot(0, ItemOf("Battery").get(), 3);
    bag->SetSlot(1, ItemOf("Medkit").get(), 1);
    bag->SetSlot(3, ItemOf("Keycard").get(), 1);
    // Slot 2 is empty, so this is a plain move. The next drag ends on an occupied slot, and the
    // two stacks change places whole.
    Drag(*bagDisplay, 0, *bagDisplay, 2);
    EXPECT_EQ(test::Layout(*bag), "- | Medkit x1 | Battery x3 | Keycard x1");
    Drag(*bagDisplay, 1, *bagDisplay, 2);
    EXPECT_EQ(test::Layout(*bag), "- | Battery x3 | Medkit x1 | Keycard x1");
    Drag(*bagDisplay, 1, *bagDisplay, 3);  // the keycard cannot swap
    Drag(*bagDisplay, 3, *bagDisplay, 0);  // nor move
    EXPECT_EQ(test::Layout(*bag), "- | Battery x3 | Medkit x1 | Keycard x1");
    Drag(*bagDisplay, 0, *bagDisplay, 1);  // an empty slot drags nothing
    EXPECT_EQ(test::Layout(*bag), "- | Battery x3 | Medkit x1 | Keycard x1");
}

TEST_F(DragAndDropTest, EquipSwapEquippedAndUnequipByDrag) {
    Recorder events;
    // The slot takes a copy, but the copies share one counter with this knife, so its calls can be
    // read here.
    bag->SetSlot(0, &knife, 1);
    bag->SetSlot(1, &sword, 1);
    Drag(*bagDisplay, 0, *handsDisplay, 0);
    EXPECT_EQ(test::Layout(*hands), "Knife x1");
    EXPECT_EQ(knife.calls->equips, 1);
    ASSERT_EQ(events.Count(InventoryEventType::ItemEquipped), 1);

    Drag(*bagDisplay, 1, *handsDisplay, 0);  // the sword takes the knife's place, the knife the sword's
    EXPECT_EQ(test::Layout(*hands), "Sword x1");
    EXPECT_EQ(test::Layout(*bag), "- | Knife x1 | - | -");
    EXPECT_EQ(knife.calls->unequips, 1);
    EXPECT_EQ(sword.calls->equips, 1);

    // The sword goes to the slot it was dropped on, although slot 0 comes first and is free.
    Drag(*handsDisplay, 0, *bagDisplay, 3);
    EXPECT_EQ(test::Layout(*hands), "-");
    EXPECT_EQ(test::Layout(*bag), "- | Knife x1 | - | Sword x1");
    EXPECT_EQ(sword.calls->unequips, 1);
}

TEST_F(DragAndDropTest, LeavingTheEquipmentForAnotherInventoryUnequipsFirst) {
    // Placed straight into the slot, without an equip. The unequip counted below therefore comes
    // from the drag alone.
    hands->SetSlot(0, &knife, 1);
    Drag(*handsDisplay, 0, *boxDisplay, 1);
    EXPECT_EQ(test::Layout(*box), "- | Knife x1");
    EXPECT_EQ(knife.calls->unequips, 1);
    // An ordinary item goes into an empty slot of another inventory, not onto an occupied one.
    bag->SetSlot(0, ItemOf("Medkit").get(), 1);
    // The box's slot 1 holds the knife. Stacks swap within one inventory, but between two ordinary
    // ones the drop is refused and both stay as they were.
    Drag(*bagDisplay, 0, *boxDisplay, 1);
    EXPECT_EQ(test::Layout(*bag), "Medkit x1 | - | - | -");
    Drag(*bagDisplay, 0, *boxDisplay, 0);
    EXPECT_EQ(test::Layout(*box), "Medkit x1 | Knife x1");
}

TEST_F(DragAndDropTest, ReleasedOverNoSlotTheItemDropsIntoTheLevel) {
    SceneObject& player = rt.CreateObject("Holder");
    bag->TargetTransform = &player.GetTransform();
    bag->SetSlot(0, ItemOf("Battery").get(), 2);
    UIEventSystem::Of(rt).PointerDown(Centre(*bagDisplay, 0));
    Tick();
    UIEventSystem::Of(rt).PointerMove(Centre(*bagDisplay, 0) + Vec2{300, 300});
    Tick();
    EXPECT_TRUE(drag->Dragging());
    const UiRect icon = bagDisplay->SlotAt(0)->IconImage->Rect();
    // Only the icon moves. The slot keeps its place, so its centre can still serve as the starting
    // point of the drag.
    EXPECT_NEAR(icon.x + icon.width / 2, Centre(*bagDisplay, 0).x + 300, 0.5f) << "the icon follows the pointer";
    // This point lies off all three grids, so the release finds no slot beneath it.
    UIEventSystem::Of(rt).PointerMove(Vec2{900, 650});
    UIEventSystem::Of(rt).PointerUp(Vec2{900, 650});
    Tick();
    EXPECT_EQ(test::Layout(*bag), "- | - | - | -");
    EXPECT_NE(rt.Find("BatteryPickup(Clone)"), nullptr);
    // While dragged the icon may be drawn elsewhere in the hierarchy. It has to return even though
    // its slot is now empty, or the next item put there would have no icon.
    EXPECT_EQ(bagDisplay->SlotAt(0)->IconImage->GetObject().Parent(), &bagDisplay->SlotAt(0)->GetObject())
        << "the icon is back in its slot";

    bag->SetSlot(1, ItemOf("Medkit").get(), 1);
    Drag(Centre(*bagDisplay, 1), Vec2{900, 650});
    EXPECT_EQ(bag->QuantityOf("Medkit"), 1) << "no pick-up could carry it, so it stays";

    // The knife borrows the battery's pick-up so that something can carry it into the level. This
    // must come before SetSlot, since the slot copies the item.
    knife.Prefab = PrefabRef("BatteryPickup");
    hands->SetSlot(0, &knife, 1);
    Drag(Centre(*handsDisplay, 0), Vec2{900, 650});
    EXPECT_EQ(knife.calls->unequips, 1) << "an equipped item is unequipped before it leaves";
    EXPECT_EQ(test::Layout(*hands), "-");
}

// One pattern of clicks and whether it should equip the knife. The name becomes part of the test's
// name, so it must be unique and hold only letters, digits or underscores.
struct ClickCase {
    const char* name;
    std::vector<std::pair<int, int>> clicks;  // slot, frames to wait before the click
    bool acts;
};

class DoubleClickTest : public DragAndDropTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(DoubleClickTest, TwoClicksOnOneSlotInsideHalfASecondEquip) {
    rt.GetTime().timeScale = 0.0f;  // the window is unscaled time: a paused screen still works
    bag->SetSlot(0, &knife, 1);
    for (const auto& [slot, wait] : GetParam().clicks) {
        // The first click's own frame counts towards the gap. Waiting 23 frames gives 24 × 0.02 =
        // 0.48 s, inside the window, and 25 frames give 0.52 s, outside it. In the last case the
        // knife's slot gets one click only, so it stays in the bag however quick the others are.
        Tick(wait);
        ClickSlot(*bagDisplay, slot);
    }
    EXPECT_EQ(test::Layout(*hands), GetParam().acts ? "Knife x1" : "-");
}

// A frame is 0.02 s and a click takes one.
INSTANTIATE_TEST_SUITE_P(Windows, DoubleClickTest,
                         ::testing::Values(ClickCase{"Quick", {{0, 0}, {0, 10}}, true},
                                           ClickCase{"JustInside", {{0, 0}, {0, 23}}, true},
                                           ClickCase{"JustOutside", {{0, 0}, {0, 25}}, false},
                                           ClickCase{"OtherSlotOnlyCancels", {{0, 0}, {1, 2}, {1, 2}}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DragAndDropTest, DoubleClickUnequipsAnEquippedItemAndUsesAUsableOne) {
    hands->SetSlot(0, &knife, 1);
    ClickSlot(*handsDisplay, 0);
    ClickSlot(*handsDisplay, 0);
    EXPECT_EQ(test::Layout(*hands), "-");
    EXPECT_EQ(knife.calls->unequips, 1);
    bag->SetSlot(1, ItemOf("Battery").get(), 3);
    // 30 frames are 0.6 s, longer than the double-click window, so the clicks on the knife cannot
    // pair with those on the battery.
    Tick(30);
    ClickSlot(*bagDisplay, 1);
    ClickSlot(*bagDisplay, 1);
    EXPECT_EQ(bag->QuantityOf("Battery"), 2);
}

}  // namespace
}  // namespace kep

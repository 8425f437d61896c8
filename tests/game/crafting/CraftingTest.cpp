// Crafting recipes and combining pairs inside inventories made in code, the crafting panel built
// from its template, and combining by drag on the inventory screens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/ContentCheck.hpp"
#include "engine/Log.hpp"
#include "engine/SceneObject.hpp"
#include "game/GameTypes.hpp"
#include "game/crafting/Combine.hpp"
#include "game/crafting/CombineInventoryDragAndDrop.hpp"
#include "game/crafting/Crafting.hpp"
#include "game/crafting/CraftingButtons.hpp"
#include "game/crafting/Recipe.hpp"
#include "inventory/InventoryDisplay.hpp"
#include "inventory/InventoryEvent.hpp"
#include "inventory/CountingItem.hpp"
#include "inventory/InventoryFixture.hpp"
#include "inventory/InventorySlot.hpp"
#include "ui/Button.hpp"
#include "ui/Canvas.hpp"
#include "ui/Image.hpp"
#include "ui/RectTransform.hpp"
#include "ui/Text.hpp"
#include "ui/UIEventSystem.hpp"

namespace kep {
namespace {

// Most tests fill an inventory slot by slot, run one craft or combine, and compare the whole
// layout as text, so a unit taken from the wrong slot shows up. The fixtures build on each other:
// CraftingTest writes items and makes recipes, CraftingPanelTest adds a panel with a button
// template, CombineTest adds a table of pairs, and CombineDragTest puts that table behind an
// on-screen grid. PickCounter listens for as long as it lives and records pick events, which shows
// whether a product was announced.
class PickCounter : public InventoryEventListener {
  public:
    PickCounter() { InventoryEventManager::AddListener(this); }
    // The manager was given this object's address, so it has to be taken back before the object
    // dies, or a later event would reach a dead listener.
    ~PickCounter() override { InventoryEventManager::RemoveListener(this); }
    void OnInventoryEvent(const InventoryEvent& e) override {
        // The item is read without a null check, so a Pick event has to carry one. The text has
        // the same form as a slot in Layout, such as "Baton x1".
        if (e.EventType == InventoryEventType::Pick) picks.push_back(e.EventItem->ItemID + " x" + std::to_string(e.Quantity));
    }
    std::vector<std::string> picks;
};

using test::CountingItem;

class CraftingTest : public test::InventoryFixture {
  protected:
    // The stack limits shape the expected layouts below: two scrap or three tape fill a slot, and
    // Baton sets no limit and goes one to a slot.
    CraftingTest() {
        EnsureTypesRegistered();
        WriteItem("Scrap", R"("ItemName": "Scrap", "MaximumStack": 2)");
        WriteItem("Tape", R"("ItemName": "Tape", "MaximumStack": 3)");
        WriteItem("Baton", R"("ItemName": "Baton", "ShortDescription": "Hits.", "IconColor": "#A371F7")");
    }
    // An empty id gives a row without an item, which the tests use for unfinished recipes. The
    // row's Name stays empty.
    Ingredient Row(const std::string& id, int quantity) { return {{}, id.empty() ? nullptr : ItemOf(id), quantity}; }
    Recipe MakeRecipe(const std::string& product, int quantity, std::vector<Ingredient> rows) {
        Recipe r;
        r.Item = ItemOf(product);
        r.Quantity = quantity;
        r.Ingredients = std::move(rows);
        return r;
    }
    // Sets the slot directly, so a test can fix an exact starting layout, including two
    // part-filled stacks of one item.
    void Put(Inventory& inventory, int slot, const std::string& id, int quantity) {
        inventory.SetSlot(slot, ItemOf(id).get(), quantity);
    }
};

TEST_F(CraftingTest, IngredientTexts) {
    struct Case {
        std::string id;
        int quantity;
        const char* text;
    };
    // One unit shows the bare name and other quantities put the number in front. Only quantities
    // above one add an "s", with no spelling rules, hence "3 Batterys" but "0 Battery".
    for (const Case& c : {Case{"Battery", 1, "Battery"}, Case{"Battery", 3, "3 Batterys"}, Case{"Battery", 0, "0 Battery"},
                          Case{"", 1, "null"}, Case{"", 2, "2 nulls"}})
        EXPECT_EQ(Row(c.id, c.quantity).ToString(), c.text);
    Recipe r = MakeRecipe("Baton", 1, {Row("Scrap", 2), Row("Tape", 1)});
    // The typed name must not appear in the text, which is made from the row's item and quantity.
    r.Ingredients[0].Name = "typed by hand";
    EXPECT_EQ(r.IngredientsText(), "2 Scraps, Tape");
    EXPECT_EQ(MakeRecipe("Baton", 1, {}).IngredientsText(), "");
}

TEST_F(CraftingTest, IngredientsCountOverSlotsAndRowsOfOneItemAddUp) {
    Inventory& bag = MakeInventory("MainInventory", 5);
    Put(bag, 0, "Scrap", 2);
    Put(bag, 3, "Scrap", 1);
    Put(bag, 1, "Tape", 1);
    // Slots 0 and 3 hold 2 + 1 = 3 scrap, just enough here and one short for the next recipe.
    EXPECT_TRUE(Crafting::ContainsIngredientsForRecipe(bag, MakeRecipe("Baton", 1, {Row("Scrap", 3), Row("Tape", 1)})));
    EXPECT_FALSE(Crafting::ContainsIngredientsForRecipe(bag, MakeRecipe("Baton", 1, {Row("Scrap", 4)})));
    // Each row alone is there, both together are not.
    EXPECT_FALSE(Crafting::ContainsIngredientsForRecipe(bag, MakeRecipe("Baton", 1, {Row("Scrap", 2), Row("Scrap", 2)})));
    // A row without an item can never be met, whereas a recipe without rows asks for nothing and
    // passes.
    EXPECT_FALSE(Crafting::ContainsIngredientsForRecipe(bag, MakeRecipe("Baton", 1, {Row("", 1)})));
    EXPECT_TRUE(Crafting::ContainsIngredientsForRecipe(bag, MakeRecipe("Baton", 1, {})));
}

TEST_F(CraftingTest, CraftingConsumesTheIngredientsAndAddsTheProduct) {
    PickCounter picks;
    Inventory& bag = MakeInventory("MainInventory", 4);
    Put(bag, 0, "Scrap", 2);
    Put(bag, 1, "Tape", 3);
    Put(bag, 2, "Scrap", 1);
    const Recipe baton = MakeRecipe("Baton", 1, {Row("Scrap", 3), Row("Tape", 1)});
    EXPECT_TRUE(Crafting::Craft(bag, baton));
    // Three scrap empty slots 0 and 2 and the tape drops from 3 to 2. The baton then takes the
    // first free slot, which is 0.
    EXPECT_EQ(test::Layout(bag), "Baton x1 | Tape x2 | - | -");
    EXPECT_EQ(picks.picks, std::vector<std::string>{"Baton x1"});
    EXPECT_FALSE(Crafting::Craft(bag, baton)) << "the scrap is gone";
    EXPECT_EQ(test::Layout(bag), "Baton x1 | Tape x2 | - | -");
    // No ingredients: always crafts.
    EXPECT_TRUE(Crafting::Craft(bag, MakeRecipe("Battery", 2, {})));
    EXPECT_EQ(bag.QuantityOf("Battery"), 2);
}

TEST_F(CraftingTest, NothingIsConsumedUnlessTheProductFits) {
    PickCounter picks;
    Inventory& bag = MakeInventory("MainInventory", 3);
    Put(bag, 0, "Scrap", 2);
    Put(bag, 1, "Scrap", 2);
    Put(bag, 2, "Tape", 3);
    // Taking one tape frees nothing: two batons (one to a slot) need two free slots.
    EXPECT_FALSE(Crafting::Craft(bag, MakeRecipe("Baton", 2, {Row("Tape", 1)})));
    EXPECT_EQ(test::Layout(bag), "Scrap x2 | Scrap x2 | Tape x3");
    // A refused craft must not announce a product either.
    EXPECT_TRUE(picks.picks.empty());
    // Taking three scrap empties the last scrap slot, which the product then takes.
    EXPECT_TRUE(Crafting::Craft(bag, MakeRecipe("Baton", 1, {Row("Scrap", 3)})));
    // Scrap is taken from the last stack first: slot 1 gives its 2, slot 0 gives 1 and keeps 1.
    // Going from the front would leave the baton in slot 0.
    EXPECT_EQ(test::Layout(bag), "Scrap x1 | Baton x1 | Tape x3");
}

TEST_F(CraftingTest, TheLintReportsRecipesThatCannotCraftAndRowsThatEndTheTable) {
    const auto content = Dir() / "content";
    std::filesystem::create_directories(content / "crafting");
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before the check reads it.
    std::ofstream(content / "crafting" / "Bench.json") << R"({ "type": "Craft", "Recipes": [
        { "Item": "items/Baton", "Quantity": 1, "Ingredients": [ { "Item": "items/Scrap", "Quantity": 2 } ] },
        { "Quantity": 1 },
        { "Item": "items/Baton", "Quantity": 1, "Ingredients": [ { "Quantity": 1 } ] } ] })";
    // The second row has no result and so ends the table. The third is complete but can never be
    // reached, which is the "1 after it" in the expected message.
    std::ofstream(content / "crafting" / "Pairs.json") << R"({ "type": "Combine", "CombineRecipes": [
        { "Item1": "items/Scrap", "Item2": "items/Tape", "Result": "items/Baton" },
        { "Item1": "items/Scrap", "Item2": "items/Tape" },
        { "Item1": "items/Tape", "Item2": "items/Tape", "Result": "items/Baton" } ] })";
    const ContentReport report = CheckContent(content);
    // Both parts must occur in the same message, so a right location with a wrong reason does not
    // pass.
    auto has = [&](const std::string& a, const std::string& b) {
        return std::any_of(report.errors.begin(), report.errors.end(), [&](const std::string& e) {
            return e.find(a) != std::string::npos && e.find(b) != std::string::npos;
        });
    };
    EXPECT_TRUE(has("Bench.json: /Recipes/1", "needs a product"));
    EXPECT_TRUE(has("Bench.json: /Recipes/2/Ingredients/0", "without an Item"));
    EXPECT_TRUE(has("Pairs.json: /CombineRecipes/1", "it and the 1 after it never combine"));
    // The exact count shows that the complete rows, including the unreachable one, raise no errors
    // of their own.
    EXPECT_EQ(report.errors.size(), 3u) << ::testing::PrintToString(report.errors);
}

class CraftingPanelTest : public CraftingTest {
  protected:
    // Builds a canvas, a panel and, if asked, a template with the given number of children. The
    // panel is inactive during assembly, so the component does not start before its template and
    // recipes are in place.
    SceneObject& Panel(bool withTemplate, int parts) {
        SceneObject& canvas = rt.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        SceneObject& panel = rt.CreateObject("Panel", &canvas);
        panel.SetActive(false);
        if (withTemplate) {
            SceneObject& button = rt.CreateObject("Template", &panel);
            RectTransform& rect = button.AddComponent<RectTransform>();
            rect.sizeDelta = {300, 60};
            button.AddComponent<Image>();
            button.AddComponent<Button>();
            for (int i = 0; i < parts; ++i) {
                SceneObject& part = rt.CreateObject("Part" + std::to_string(i), &button);
                part.AddComponent<RectTransform>();
                // The order of the children carries their meaning: name, description, icon,
                // ingredients. Index 2 is the icon and so gets an image instead of a text.
                if (i == 2)
                    part.AddComponent<Image>();
                else
                    part.AddComponent<Text>();
            }
        }
        CraftingButtons& buttons = panel.AddComponent<CraftingButtons>();
        auto craft = std::make_shared<Craft>();
        // The first recipe uses up exactly what the click test puts in the bag. The second needs
        // nothing and makes three, which gives its button a plural title.
        craft->Recipes = {MakeRecipe("Baton", 1, {Row("Scrap", 2), Row("Tape", 1)}), MakeRecipe("Battery", 3, {})};
        buttons.Craft = craft;
        panel.SetActive(true);
        Tick(2);
        return panel;
    }
};

TEST_F(CraftingPanelTest, OneButtonPerRecipeFromTheTemplate) {
    Inventory& bag = MakeInventory("MainInventory", 4);
    Put(bag, 0, "Scrap", 2);
    Put(bag, 1, "Tape", 1);
    SceneObject& panel = Panel(true, 4);
    EXPECT_EQ(panel.FindChild("Template"), nullptr) << "the template is destroyed";
    SceneObject* first = panel.FindChild("Recipe1");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(panel.FindChild("Recipe2"), nullptr);
    EXPECT_EQ(first->Children()[0]->GetComponent<Text>()->text, "Baton");
    EXPECT_EQ(first->Children()[1]->GetComponent<Text>()->text, "Hits.");
    EXPECT_EQ(first->Children()[3]->GetComponent<Text>()->text, "2 Scraps, Tape");
    EXPECT_EQ(panel.FindChild("Recipe2")->Children()[0]->GetComponent<Text>()->text, "3 Batterys");
    // The click goes through the event system, so this also covers the link from the button to its
    // own recipe.
    ASSERT_TRUE(UIEventSystem::Of(rt).ClickOn(*first));
    Tick();
    // Two scrap and one tape empty both slots, and the baton lands in slot 0.
    EXPECT_EQ(test::Layout(bag), "Baton x1 | - | - | -");
}

TEST_F(CraftingPanelTest, ABrokenTemplateIsReportedAndBuildsNothing) {
    struct Case {
        bool withTemplate;
        int parts;
        const char* error;
    };
    for (const Case& c : {Case{false, 0, "CraftingButtons on Panel: no button template (the panel's first child)"},
                          Case{true, 3, "CraftingButtons on Panel: the button template needs four children (name, "
                                        "description, icon, ingredients)"}}) {
        // A new capture for each case keeps the first error from satisfying the second check.
        LogCapture log;
        SceneObject& panel = Panel(c.withTemplate, c.parts);
        EXPECT_EQ(panel.FindChild("Recipe1"), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
        // The parent is the canvas, so the whole tree goes before the next case builds its own;
        // the tick lets the destruction take effect.
        rt.Destroy(*panel.Parent());
        Tick();
    }
}

class CombineTest : public CraftingTest {
  protected:
    CombineTest() {
        WriteItem("Wire", R"("ItemName": "Wire", "MaximumStack": 3)");
        WriteItem("Tripwire", R"("ItemName": "Tripwire", "MaximumStack": 3)");
        WriteItem("Coil", R"("ItemName": "Coil")");
        // One pair of different items and one of an item with itself, which the drag onto its own
        // slot needs.
        table.CombineRecipes = {Pair("Wire", "Tape", "Tripwire"), Pair("Scrap", "Scrap", "Coil")};
    }
    CombineRecipe Pair(const std::string& a, const std::string& b, const std::string& result) {
        // An empty id leaves that field unset; with an empty result this makes the row that ends a
        // table.
        return {a.empty() ? nullptr : ItemOf(a), b.empty() ? nullptr : ItemOf(b), result.empty() ? nullptr : ItemOf(result)};
    }
    static std::string Id(const std::shared_ptr<const InventoryItem>& item) { return item ? item->ItemID : "-"; }
    Combine table;
};

TEST_F(CombineTest, TheTableMatchesEitherOrderLaterRowsWinAndAnUnsetRowEndsIt) {
    Combine t;
    t.CombineRecipes = {Pair("Wire", "Tape", "Tripwire"), Pair("Tape", "Wire", "Coil"), Pair("Scrap", "Wire", "Coil"),
                        Pair("Scrap", "Wire", "Tripwire"), Pair("Scrap", "Tape", ""), Pair("Battery", "Tape", "Coil")};
    // The first two rows name the same pair in opposite order. A row written in the order asked
    // for wins, so this gives Tripwire although a later row matches the other way round.
    EXPECT_EQ(Id(t.ResultFor("Wire", "Tape")), "Tripwire");
    EXPECT_EQ(Id(t.ResultFor("Tape", "Wire")), "Coil");
    EXPECT_EQ(Id(t.ResultFor("Wire", "Scrap")), "Tripwire") << "the later row, found the other way round";
    EXPECT_EQ(Id(t.ResultFor("Battery", "Tape")), "-") << "after the unset row";
    EXPECT_EQ(Id(t.ResultFor("Medkit", "Tape")), "-");
}

TEST_F(CombineTest, CombiningTakesOneOfEachAndNeedsRoomForTheResult) {
    Inventory& bag = MakeInventory("MainInventory", 3);
    Put(bag, 0, "Wire", 2);
    Put(bag, 1, "Tape", 2);
    Put(bag, 2, "Medkit", 1);
    // Each stack would drop from 2 to 1 and keep its slot, and the medkit holds the third.
    EXPECT_FALSE(table.TryCombineItems(bag, 0, bag, 1)) << "both stacks stay: no slot for the result";
    EXPECT_EQ(test::Layout(bag), "Wire x2 | Tape x2 | Medkit x1");
    bag.SetSlot(1, ItemOf("Tape").get(), 1);
    EXPECT_TRUE(table.TryCombineItems(bag, 0, bag, 1));
    // The single tape is used up, which frees slot 1 for the tripwire, while the wire only drops
    // from 2 to 1.
    EXPECT_EQ(test::Layout(bag), "Wire x1 | Tripwire x1 | Medkit x1");
    EXPECT_FALSE(table.TryCombineItems(bag, 0, bag, 2));
}

TEST_F(CombineTest, AnEquippedSourceIsUnequippedAndTheResultStaysInTheEquipment) {
    Inventory& bag = MakeInventory("MainInventory", 3);
    Inventory& hands = MakeInventory("Hands", 1, InventoryTypes::Equipment);
    CountingItem wire;
    // Assigning through the base copies Wire's data and leaves the members of CountingItem itself,
    // its call counter among them, as they were.
    static_cast<InventoryItem&>(wire) = *ItemOf("Wire");
    hands.SetSlot(0, &wire, 1);
    Put(bag, 0, "Tape", 1);
    EXPECT_TRUE(table.TryCombineItems(hands, 0, bag, 0));
    EXPECT_EQ(wire.calls->unequips, 1);
    // The only wire is used up, so the one slot in the hands is free for the result, which goes to
    // the source inventory and not to the bag.
    EXPECT_EQ(test::Layout(hands), "Tripwire x1");
    EXPECT_EQ(test::Layout(bag), "- | - | -");
}

class CombineDragTest : public CombineTest {
  protected:
    void SetUp() override {
        bag = &MakeInventory("MainInventory", 4);
        SceneObject& canvas = rt.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        // The component gets its own copy of the table, so changing the fixture's table after
        // set-up has no effect on drags.
        canvas.AddComponent<CombineInventoryDragAndDrop>().Combine = std::make_shared<Combine>(table);
        SceneObject& grid = rt.CreateObject("Grid", &canvas);
        grid.SetActive(false);
        RectTransform& rect = grid.AddComponent<RectTransform>();
        rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
        display = &grid.AddComponent<InventoryDisplay>();
        grid.SetActive(true);
        // The display needs this tick before Drag can ask it for slots.
        Tick();
    }
    // Plays a whole drag from the centre of one slot to the centre of another; both may be the
    // same slot.
    void Drag(int from, int to) {
        auto centre = [&](int i) {
            const UiRect r = RectTransform::ScreenRectOf(display->SlotAt(i)->GetObject());
            return Vec2{r.x + r.width / 2, r.y + r.height / 2};
        };
        UIEventSystem& ui = UIEventSystem::Of(rt);
        ui.PointerDown(centre(from));
        Tick();
        // The detour of 30 units makes the gesture a drag even when it ends on the slot where it
        // began; otherwise it would be a plain click.
        ui.PointerMove(centre(from) + Vec2{30, 30});
        Tick();
        ui.PointerMove(centre(to));
        ui.PointerUp(centre(to));
        Tick();
    }
    Inventory* bag = nullptr;
    InventoryDisplay* display = nullptr;
};

TEST_F(CombineDragTest, DroppingOneItemOnAnotherCombinesThemEitherWayRound) {
    Put(*bag, 0, "Wire", 2);
    Put(*bag, 1, "Tape", 2);
    Drag(0, 1);
    // One unit leaves each stack, so both slots stay taken and the tripwire goes to the first free
    // one, slot 2.
    EXPECT_EQ(test::Layout(*bag), "Wire x1 | Tape x1 | Tripwire x1 | -");
    Drag(1, 0);
    EXPECT_EQ(test::Layout(*bag), "- | - | Tripwire x2 | -") << "tape onto wire: the result lands where it stacks";
    // Not a pair: the ordinary swap.
    Put(*bag, 0, "Medkit", 1);
    // Medkit and tripwire match no row, so the stacks in slots 0 and 2 change places.
    Drag(0, 2);
    EXPECT_EQ(test::Layout(*bag), "Tripwire x2 | - | Medkit x1 | -");
}

TEST_F(CombineDragTest, AStackOnItsOwnSlotCombinesWithItselfOnlyFromTwoUnits) {
    Put(*bag, 0, "Scrap", 1);
    // Combining takes one unit for each side, and a single scrap cannot serve as both.
    Drag(0, 0);
    EXPECT_EQ(test::Layout(*bag), "Scrap x1 | - | - | -");
    Put(*bag, 0, "Scrap", 2);
    Drag(0, 0);
    // Both units are used up, which frees slot 0 for the coil.
    EXPECT_EQ(test::Layout(*bag), "Coil x1 | - | - | -");
}

}  // namespace
}  // namespace kep

// Composed items and their components: forwarding in list order, private copies, the JSON state
// (fresh records per load, names from saves checked before any look-up, bad numbers refused),
// normalisation (flattening, cycles refused), wear, rolled damage and the log lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/AssetLoader.hpp"
#include "engine/ContentCheck.hpp"
#include "engine/Log.hpp"
#include "game/items/ComposedItemFixture.hpp"
#include "game/items/composed/ComposedItem.hpp"
#include "game/items/composed/ComposedItemContentCheck.hpp"
#include "game/items/composed/DurabilityUseComponent.hpp"
#include "game/items/composed/LogShortDescriptionComponents.hpp"
#include "game/items/composed/RandomizedDamageAttackUseComponent.hpp"
#include "game/items/composed/RecoverComponents.hpp"

namespace kep {
namespace {

// A component that records its calls and answers as told.
class Probe : public InventoryItem {
  public:
    // The constructor sets ItemID in its body because the member belongs to the base class and
    // can't be named in the initialiser list.
    Probe(std::string name, std::vector<std::string>* calls, bool answer) : _calls(calls), _answer(answer) {
        ItemID = std::move(name);
    }
    bool Pick(const std::string&) override { return Note("pick"); }
    bool Use(const std::string&) override { return Note("use"); }
    bool Equip(const std::string&) override { return Note("equip"); }
    bool UnEquip(const std::string&) override { return Note("unequip"); }
    bool Drop(const std::string&) override { return Note("drop"); }
    // The copy carries the same `_calls` pointer, so a probe that an item copies while building
    // its components still writes into the test's own vector.
    std::shared_ptr<InventoryItem> Copy() const override { return std::make_shared<Probe>(*this); }

  private:
    // Records first and answers second, so a refusing probe still shows in the list. Probe "a"
    // asked to Use adds "a.use" and then returns its fixed answer.
    bool Note(const char* what) {
        _calls->push_back(ItemID + "." + what);
        return _answer;
    }
    // Not owned. The vector must outlive the probe and its copies, which is why the test declares
    // it ahead of the item.
    std::vector<std::string>* _calls;
    bool _answer;
};

// Whether any line holds `part`.
bool Mentions(const LogCapture& log, std::string_view part) {
    // A plain substring match over the captured entries, whatever their level, ending at the first
    // hit.
    for (const LogEntry& e : log.Entries())
        if (e.text.find(part) != std::string::npos) return true;
    return false;
}

// Wraps a component in an entry without an override. Null is accepted and gives an entry whose
// Component is empty, which stands for a position with nothing in it.
std::shared_ptr<const ComponentAuthoring> Plain(std::shared_ptr<const InventoryItem> component) {
    return std::make_shared<ComponentAuthoring>(std::move(component));
}

class ComposedItemTest : public test::ComposedItemFixture {
  protected:
    // The records are written before a test body runs, so tests can look them up by name. Changing
    // a value here moves the expected numbers in several tests.
    ComposedItemTest() {
        Write("Wear", "DurabilityUseComponent", "");
        // Differs from Wear in its loss per use, so a test can tell from the 0.5 which of the two
        // records a loaded component came from.
        Write("Spare", "DurabilityUseComponent", R"(, "DurabilityLostPerUse": 0.5)");
        Write("Hit", "RandomizedDamageAttackUseComponent", R"(, "DamageRange": [10, 50])");
        Write("Note", "LogShortDescriptionUseComponent", R"(, "ShortDescription": "noted")");
        // The order matters: Wear sits at position 0 and Hit at position 1. The durability is
        // asked first and can stop the attack, and the save tests match names and data by these
        // positions.
        Write("Sword", "ComposedItem", R"(, "ItemName": "Sword", "Usable": true, "Consumable": false,
              "ComponentsAuthoring": [ { "type": "ComponentAuthoring", "Component": "items/Wear" },
                                       { "type": "ComponentAuthoring", "Component": "items/Hit" } ])");
        // Writes PickBreaks and PickEmpties, which differ in RemoveItemWhenEmpty alone. The same
        // word chooses the record's name by its first letter and is spliced into the JSON as the
        // boolean. The override fixes durability at 1 and loss at 0.2, which makes five uses.
        for (const char* remove : {"true", "false"})
            Write(std::string("Pick") + (remove[0] == 't' ? "Breaks" : "Empties"), "ComposedItem",
                  std::string(R"(, "ItemName": "Pick", "Usable": true, "Consumable": false, "ComponentsAuthoring": [
                  { "type": "ComponentAuthoringWithOverride", "Component": "items/Wear",
                    "Override": { "type": "DurabilityUseComponent.SerializedComponent", "Durability": 1,
                                  "DurabilityLostPerUse": 0.2, "RemoveItemWhenEmpty": )") +
                      remove + " } } ]");
    }
    // The library hands out a const definition, so tests change a copy of it. The id goes into the
    // failure message when the record is missing or is no composed item.
    std::shared_ptr<ComposedItem> Fresh(const std::string& id) {
        auto definition = std::dynamic_pointer_cast<const ComposedItem>(ItemOf(id));
        EXPECT_TRUE(definition) << id;
        return std::static_pointer_cast<ComposedItem>(definition->Copy());
    }
    // Gives a reference into the item's own component, so a test can write through it even though
    // the item is passed as const. The item must hold such a component, as the result of the
    // search is dereferenced directly.
    static DurabilityUseComponent& Wear(const ComposedItem& item) {
        return *item.FindComponent<DurabilityUseComponent>();
    }
    static RandomizedDamageAttackUseComponent& Hit(const ComposedItem& item) {
        return *item.FindComponent<RandomizedDamageAttackUseComponent>();
    }
};

TEST_F(ComposedItemTest, ForwardsToItsComponentsInListOrder) {
    // With no component there is nobody to refuse, so both Pick and Use succeed.
    ComposedItem empty;
    EXPECT_TRUE(empty.Pick("Player1"));
    EXPECT_TRUE(empty.Use("Player1"));
    EXPECT_EQ(empty.Save(), R"({"Components":[],"ComponentsSaveData":[]})");

    std::vector<std::string> calls;
    ComposedItem item;
    // Both probes refuse, and an entry without a component stands between them. That separates the
    // calls that stop at a refusal from those that carry on, and shows that the gap does no harm.
    item.ComponentsAuthoring = {Plain(std::make_shared<Probe>("a", &calls, false)), Plain(nullptr),
                                Plain(std::make_shared<Probe>("b", &calls, false))};
    // Use and Pick end at "a", so "b" is not asked and two records appear instead of four.
    EXPECT_FALSE(item.Use("Player1"));
    EXPECT_FALSE(item.Pick("Player1"));
    EXPECT_EQ(calls, (std::vector<std::string>{"a.use", "a.pick"})) << "stops at the first refusal";
    // Emptied so that the next comparison covers just the three calls that follow.
    calls.clear();
    // True although both probes answer false: for Equip, UnEquip and Drop the components' answers
    // do not decide the result.
    EXPECT_TRUE(item.Equip("Player1"));
    EXPECT_TRUE(item.UnEquip("Player1"));
    EXPECT_TRUE(item.Drop("Player1"));
    EXPECT_EQ(calls, (std::vector<std::string>{"a.equip", "b.equip", "a.unequip", "b.unequip", "a.drop", "b.drop"}))
        << "every component, whatever it answers; the empty position skipped";
}

TEST_F(ComposedItemTest, AWornOutDurabilityStopsTheAttackAfterIt) {
    auto sword = Fresh("Sword");
    // Set by hand to the worn-out state. The refusal then comes from position 0, and Hit at
    // position 1 must not be reached.
    Wear(*sword).Durability = 0.0f;
    LogCapture log;
    EXPECT_FALSE(sword->Use("Player1"));
    EXPECT_FALSE(Mentions(log, "Performed an attack"));
    EXPECT_FALSE(Mentions(log, " is empty")) << "in no inventory: no line";
    EXPECT_EQ(Wear(*sword).Durability, 0.0f);
}

TEST_F(ComposedItemTest, EveryInstanceOwnsItsComponents) {
    auto definition = std::dynamic_pointer_cast<const ComposedItem>(ItemOf("Sword"));
    auto one = std::static_pointer_cast<ComposedItem>(definition->Copy());
    auto two = std::static_pointer_cast<ComposedItem>(definition->Copy());
    // One use costs 0.2, so this copy goes from 1.0 to 0.8 while the other copy and the definition
    // stay at 1.0.
    one->Use("Player1");
    EXPECT_FLOAT_EQ(Wear(*one).Durability, 0.8f);
    EXPECT_FLOAT_EQ(Wear(*two).Durability, 1.0f);
    EXPECT_FLOAT_EQ(Wear(*definition).Durability, 1.0f);
    EXPECT_NE(&Wear(*one), &Wear(*two));
    auto wear = std::dynamic_pointer_cast<const DurabilityUseComponent>(ItemOf("Wear"));
    EXPECT_FLOAT_EQ(wear->Durability, 1.0f) << "the component record itself is never touched";
}

TEST_F(ComposedItemTest, SaveAndLoadRestoreEachComponentByPosition) {
    auto sword = Fresh("Sword");
    sword->Initialize();
    // Three uses at 0.2 leave about 0.4, a sum of float steps rather than a round number. The
    // comparison after loading is exact, so the saved text has to keep enough digits to give back
    // the same float.
    sword->Use("Player1");
    sword->Use("Player1");
    sword->Use("Player1");
    const std::string text = sword->Save();
    // rfind with position 0 tests for a prefix. The rest is left open because the digits of the
    // durability and the damage follow. Each component's state is itself JSON text stored as a
    // string, hence the escaped quotes.
    EXPECT_EQ(text.rfind(R"({"Components":["Wear","Hit"],"ComponentsSaveData":["{\"Durability\":)", 0), 0u) << text;

    // A new copy starts with its own values, so equality with the used sword can come only from
    // the loaded text.
    auto back = Fresh("Sword");
    back->Load(text);
    EXPECT_EQ(Wear(*back).Durability, Wear(*sword).Durability);
    EXPECT_EQ(Hit(*back).Damage, Hit(*sword).Damage);

    // A name the item no longer holds comes from the library; names past the saved data keep the
    // record's values.
    auto other = Fresh("Sword");
    // Three names but one piece of data. The sword holds no Spare, so that component comes from
    // the library and takes the 0.4 at position 0; positions 1 and 2 have no data to read.
    other->Load(R"({"Components":["Spare","Hit","Wear"],"ComponentsSaveData":["{\"Durability\":0.4}"]})");
    ASSERT_EQ(other->Components->size(), 3u);
    auto spare = std::dynamic_pointer_cast<DurabilityUseComponent>((*other->Components)[0]);
    ASSERT_TRUE(spare);
    EXPECT_EQ(spare->Durability, 0.4f);
    // The saved text gives Durability alone, so the loss per use is still the one from the Spare
    // record.
    EXPECT_EQ(spare->DurabilityLostPerUse, 0.5f);
    // Wear has moved from position 0 to position 2. Data follows the position and not the name, so
    // the 0.4 goes to Spare and Wear keeps 1.0.
    EXPECT_EQ(std::dynamic_pointer_cast<DurabilityUseComponent>((*other->Components)[2])->Durability, 1.0f);
}

TEST_F(ComposedItemTest, EachLoadStartsFromTheItemsOwnValues) {
    auto first = Fresh("Sword");
    // Gives the first sword values that differ from the defaults, 0.3 and 44, so that any leak
    // into the next one would be visible.
    first->Load(R"({"Components":["Wear","Hit"],"ComponentsSaveData":["{\"Durability\":0.3}","{\"Damage\":44}"]})");
    ASSERT_FLOAT_EQ(Wear(*first).Durability, 0.3f);

    auto second = Fresh("Sword");
    // The text leaves out Wear's durability and has no data for Hit. If loaded components were
    // shared between items, the checks below would find 0.3 and 44 instead of 1.0 and 0.0.
    second->Load(R"({"Components":["Wear","Hit"],"ComponentsSaveData":["{\"DurabilityLostPerUse\":0.5}"]})");
    EXPECT_FLOAT_EQ(Wear(*second).Durability, 1.0f) << "nothing of the first item's text";
    EXPECT_FLOAT_EQ(Wear(*second).DurabilityLostPerUse, 0.5f);
    EXPECT_FLOAT_EQ(Hit(*second).Damage, 0.0f);
}

TEST_F(ComposedItemTest, SavedNamesThatAreNoPlainIdsAreSkippedWithALogLine) {
    // The cases are a path that climbs, a path with a folder, a name with a zero byte inside, a
    // name without a record, and the name of the very item being loaded. The zero byte needs the
    // explicit length 5, since a string built from the bare literal would end after "Wea".
    for (const std::string& bad : {std::string("../Wear"), std::string("items/Wear"), std::string("Wea\0r", 5),
                                  std::string("Nowhere"), std::string("Sword")}) {
        SCOPED_TRACE(bad);
        auto sword = Fresh("Sword");
        LogCapture log;
        // The bad name takes position 0, and Hit with its data takes position 1. The outer braces
        // become an object because each element is a pair starting with a string, while the inner
        // lists stay arrays. Dumping escapes the zero byte, so it reaches Load as part of the
        // name.
        Json text = {{"Components", {bad, "Hit"}}, {"ComponentsSaveData", {"", R"({"Damage":12})"}}};
        sword->Load(text.dump());
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(Mentions(log, "skipped"));
        // Fatal on purpose of the next line: indexing needs the two positions to exist.
        ASSERT_EQ(sword->Components->size(), 2u);
        EXPECT_EQ((*sword->Components)[0], nullptr) << "a position without a component";
        // The 12 stands at data position 1. Had the skipped name been dropped from the list, Hit
        // would have moved to position 0 and received the empty text.
        EXPECT_EQ(Hit(*sword).Damage, 12.0f) << "the other positions stay aligned";
    }
}

TEST_F(ComposedItemTest, TextsThatDoNotFitChangeNothing) {
    // The cases are broken JSON, an array in place of the object, a missing name list, a string in
    // place of the list, and a list with a number in it. In the last one "Wear" alone would be
    // fine, but the text is refused as a whole, so the sword keeps its two components.
    for (const char* text : {"not json", "[]", R"({"ComponentsSaveData":[]})", R"({"Components":"Wear"})",
                             R"({"Components":["Wear",3]})"}) {
        auto sword = Fresh("Sword");
        LogCapture log;
        sword->Load(text);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << text;
        EXPECT_EQ(sword->Components->size(), 2u) << text;
    }
    // Damage that is no whole number within range, or no number at all, is refused.
    for (const char* text : {R"({"Damage":3e9})", R"({"Damage":-3e9})", R"({"Damage":1e400})", R"({"Damage":"12"})",
                             R"({"DamageRange":{"x":1e999,"y":2}})", R"({"DamageRange":[1,2]})"}) {
        // A new component per text, so one case can't influence the next. The 7 is a marker unlike
        // the default of 0, and the 10 checked below is the default lower end of the range.
        RandomizedDamageAttackUseComponent hit;
        hit.Damage = 7.0f;
        LogCapture log;
        // 3e9 lies beyond a 32-bit int, whose largest value is 2147483647, and 1e400 and 1e999 are
        // beyond a double. The other two have the wrong shape: a string for the number, and an
        // array where an object with x and y is expected.
        hit.Load(text);
        EXPECT_EQ(hit.Damage, 7.0f) << text;
        EXPECT_EQ(hit.DamageRange.x, 10.0f) << text;
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << text;
    }
    RandomizedDamageAttackUseComponent hit;
    // A negative number and a fraction are both accepted. What counts is that the value lies
    // within range, not that it is whole.
    hit.Load(R"({"Damage":-2.5,"DamageRange":{"x":1,"y":2}})");
    EXPECT_EQ(hit.Damage, -2.5f);
    EXPECT_EQ(hit.DamageRange.y, 2.0f);
}

TEST_F(ComposedItemTest, NormalisingFlattensNestedItemsAtTheEnd) {
    auto wear = ItemOf("Wear");
    auto note = ItemOf("Note");
    auto hit = ItemOf("Hit");
    auto inner = std::make_shared<ComposedItem>();
    inner->ComponentsAuthoring = {Plain(wear), Plain(hit)};
    auto equipLog = std::make_shared<LogShortDescriptionEquipComponent>();
    auto withOverride = std::make_shared<ComponentAuthoringWithOverride>();
    withOverride->Component = equipLog;

    ComposedItem outer;
    // The nested item at the front is taken out and its two components go to the end. The four
    // entries thus become five: note, the empty position, equipLog, wear, hit.
    outer.ComponentsAuthoring = {Plain(inner), Plain(note), nullptr, withOverride};
    ASSERT_TRUE(outer.NormalizeAuthoring());
    const auto& entries = outer.ComponentsAuthoring;
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0]->Component, note);
    // The null entry keeps its place and comes out as an entry object with an empty Component,
    // which is why the line can dereference it.
    EXPECT_EQ(entries[1]->Component, nullptr);
    EXPECT_EQ(entries[2]->Component, equipLog);
    EXPECT_EQ(entries[3]->Component, wear);
    EXPECT_EQ(entries[4]->Component, hit);
    // The kind of entry does not follow from what was put in. The note arrived plain and now has
    // the overriding kind, while equipLog arrived with the overriding kind and is now plain.
    auto withOverrideAt = [&](int i) { return dynamic_cast<const ComponentAuthoringWithOverride*>(entries[i].get()); };
    for (int i : {0, 3, 4}) EXPECT_NE(withOverrideAt(i), nullptr) << i;
    for (int i : {1, 2}) EXPECT_EQ(withOverrideAt(i), nullptr) << i;
    // Normalising rewrites the authored list only. Components stays unset, as nothing has been
    // built yet.
    EXPECT_FALSE(outer.Components.has_value());
}

TEST_F(ComposedItemTest, AnItemThatContainsItselfIsRefusedByName) {
    auto a = std::make_shared<ComposedItem>();
    a->ItemID = "Loop";
    // The entry holds a shared pointer to its own item, the shortest possible cycle.
    a->ComponentsAuthoring = {Plain(ItemOf("Wear")), Plain(a)};
    std::string error;
    // Keep the checks in this test non-fatal. An ASSERT would return before the last line clears
    // the list, and the items would go on holding each other.
    EXPECT_FALSE(a->NormalizeAuthoring(&error));
    EXPECT_NE(error.find("'Loop' contains itself"), std::string::npos) << error;
    EXPECT_EQ(a->ComponentsAuthoring.size(), 2u) << "left as it was";

    auto b = std::make_shared<ComposedItem>();
    b->ItemID = "Middle";
    b->ComponentsAuthoring = {Plain(a)};
    // Replaces the list that held `a` itself, so the cycle now runs from Loop to Middle and back
    // to Loop. The message then has to name the item in between.
    a->ComponentsAuthoring = {Plain(b)};
    LogCapture log;
    EXPECT_FALSE(a->NormalizeAuthoring(&error));
    EXPECT_NE(error.find("through 'Middle'"), std::string::npos) << error;
    EXPECT_TRUE(a->BuildComponents().empty()) << "building one refuses too, rather than growing without end";
    EXPECT_TRUE(Mentions(log, "'Loop' contains itself"));
    EXPECT_FALSE(CheckComposedItem(*a, "items/Loop.json").empty());
    a->ComponentsAuthoring.clear();  // breaks the ownership cycle
}

TEST_F(ComposedItemTest, OverridesArePerEntryAndChecked) {
    auto entry = std::make_shared<ComponentAuthoringWithOverride>(ComponentAuthoring(ItemOf("Wear")));
    // The values differ from those a plain Wear has, 0.2 and staying in the slot, so the built
    // component shows whether the override was applied.
    auto values = std::make_shared<DurabilityUseComponent::SerializedComponent>();
    values->DurabilityLostPerUse = 0.25f;
    values->RemoveItemWhenEmpty = true;
    entry->Override = values;
    auto built = std::dynamic_pointer_cast<DurabilityUseComponent>(entry->CreateComponent());
    EXPECT_EQ(built->DurabilityLostPerUse, 0.25f);
    EXPECT_TRUE(built->RemoveItemWhenEmpty);
    auto copy = std::static_pointer_cast<ComponentAuthoringWithOverride>(entry->DeepCopy());
    // Different pointers show that the copy has its own override. The next line shows that the
    // values came along, since without them the component would have 0.2 and not 0.25.
    EXPECT_NE(copy->Override, entry->Override) << "an override of its own";
    EXPECT_EQ(std::dynamic_pointer_cast<DurabilityUseComponent>(copy->CreateComponent())->DurabilityLostPerUse, 0.25f);

    ComposedItem item;
    // Durability values laid over a damage component: an override that belongs to another kind of
    // component.
    auto wrongKind = std::make_shared<ComponentAuthoringWithOverride>();
    wrongKind->Component = ItemOf("Hit");
    wrongKind->Override = values;
    // The matching entry goes first, so the single error must point at index 1. That shows both
    // that good entries pass and that the pointer counts positions from 0.
    item.ComponentsAuthoring = {entry, wrongKind};
    const std::vector<DataError> errors = CheckComposedItem(item, "items/Odd.json");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].pointer, "/ComponentsAuthoring/1/Override");
}

TEST_F(ComposedItemTest, WearsOutOnTheFifthUse) {
    for (const bool removes : {true, false}) {
        SCOPED_TRACE(removes);
        Inventory& bag = MakeInventory(removes ? "BagA" : "BagB", 2);
        ASSERT_EQ(bag.AddItem(*ItemOf(removes ? "PickBreaks" : "PickEmpties"), 1), 1);
        LogCapture log;
        // Starting at 1.0 with 0.2 lost per use, four uses leave about 0.2 and succeed. The fifth
        // uses up the rest and is the one that reports failure.
        for (int use = 1; use <= 4; ++use) EXPECT_TRUE(bag.UseItem(0)) << use;
        EXPECT_FALSE(bag.UseItem(0));
        if (removes) {
            EXPECT_TRUE(log.Contains(LogLevel::Info, "Pick broke"));
            EXPECT_TRUE(bag.IsEmptySlot(0));
        } else {
            EXPECT_TRUE(log.Contains(LogLevel::Info, "Pick is empty"));
            ASSERT_FALSE(bag.IsEmptySlot(0));
            // Compared with exactly zero, so a leftover from the repeated float subtraction is not
            // accepted.
            EXPECT_EQ(Wear(static_cast<ComposedItem&>(*bag.Item(0))).Durability, 0.0f);
            // Without clearing, the line from the fifth use would satisfy the check below, and the
            // sixth use would prove nothing.
            log.Clear();
            EXPECT_FALSE(bag.UseItem(0));
            EXPECT_TRUE(log.Contains(LogLevel::Info, "Pick is empty")) << "and again on every further use";
        }
    }
}

TEST_F(ComposedItemTest, DamageIsRolledOnceWithinItsRangeEitherWayRound) {
    // The ranges are in order, reversed, and a single point. The bounds below come from min and
    // max for that reason, and {7, 7} has to give exactly 7.
    for (const Vec2 range : {Vec2{10, 50}, Vec2{50, 10}, Vec2{7, 7}}) {
        RandomizedDamageAttackUseComponent hit;
        hit.DamageRange = range;
        hit.Initialize();
        EXPECT_GE(hit.Damage, std::min(range.x, range.y));
        EXPECT_LE(hit.Damage, std::max(range.x, range.y));
        const float rolled = hit.Damage;
        hit.Initialized();
        // A second Initialize must keep the first roll. The {7, 7} case can't show this, as a new
        // roll would be 7 again; the two wide ranges carry the check.
        hit.Initialize();
        EXPECT_EQ(hit.Damage, rolled);
    }
}

TEST_F(ComposedItemTest, LogLinesTruncateTowardZero) {
    LogCapture log;
    RandomizedDamageAttackUseComponent hit;
    // 37.9 becomes 37, which rounding to nearest would make 38. -2.5 becomes -2, which rounding
    // down would make -3.
    for (const float damage : {37.9f, -2.5f}) {
        hit.Damage = damage;
        EXPECT_TRUE(hit.Use("Player1"));
    }
    RecoverHealthComponent health;
    health.Health = 12.7f;
    health.Use("Player1");
    RecoverManaComponent mana;
    mana.Mana = 3.2f;
    mana.Use("Player1");
    LogShortDescriptionEquipComponent equip;
    equip.ShortDescription = "boots";
    equip.Equip("Player1");
    equip.UnEquip("Player1");
    std::vector<std::string> lines;
    for (const LogEntry& e : log.Entries()) lines.push_back(e.text);
    // Comparing the whole list checks order and number as well as wording, so an extra line from
    // one of these calls fails the test.
    EXPECT_EQ(lines, (std::vector<std::string>{"Performed an attack for 37 damage", "Performed an attack for -2 damage",
                                               "Recovered 12 HP", "Recovered 3 MP", "+boots", "-boots"}));
}

TEST_F(ComposedItemTest, TheContentCheckNamesItemsThatContainThemselvesAndStrayOverrides) {
    // The record refers to itself by path, so the cycle exists in the content on disk and not just
    // between objects in memory.
    Write("Loop", "ComposedItem", R"(, "ComponentsAuthoring": [ { "type": "ComponentAuthoring", "Component": "items/Loop" } ])");
    Write("Odd", "ComposedItem", R"(, "ComponentsAuthoring": [ { "type": "ComponentAuthoringWithOverride",
          "Component": "items/Hit", "Override": { "type": "RecoverHealthComponent.SerializedComponent" } } ])");
    const ContentReport report = CheckContent(Dir() / "content");
    // Both parts must occur in the same error. Found in two separate errors, they would not show
    // that the right record was blamed.
    auto has = [&](const std::string& a, const std::string& b) {
        return std::any_of(report.errors.begin(), report.errors.end(), [&](const std::string& e) {
            return e.find(a) != std::string::npos && e.find(b) != std::string::npos;
        });
    };
    EXPECT_TRUE(has("items/Loop.json", "loop")) << ::testing::PrintToString(report.errors);
    EXPECT_TRUE(has("items/Odd.json: /ComponentsAuthoring/0/Override", "another kind of component than 'Hit'"));
    // Exactly two, so the records written by the fixture must pass the check without an error of
    // their own.
    EXPECT_EQ(report.errors.size(), 2u) << ::testing::PrintToString(report.errors);
}

}  // namespace
}  // namespace kep

/*
 * Turns the panel's first child into a column of recipe buttons. Awake remembers that child, Start
 * validates it and calls Build once per recipe, and each copy gets a press handler that leads to
 * Crafting::Craft. The template must stay alive until the last copy is made, so Start destroys it
 * as its final step. Problems in the scene data are logged, and the buttons concerned are left
 * out.
 */
#include "game/crafting/CraftingButtons.hpp"

#include "engine/Instantiate.hpp"
#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/crafting/Crafting.hpp"
#include "game/crafting/Recipe.hpp"
#include "inventory/Inventory.hpp"
#include "inventory/InventoryItem.hpp"
#include "ui/Button.hpp"
#include "ui/Image.hpp"
#include "ui/RectTransform.hpp"
#include "ui/Text.hpp"

namespace kep {

// A directly assigned inventory wins over the lookup by name and player. The result can be null,
// so callers check it before crafting.
Inventory* CraftingButtons::TargetInventory() const {
    if (Inventory* inventory = CraftingInventory.Get()) return inventory;
    return Inventory::Find(GetRuntime(), CraftingInventoryName, PlayerID);
}

void CraftingButtons::Awake() {
    const auto& children = GetObject().Children();
    if (!children.empty()) _craftingButton = children.front();
}

// The count is tested before any indexing, so parts[0] to parts[3] exist once it passes. The
// messages count children from 1, the code from 0.
std::string CraftingButtons::TemplateProblem(const SceneObject& button) const {
    if (!button.GetComponent<Button>()) return "has no Button";
    const auto& parts = button.Children();
    if (parts.size() < 4) return "needs four children (name, description, icon, ingredients)";
    if (!parts[0]->GetComponent<Text>() || !parts[1]->GetComponent<Text>() || !parts[3]->GetComponent<Text>())
        return "needs a Text on its children 1, 2 and 4";
    if (!parts[2]->GetComponent<Image>()) return "needs an Image on its child 3";
    return {};
}

void CraftingButtons::Start() {
    SceneObject* button = _craftingButton.Get();
    _craftingButton = nullptr;
    if (!button) {
        Log::Error("CraftingButtons on " + GetObject().Name() + ": no button template (the panel's first child)");
        return;
    }
    if (const std::string problem = TemplateProblem(*button); !problem.empty()) {
        Log::Error("CraftingButtons on " + GetObject().Name() + ": the button template " + problem);
        // Hidden rather than left on screen as a button without a recipe.
        button->SetActive(false);
        return;
    }
    if (Craft) {
        int index = 0;
        // The index advances even when Build drops a copy, so later buttons keep their number and
        // position and a gap stays.
        for (const Recipe& recipe : Craft->Recipes) Build(*button, recipe, index++);
    }
    GetRuntime().Destroy(*button);
}

void CraftingButtons::Build(SceneObject& button, const Recipe& recipe, int index) {
    SceneObject& copy = Instantiate(button, button.GetTransform().Position(), 0.0f, &GetObject());
    copy.SetName("Recipe" + std::to_string(index + 1));
    if (const std::string problem = TemplateProblem(copy); !problem.empty()) {
        // A part of the template that cannot be copied leaves a button that would show nothing.
        Log::Error("CraftingButtons on " + GetObject().Name() + ": the copied button " + problem);
        GetRuntime().Destroy(copy);
        return;
    }
    const auto& parts = copy.Children();
    const InventoryItem* product = recipe.Item.get();
    parts[0]->GetComponent<Text>()->SetText(recipe.ToString());
    parts[1]->GetComponent<Text>()->SetText(product ? product->ShortDescription : std::string());
    // Without a product the copy keeps the template's own sprite and colour.
    if (auto* icon = parts[2]->GetComponent<Image>(); icon && product) {
        icon->SetSprite(product->Icon);
        icon->color = product->IconColor;
    }
    parts[3]->GetComponent<Text>()->SetText(recipe.IngredientsText());
    // The shift starts from the copied template position: with a height of 40 and a spacing of 8,
    // index 2 adds 2 * (40 + 8) = 96 to y.
    if (auto* rect = copy.GetComponent<RectTransform>())
        rect->anchoredPosition.y += static_cast<float>(index) * (rect->sizeDelta.y + ButtonSpacing);
    // The recipe is held by value: the record may be edited or reloaded while the panel lives.
    Ref<CraftingButtons> self(this);
    // The Ref is resolved again on each press, so a handler that outlives its panel does nothing.
    copy.GetComponent<Button>()->onClick.Add([self, recipe] {
        if (CraftingButtons* panel = self.Get())
            if (Inventory* inventory = panel->TargetInventory()) Crafting::Craft(*inventory, recipe);
    });
    _buttons.emplace_back(&copy);
}

void CraftingButtons::Reflect(TypeBuilder<CraftingButtons>& t) {
    t.Field("CraftingInventory", &CraftingButtons::CraftingInventory);
    t.Field("CraftingInventoryName", &CraftingButtons::CraftingInventoryName);
    t.Field("PlayerID", &CraftingButtons::PlayerID);
    t.Field("Craft", &CraftingButtons::Craft);
    t.Field("ButtonSpacing", &CraftingButtons::ButtonSpacing);
}

}  // namespace kep

#pragma once
// The crafting panel: one button per recipe of its Craft record, built at start from the panel's
// first child (the template, destroyed afterwards). The template is a Button whose first four
// children are the recipe name (Text), the product's short description (Text), the product's icon
// (Image) and the ingredient list (Text). Pressing a button crafts its recipe into the panel's
// inventory; a recipe that cannot be made does nothing. Copies are named Recipe1, Recipe2, ... and
// stacked downwards ButtonSpacing units apart.
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Craft;
class Inventory;
class SceneObject;
struct Recipe;

class CraftingButtons : public Behaviour {
  public:
    // The inventory crafted in; empty: the one named CraftingInventoryName for PlayerID, looked up
    // on each press (the panel lives in the HUD, the inventories beside it in the level).
    Ref<Inventory> CraftingInventory;
    std::string CraftingInventoryName = "MainInventory";
    std::string PlayerID = "Player1";
    std::shared_ptr<const kep::Craft> Craft;
    float ButtonSpacing = 8.0f;

    [[nodiscard]] Inventory* TargetInventory() const;
    [[nodiscard]] const std::vector<Ref<SceneObject>>& Buttons() const { return _buttons; }

    void Awake() override;
    void Start() override;

    static void Reflect(TypeBuilder<CraftingButtons>& t);

  private:
    // Why the template cannot be used, or empty.
    [[nodiscard]] std::string TemplateProblem(const SceneObject& button) const;
    void Build(SceneObject& button, const Recipe& recipe, int index);

    Ref<SceneObject> _craftingButton;
    std::vector<Ref<SceneObject>> _buttons;
};

}  // namespace kep

#pragma once
// Shows a flow field: one icon object per displayed cell, a child of this object with a sprite
// renderer (ffIcons: 0 straight arrow, 1 diagonal arrow, 2 impassable mark, 3 destination mark),
// turned about the view axis so an arrow points along the cell's direction. The icons are drawn only
// while the "flow" debug overlay is on, which also outlines the cells and labels the destination.
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/Vec.hpp"
#include "game/navigation/FlowField.hpp"

namespace kep {

class GridController;
class SpriteRenderer;
template <class T>
class TypeBuilder;

enum class FlowFieldDisplayType { None = 0, AllIcons = 1, DestinationIcon = 2, CostField = 3, IntegrationField = 4 };

class GridDebug : public Behaviour {
  public:
    static constexpr const char* kOverlay = "flow";

    Ref<GridController> gridController;
    bool displayGrid = false;
    FlowFieldDisplayType curDisplayType = FlowFieldDisplayType::AllIcons;
    Vector2Int gridSize{};
    float cellRadius = 0.0f;
    // Sprite names of the four icons.
    std::vector<std::string> ffIcons{"Triangle", "Triangle", "Cross", "Ring"};

    [[nodiscard]] const FlowField* curFlowField() const { return _field; }
    // Null forgets the field (its owner is going away).
    void SetFlowField(const FlowField* field);
    void DrawFlowField();
    void DisplayAllCells();
    void DisplayDestinationCell();
    void DisplayCell(const Cell& cell);
    void ClearCellDisplay();
    // Outlines every cell in the "flow" overlay for this frame.
    void DrawGrid(Vector2Int size, Color colour, float radius);

    // Which icon a cell shows and its turn about the view axis in degrees (0 = along +x); `turned`
    // is false when the icon keeps its unturned pose (no direction).
    struct Icon {
        int index = 0;
        float degrees = 0.0f;
        bool turned = false;
    };
    [[nodiscard]] static Icon IconFor(const Cell& cell);
    [[nodiscard]] std::size_t IconCount() const { return _icons.size(); }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void Reflect(TypeBuilder<GridDebug>& t);

  private:
    void ShowIcons(bool on);

    const FlowField* _field = nullptr;
    std::vector<Ref<SpriteRenderer>> _icons;
    bool _shown = false;
    int _provider = 0;
};

}  // namespace kep

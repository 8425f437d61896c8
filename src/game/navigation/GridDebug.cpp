/*
 * Turns a flow field into icon objects and overlay outlines. DrawFlowField replaces the icons with
 * new ones, whose look IconFor picks from each cell's cost and direction; they are a snapshot and
 * stay as they are until the next draw. Outlines and the goal label come instead from a callback
 * registered in OnEnable, which reads the field through the raw pointer set by SetFlowField.
 * Update copies the overlay's on/off state to the icons.
 */
#include "game/navigation/GridDebug.hpp"

#include <cstdio>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/navigation/GridController.hpp"
#include "render/DebugDraw.hpp"
#include "render/SpriteRenderer.hpp"

namespace kep {
namespace {

constexpr Color kArrow{0.55f, 0.85f, 1.0f, 0.9f};
constexpr Color kBlocked{1.0f, 0.45f, 0.35f, 0.9f};
constexpr Color kGoal{0.4f, 1.0f, 0.45f, 1.0f};
constexpr Color kOutline{0.0f, 1.0f, 0.0f, 0.25f};
constexpr Color kOutlineBeforeField{1.0f, 0.92156863f, 0.015686275f, 0.35f};

}  // namespace

// Cost is tested before direction, so an impassable or zero-cost cell gets its mark whatever
// direction it holds.
GridDebug::Icon GridDebug::IconFor(const Cell& cell) {
    if (cell.cost == Cell::kImpassable) return {2, 0.0f, true};
    if (cell.cost == 0) return {3, 0.0f, true};
    // The arrows point north (straight) and north-east (diagonal) unturned; each direction turns them
    // clockwise by a quarter, seen from above, so about the view axis.
    struct Entry {
        const GridDirection* direction;
        int icon;
        float clockwise;
    };
    // Holds the addresses of the shared direction instances, so the loop below can match a cell's
    // direction by pointer.
    static const Entry table[] = {
        {&GridDirection::North, 0, 0.0f},     {&GridDirection::East, 0, 90.0f},
        {&GridDirection::South, 0, 180.0f},   {&GridDirection::West, 0, 270.0f},
        {&GridDirection::NorthEast, 1, 0.0f}, {&GridDirection::SouthEast, 1, 90.0f},
        {&GridDirection::SouthWest, 1, 180.0f}, {&GridDirection::NorthWest, 1, 270.0f},
    };
    for (const Entry& e : table)
        if (e.direction == cell.bestDirection) {
            // The sprites point along their +x axis, so north is +90 and north-east +45.
            const float unturned = e.icon == 0 ? 90.0f : 45.0f;
            // Positive degrees turn counter-clockwise, hence the subtraction: East gives 90 - 90 =
            // 0, along +x, and SouthWest gives 45 - 180 = -135.
            return {e.icon, unturned - e.clockwise, true};
        }
    // Reached for None: a straight arrow that DisplayCell leaves unrotated.
    return {0, 0.0f, false};
}

void GridDebug::SetFlowField(const FlowField* field) {
    _field = field;
    if (field) {
        // These copies outlast a null field; DisplayCell sizes its icons from cellRadius.
        gridSize = field->gridSize();
        cellRadius = field->cellRadius();
    }
}

void GridDebug::DrawFlowField() {
    // Clearing comes first for every display type, so None, CostField and IntegrationField leave
    // the display empty.
    ClearCellDisplay();
    if (curDisplayType == FlowFieldDisplayType::DestinationIcon)
        DisplayDestinationCell();
    else if (curDisplayType == FlowFieldDisplayType::AllIcons)
        DisplayAllCells();
}

void GridDebug::DisplayAllCells() {
    if (!_field) return;
    for (const Cell& cell : _field->grid()) DisplayCell(cell);
}

void GridDebug::DisplayDestinationCell() {
    if (_field && _field->destinationCell()) DisplayCell(*_field->destinationCell());
}

void GridDebug::DisplayCell(const Cell& cell) {
    SceneObject& icon = GetRuntime().CreateObject("Icon", &GetObject());
    icon.GetTransform().SetPosition(Vec3(cell.worldPos));
    const Icon look = IconFor(cell);
    if (look.turned) icon.GetTransform().SetRotation(look.degrees);
    auto& sprite = icon.AddComponent<SpriteRenderer>();
    const std::size_t index = static_cast<std::size_t>(look.index);
    sprite.shape = SpriteShape::Sprite;
    // ffIcons can be set from outside and may hold fewer than four names; a missing one becomes an
    // empty sprite name instead of an out-of-range read.
    sprite.sprite = index < ffIcons.size() ? ffIcons[index] : std::string();
    // Thin darts, so which end is the tip reads at a glance, diagonal or straight.
    const float side = (cellRadius > 0.0f ? cellRadius : 0.5f) * 2.0f;
    // With a radius of 0.5 the side is 1, so arrows measure 0.75 by 0.25 and the two marks 0.5 by
    // 0.5.
    sprite.size = look.index <= 1 ? Vec2{side * 0.75f, side * 0.25f} : Vec2{side * 0.5f, side * 0.5f};
    sprite.color = look.index == 2 ? kBlocked : look.index == 3 ? kGoal : kArrow;
    sprite.sortingLayerName = "Overlay";
    // Icons made while the overlay is off must start hidden, because Update only acts when the
    // state changes.
    sprite.SetEnabled(_shown);
    _icons.emplace_back(sprite);
}

void GridDebug::ClearCellDisplay() {
    // Destroys every child, not just icons, so nothing that should last may be parented to this
    // object.
    for (SceneObject* child : GetObject().Children()) GetRuntime().Destroy(*child);
    _icons.clear();
}

void GridDebug::DrawGrid(Vector2Int size, Color colour, float radius) {
    DebugDraw& draw = DebugDraw::Of(GetRuntime());
    const float side = 2.0f * radius;
    for (int x = 0; x < size.x; ++x)
        for (int y = 0; y < size.y; ++y) {
            // Centres the grid on the world origin: 4 columns of radius 0.5 have their centres at
            // -1.5, -0.5, 0.5 and 1.5.
            const Vec2 at{side * static_cast<float>(x) - static_cast<float>(size.x - 1) * radius,
                          side * static_cast<float>(y) - static_cast<float>(size.y - 1) * radius};
            draw.Box(kOverlay, at, {side, side}, 0.0f, colour);
        }
}

void GridDebug::ShowIcons(bool on) {
    _shown = on;
    for (const Ref<SpriteRenderer>& icon : _icons)
        if (SpriteRenderer* sprite = icon.Get()) sprite->SetEnabled(on);
}

void GridDebug::OnEnable() {
    // The callback captures a Ref rather than a bare this, so a call after the component is gone
    // finds null and returns.
    _provider = DebugDraw::Of(GetRuntime()).AddProvider(kOverlay, [self = Ref<GridDebug>(this)](DebugDraw& draw, Runtime&) {
        GridDebug* debug = self.Get();
        if (!debug) return;
        const FlowField* field = debug->_field;
        if (field && field->IsBuilt()) {
            debug->DrawGrid(field->gridSize(), kOutline, field->cellRadius());
            if (const auto& goal = field->destinationCell()) {
                char text[64];
                std::snprintf(text, sizeof text, "flow goal (%d, %d)", goal->gridIndex.x, goal->gridIndex.y);
                draw.Label(kOverlay, goal->worldPos, text, kGoal, 0.0f, {0.0f, -22.0f});
            }
        } else if (const GridController* controller = debug->gridController.Get()) {
            // Before the first build, the outline previews the controller's configured size and
            // radius in another colour.
            debug->DrawGrid(controller->gridSize, kOutlineBeforeField, controller->cellRadius);
        }
    });
}

void GridDebug::OnDisable() {
    // The id from OnEnable is what removes the callback, so it must be kept until here.
    DebugDraw::Of(GetRuntime()).RemoveProvider(_provider);
    _provider = 0;
}

void GridDebug::Update() {
    const bool on = DebugDraw::Of(GetRuntime()).IsOn(kOverlay);
    // Compares first, so the icons are walked only when the overlay is switched.
    if (on != _shown) ShowIcons(on);
}

// gridSize and cellRadius are left out, as SetFlowField overwrites them from the field.
void GridDebug::Reflect(TypeBuilder<GridDebug>& t) {
    t.Field("gridController", &GridDebug::gridController);
    t.Field("displayGrid", &GridDebug::displayGrid);
    t.Field("curDisplayType", &GridDebug::curDisplayType);
    t.Field("ffIcons", &GridDebug::ffIcons);
    t.Operation("DrawFlowField", &GridDebug::DrawFlowField);
    t.Operation("ClearCellDisplay", &GridDebug::ClearCellDisplay);
}

}  // namespace kep

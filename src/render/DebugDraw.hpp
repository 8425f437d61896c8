#pragma once
// Debug shapes over the world, grouped in named overlays that the player switches (function keys in
// the window, --overlays when headless). Game code draws into an overlay from wherever it knows
// something worth seeing:
//
//     DebugDraw::Of(rt).Circle("noise", where, radius, Color::Yellow(), 0.5f);   // a ring for 0.5 s
//     DebugDraw::Of(rt).Label("ai", guard.Position().xy(), "Chase (saw Player)", Color::Red());
//
// or registers a provider that the renderer calls once per drawn frame while the overlay is on.
// Calls for an overlay that is off cost a name look-up and keep nothing. A shape lives `seconds` of
// unscaled time from the frame it was added; 0 means it is drawn after that frame only. Colours say
// the kind, but every overlay should also say it with shape (solid, dashed, filled) or a label, so
// nothing depends on telling colours apart.
//
// Overlays in function-key order: "colliders" (F1, built in: every collider, triggers dashed),
// "zones" (F2), "cones" (F3), "noise" (F4), "paths" (F5), "ai" (F6), "flow" (F7).
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/RuntimeService.hpp"
#include "engine/Vec.hpp"

namespace kep {

class DrawList;

class DebugDraw final : public RuntimeService {
  public:
    using Provider = std::function<void(DebugDraw&, Runtime&)>;

    // The runtime's debug drawing, added on first use (with the built-in overlays' providers).
    static DebugDraw& Of(Runtime& runtime);

    [[nodiscard]] static const std::vector<std::string>& OverlayNames();
    // "all", "none", or names separated by commas. On an unknown name: false, and a message naming
    // it and listing the known ones.
    static bool ParseOverlayList(std::string_view list, std::vector<std::string>& out, std::string& error);

    // An object's name as labels show it: without the "(Clone)" that run-time copies carry, so a
    // spawned guard reads "Guard" as it does in the scene data.
    [[nodiscard]] static std::string LabelName(std::string_view objectName);

    void SetOverlay(std::string_view name, bool on);
    void ToggleOverlay(std::string_view name);
    void SetAllOverlays(bool on);
    [[nodiscard]] bool IsOn(std::string_view name) const;
    [[nodiscard]] bool AnyOn() const { return !_on.empty(); }

    void Line(std::string_view overlay, Vec2 from, Vec2 to, Color color, float seconds = 0.0f,
              bool dashed = false);
    void Polyline(std::string_view overlay, std::span<const Vec2> points, Color color, float seconds = 0.0f,
                  bool dashed = false);
    void Circle(std::string_view overlay, Vec2 center, float radius, Color color, float seconds = 0.0f,
                bool filled = false, bool dashed = false);
    void Box(std::string_view overlay, Vec2 center, Vec2 size, float angleDegrees, Color color,
             float seconds = 0.0f, bool dashed = false);
    // Filled as a fan from the first point (a cone: apex first).
    void Polygon(std::string_view overlay, std::span<const Vec2> points, Color color, float seconds = 0.0f);
    // Text on a dark box, centred on the point, `offsetPx` pixels away (y down).
    void Label(std::string_view overlay, Vec2 at, std::string text, Color color, float seconds = 0.0f,
               Vec2 offsetPx = {0.0f, 0.0f});

    int AddProvider(std::string overlay, Provider provider);
    void RemoveProvider(int id);

    // For the renderer, once per drawn frame: runs the providers of the overlays that are on, then
    // appends every live shape to `out` (not cleared), in the order they were added.
    void Collect(Runtime& runtime, DrawList& out);

    [[nodiscard]] std::size_t ShapeCount() const { return _shapes.size(); }

    void OnFrameStart(Runtime& runtime) override;

  private:
    enum class Kind { Line, Polyline, Circle, Disc, Box, Polygon, Label };
    struct Shape {
        Kind kind = Kind::Line;
        Color color;
        std::vector<Vec2> points;  // Line: 2; Box: centre, size; Circle: centre; Label: anchor, offset
        float value = 0.0f;        // Circle radius, Box angle
        bool dashed = false;
        std::string text;
        std::string overlay;
        double expires = 0.0;
        std::int64_t frame = 0;
    };
    struct ProviderEntry {
        int id;
        std::string overlay;
        Provider call;
    };

    static Shape MakeShape(Kind kind, Color color, std::vector<Vec2> points);
    void Add(std::string_view overlay, Shape shape, float seconds);
    static void Emit(const Shape& shape, DrawList& out);

    Runtime* _runtime = nullptr;
    std::vector<std::string> _on;
    std::vector<Shape> _shapes;
    std::vector<ProviderEntry> _providers;
    int _nextProvider = 1;
    DrawList* _immediate = nullptr;  // providers draw straight into the frame
};

}  // namespace kep

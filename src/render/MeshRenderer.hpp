#pragma once
// A flat polygon given by its vertices in the object's own frame, filled as a fan from the first
// vertex: convex shapes, and shapes seen whole from their first vertex such as a vision cone (apex
// first, then the arc). Code that computes a shape each frame calls SetVertices, or hands over a
// world-space source that is read only when the renderer is drawn (a shape that is costly to make
// is then made only in frames that show it).
#include <functional>
#include <span>
#include <vector>

#include "engine/Vec.hpp"
#include "render/Renderer.hpp"

namespace kep {

class MeshRenderer : public Renderer {
  public:
    // World positions, read once per drawn frame; fewer than three draws nothing.
    using WorldSource = std::function<std::span<const Vec2>()>;

    std::vector<Vec2> vertices;
    Color color = Color::White();
    // An edge round the polygon when not clear.
    Color outlineColor = Color::Clear();

    static void Reflect(TypeBuilder<MeshRenderer>& t);

    void SetVertices(std::vector<Vec2> local) { vertices = std::move(local); }
    // Replaces `vertices` while set; an empty function goes back to them.
    void SetWorldSource(WorldSource source) { _source = std::move(source); }
    [[nodiscard]] bool HasWorldSource() const { return static_cast<bool>(_source); }
    [[nodiscard]] Color FinalColor() const;

    void Emit(DrawList& out) const override;

  private:
    WorldSource _source;
    mutable std::vector<Vec2> _world;  // scratch, so a per-frame mesh does not allocate
};

}  // namespace kep

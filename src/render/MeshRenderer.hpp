#pragma once
// A flat polygon given by its vertices in the object's own frame, filled as a fan from the first
// vertex: convex shapes, and shapes seen whole from their first vertex such as a vision cone (apex
// first, then the arc). Code that computes a shape each frame calls SetVertices.
#include <vector>

#include "engine/Vec.hpp"
#include "render/Renderer.hpp"

namespace kep {

class MeshRenderer : public Renderer {
  public:
    std::vector<Vec2> vertices;
    Color color = Color::White();
    // An edge round the polygon when not clear.
    Color outlineColor = Color::Clear();

    static void Reflect(TypeBuilder<MeshRenderer>& t);

    void SetVertices(std::vector<Vec2> local) { vertices = std::move(local); }
    [[nodiscard]] Color FinalColor() const;

    void Emit(DrawList& out) const override;

  private:
    mutable std::vector<Vec2> _world;  // scratch, so a per-frame mesh does not allocate
};

}  // namespace kep

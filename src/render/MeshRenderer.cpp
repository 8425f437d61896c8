/*
 * Turns a polygon into draw list shapes, tinted by the material. A world source, when set, wins
 * over the stored vertices and its points are used untransformed; the vertices go through the
 * object's transform first.
 */
#include "render/MeshRenderer.hpp"

#include "engine/SceneObject.hpp"
#include "engine/Transform.hpp"
#include "engine/TypeRegistry.hpp"
#include "render/DrawList.hpp"

namespace kep {

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
    t.Base<Renderer>();
    t.Field("vertices", &MeshRenderer::vertices);
    t.Field("color", &MeshRenderer::color);
    t.Field("outlineColor", &MeshRenderer::outlineColor);
}

Color MeshRenderer::FinalColor() const {
    return Modulate(color, MaterialColor());
}

void MeshRenderer::Emit(DrawList& out) const {
    if (_source) {
        const std::span<const Vec2> points = _source();
        if (points.size() < 3) return;
        out.Polygon(points, FinalColor());
        if (outlineColor.a > 0.0f) out.PolygonOutline(points, outlineColor, 1.5f);
        return;
    }
    if (vertices.size() < 3) return;
    const Transform& t = GetTransform();
    // Clearing keeps the capacity, so later frames reuse the buffer. Being shared scratch, it
    // makes Emit unsuitable for concurrent calls on one renderer.
    _world.clear();
    for (Vec2 v : vertices) _world.push_back(t.TransformPoint(Vec3{v}).xy());
    out.Polygon(_world, FinalColor());
    if (outlineColor.a > 0.0f) out.PolygonOutline(_world, outlineColor, 1.5f);
}

}  // namespace kep

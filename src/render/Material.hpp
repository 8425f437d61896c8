#pragma once
// A look shared by renderers: for now its main colour, which tints whatever the renderer draws.
// content/materials/Cone.json: { "type": "Material", "color": "#FFD04080" }.
#include "engine/Asset.hpp"
#include "engine/Vec.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class Material : public Asset {
  public:
    Color color = Color::White();

    Material() = default;
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    static void Reflect(TypeBuilder<Material>& t);
};

}  // namespace kep

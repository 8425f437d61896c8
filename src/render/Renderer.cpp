/*
 * Resolves which material tints a renderer and describes Material and Renderer to the type
 * registry. The private instance hides the shared material until SetSharedMaterial drops it.
 */
#include "render/Renderer.hpp"

#include "engine/TypeRegistry.hpp"

namespace kep {

void Material::Reflect(TypeBuilder<Material>& t) {
    t.Field("color", &Material::color);
}

void Renderer::Reflect(TypeBuilder<Renderer>& t) {
    t.Field("sortingLayerName", &Renderer::sortingLayerName);
    t.Field("sortingOrder", &Renderer::sortingOrder);
    t.Field("sharedMaterial", &Renderer::sharedMaterial);
    t.Operation("SetSortingOrder", &Renderer::SetSortingOrder);
    t.Operation("SetSortingLayerName", &Renderer::SetSortingLayerName);
}

// The reference dies with the instance at the next SetSharedMaterial, so don't hold on to it.
Material& Renderer::GetMaterial() {
    if (!_instance)
        _instance =
            sharedMaterial ? std::make_unique<Material>(*sharedMaterial) : std::make_unique<Material>();
    return *_instance;
}

void Renderer::SetSharedMaterial(std::shared_ptr<const Material> material) {
    sharedMaterial = std::move(material);
    _instance.reset();
}

// Reads without creating an instance, so drawing leaves shared materials shared.
Color Renderer::MaterialColor() const {
    if (_instance) return _instance->color;
    if (sharedMaterial) return sharedMaterial->color;
    return Color::White();
}

}  // namespace kep

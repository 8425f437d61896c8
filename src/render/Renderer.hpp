#pragma once
// Base of everything that draws in the world. While enabled on an active object it adds its shapes to
// the frame's draw list under its sorting layer and order. Its colour is tinted by its material: its
// own instance once GetMaterial() has made one, else the shared material, else plain white.
#include <memory>
#include <string>

#include "engine/Component.hpp"
#include "engine/Vec.hpp"
#include "render/Material.hpp"

namespace kep {

class DrawList;

class Renderer : public Behaviour {
  public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    std::shared_ptr<const Material> sharedMaterial;

    static void Reflect(TypeBuilder<Renderer>& t);

    // This renderer's own material, copied from the shared one (or a white one) on first use;
    // changing it recolours this renderer only.
    [[nodiscard]] Material& GetMaterial();
    [[nodiscard]] bool HasMaterialInstance() const { return _instance != nullptr; }
    // Replaces the shared material and drops the instance, so the new look shows.
    void SetSharedMaterial(std::shared_ptr<const Material> material);
    [[nodiscard]] Color MaterialColor() const;

    void SetSortingOrder(int order) { sortingOrder = order; }
    void SetSortingLayerName(std::string name) { sortingLayerName = std::move(name); }

    // Adds this renderer's shapes (world units) to `out`; the sort key is already set.
    virtual void Emit(DrawList& out) const = 0;

  private:
    std::unique_ptr<Material> _instance;
};

}  // namespace kep

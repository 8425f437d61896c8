#pragma once
// Recolours a hide-out's sprite while occupied: wired by designers to the hide-out's onOccupied
// and onEmpty.
//
// Until the render layer exists, the material instance is a model holding the colour the sprite
// would be drawn with, and `rend` names the renderer behaviour it will come from.
#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/Vec.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class HideOutMaterialHandler : public Behaviour {
  public:
    // The renderer's own material instance.
    struct Material {
        Color color = Color::White();
    };

    Ref<Behaviour> rend;
    Color idleColor{0.0f, 0.0f, 0.0f, 0.0f};
    Color detectionColor{0.0f, 0.0f, 0.0f, 0.0f};
    // Run-time.
    Material rendMaterial;

    void OnOccupied() { rendMaterial.color = detectionColor; }
    void OnEmpty() { rendMaterial.color = idleColor; }

    void Start() override { rendMaterial.color = idleColor; }

    static void Reflect(TypeBuilder<HideOutMaterialHandler>& t);
};

}  // namespace kep

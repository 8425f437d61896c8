#pragma once
// Recolours a hide-out's sprite while occupied: wired by designers to the hide-out's onOccupied
// and onEmpty.
//
// rendMaterial keeps the colour last set; it is applied to the renderer's own material (`rend`, else
// a renderer on this object). A colour with no alpha (the defaults) leaves the sprite's own look.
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

    void OnOccupied() { SetColor(detectionColor); }
    void OnEmpty() { SetColor(idleColor); }

    void Start() override { SetColor(idleColor); }

    static void Reflect(TypeBuilder<HideOutMaterialHandler>& t);

  private:
    void SetColor(Color color);
};

}  // namespace kep

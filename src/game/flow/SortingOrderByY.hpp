#pragma once
// Depth by height on screen: every frame the sprite renderer's sorting order becomes minus the
// object's world y times 10, truncated toward zero, so lower objects draw over higher ones in steps
// of a tenth of a world unit.
#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class SpriteRenderer;

class SortingOrderByY : public Behaviour {
  public:
    static void Reflect(TypeBuilder<SortingOrderByY>& t);

    // The value last applied.
    int sortingOrder = 0;

    [[nodiscard]] static int OrderFor(float worldY);

    void Start() override;
    void Update() override;

  private:
    Ref<SpriteRenderer> spriteRenderer;
};

}  // namespace kep

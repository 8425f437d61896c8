/*
 * Start looks up the sprite renderer once, and each Update recomputes the order and hands it on.
 */
#include "game/flow/SortingOrderByY.hpp"

#include <cmath>

#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "render/SpriteRenderer.hpp"

namespace kep {

void SortingOrderByY::Reflect(TypeBuilder<SortingOrderByY>& t) {
    t.Field("sortingOrder", &SortingOrderByY::sortingOrder);
}

int SortingOrderByY::OrderFor(float worldY) {
    // Truncation makes one wider step at zero: y 1.27 gives -12, while 0.09 and -0.09 both give 0.
    return -static_cast<int>(std::trunc(worldY * 10.0f));
}

void SortingOrderByY::Start() {
    spriteRenderer = Ref<SpriteRenderer>(GetObject().GetComponent<SpriteRenderer>());
}

void SortingOrderByY::Update() {
    sortingOrder = OrderFor(GetTransform().Position().y);
    if (SpriteRenderer* sprite = spriteRenderer.Get()) sprite->SetSortingOrder(sortingOrder);
}

}  // namespace kep

/*
 * Registers the sorting layer name and order as named fields for reflection.
 */
#include "render/SortingGroup.hpp"

#include "engine/TypeRegistry.hpp"

namespace kep {

void SortingGroup::Reflect(TypeBuilder<SortingGroup>& t) {
    t.Field("sortingLayerName", &SortingGroup::sortingLayerName);
    t.Field("sortingOrder", &SortingGroup::sortingOrder);
}

}  // namespace kep

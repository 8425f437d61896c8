#pragma once
// Draws every renderer on its object and below it as one unit: they all sort under the group's
// sorting layer and order (keeping their scene order among themselves), so a character's body, its
// shadow and its marker never interleave with another character's. The nearest enabled group
// above a renderer wins.
#include <string>

#include "engine/Component.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class SortingGroup : public Behaviour {
  public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    static void Reflect(TypeBuilder<SortingGroup>& t);

    void SetSortingLayerName(std::string name) { sortingLayerName = std::move(name); }
    void SetSortingOrder(int order) { sortingOrder = order; }
};

}  // namespace kep

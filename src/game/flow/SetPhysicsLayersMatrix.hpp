#pragma once
// Stops physics layer 2 colliding with itself, as the level's setup asks. The game is 2D, so this
// is the 2D physics layer matrix (there is no 3D one to change).
#include "engine/Component.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class SetPhysicsLayersMatrix : public Behaviour {
  public:
    static void Reflect(TypeBuilder<SetPhysicsLayersMatrix>& t);

    static constexpr int Layer = 2;

    void Awake() override;
};

// A layer number as designers set it: GetLayerID() is layerID when it is 0 or more, else -1.
struct LayerEventSetting {
    int layerID = 0;

    [[nodiscard]] int GetLayerID() const { return layerID >= 0 ? layerID : -1; }
};

}  // namespace kep

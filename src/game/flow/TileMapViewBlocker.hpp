#pragma once
// A roof: its tile map is switched off while the player (an object on the `player` layers) is in
// its trigger area, and on again once the player has left it with every collider.
#include "engine/Component.hpp"
#include "engine/Layers.hpp"
#include "engine/Object.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class TilemapRenderer;

class TileMapViewBlocker : public Behaviour {
  public:
    static void Reflect(TypeBuilder<TileMapViewBlocker>& t);

    LayerMask player;

    void Start() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;

  private:
    void Show(bool visible);

    Ref<TilemapRenderer> _tilemap;
    int _inside = 0;
};

}  // namespace kep

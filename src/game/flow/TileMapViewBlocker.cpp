/*
 * Counts the player-layer colliders inside the trigger and switches the tile map renderer when
 * that count leaves zero or returns to it.
 */
#include "game/flow/TileMapViewBlocker.hpp"

#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "physics/Collider2D.hpp"
#include "render/TilemapRenderer.hpp"

namespace kep {

void TileMapViewBlocker::Reflect(TypeBuilder<TileMapViewBlocker>& t) {
    t.Field("player", &TileMapViewBlocker::player);
}

void TileMapViewBlocker::Start() {
    _tilemap = Ref<TilemapRenderer>(GetObject().GetComponent<TilemapRenderer>());
}

void TileMapViewBlocker::Show(bool visible) {
    if (TilemapRenderer* tilemap = _tilemap.Get()) tilemap->SetEnabled(visible);
}

void TileMapViewBlocker::OnTriggerEnter2D(Collider2D& other) {
    if (!player.Contains(other.GetObject().Layer())) return;
    // Of two colliders entering, the first hides the map and the second just raises the count to
    // 2.
    if (_inside++ == 0) Show(false);
}

void TileMapViewBlocker::OnTriggerExit2D(Collider2D& other) {
    // Ignoring an exit at zero keeps the count from going negative.
    if (!player.Contains(other.GetObject().Layer()) || _inside == 0) return;
    if (--_inside == 0) Show(true);
}

}  // namespace kep

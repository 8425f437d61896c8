/*
 * Describes the physics types to the type registry: two enums, then rigid bodies, colliders,
 * palette entries and tile maps. Each Register call pairs a name with a lambda that lists the
 * type's fields and operations as string names bound to member pointers. Nothing is kept here; the
 * result lives in the registry passed in.
 */
#include "physics/PhysicsTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "physics/BoxCollider2D.hpp"
#include "physics/CircleCollider2D.hpp"
#include "physics/Rigidbody2D.hpp"
#include "physics/Tilemap.hpp"

namespace kep {

void RegisterPhysicsTypes(TypeRegistry& registry) {
    // The strings stand apart from the C++ identifiers: renaming an enumerator or member leaves
    // its string as it was, while changing a string changes the name data must use.
    registry.Enum<RigidbodyType2D>("RigidbodyType2D", {{"Dynamic", RigidbodyType2D::Dynamic},
                                                       {"Kinematic", RigidbodyType2D::Kinematic},
                                                       {"Static", RigidbodyType2D::Static}});
    registry.Enum<TileKind>("TileKind", {{"Floor", TileKind::Floor}, {"Wall", TileKind::Wall}, {"Empty", TileKind::Empty}});

    registry.Register<Rigidbody2D>("Rigidbody2D", [](TypeBuilder<Rigidbody2D>& t) {
        t.Field("bodyType", &Rigidbody2D::bodyType);
        t.Field("fixedRotation", &Rigidbody2D::fixedRotation);
        t.Field("linearDrag", &Rigidbody2D::linearDrag);
        t.Field("mass", &Rigidbody2D::mass);
        t.Operation("SetKinematic", &Rigidbody2D::SetKinematic);
    });
    registry.Register<Collider2D>("Collider2D", [](TypeBuilder<Collider2D>& t) {
        t.Field("offset", &Collider2D::offset);
        t.Field("isTrigger", &Collider2D::isTrigger);
        t.Operation("SetTrigger", &Collider2D::SetTrigger);
    });
    // Box and circle name Collider2D as their base and add only their own dimension; offset,
    // isTrigger and SetTrigger are listed once, on Collider2D.
    registry.Register<BoxCollider2D>("BoxCollider2D", [](TypeBuilder<BoxCollider2D>& t) {
        t.Base<Collider2D>();
        t.Field("size", &BoxCollider2D::size);
    });
    registry.Register<CircleCollider2D>("CircleCollider2D", [](TypeBuilder<CircleCollider2D>& t) {
        t.Base<Collider2D>();
        t.Field("radius", &CircleCollider2D::radius);
    });
    registry.Register<TilePaletteEntry>("TilePaletteEntry", [](TypeBuilder<TilePaletteEntry>& t) {
        t.Field("symbol", &TilePaletteEntry::symbol);
        t.Field("kind", &TilePaletteEntry::kind);
        t.Field("name", &TilePaletteEntry::name);
        t.Field("color", &TilePaletteEntry::color);
    });
    registry.Register<Tilemap>("Tilemap", [](TypeBuilder<Tilemap>& t) {
        t.Field("rows", &Tilemap::rows);
        t.Field("palette", &Tilemap::palette);
        t.Field("tileSize", &Tilemap::tileSize);
        t.Field("origin", &Tilemap::origin);
        t.Field("wallLayer", &Tilemap::wallLayer);
        t.Operation("Rebuild", &Tilemap::Rebuild);
    });
}

}  // namespace kep

/*
 * Ties the names that scene data uses to the render module's types, in one call on the registry it
 * is given. A new render component or asset has to be added here to be known by name.
 */
#include "render/RenderTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "render/Camera.hpp"
#include "render/CameraFollow.hpp"
#include "render/Lighting.hpp"
#include "render/Material.hpp"
#include "render/MeshRenderer.hpp"
#include "render/SortingGroup.hpp"
#include "render/SpriteRenderer.hpp"
#include "render/TilemapRenderer.hpp"

namespace kep {

void RegisterRenderTypes(TypeRegistry& registry) {
    // The strings are the data's spelling: changing one breaks data that uses it, while an
    // enumerator can be renamed freely.
    registry.Enum<SpriteShape>("SpriteShape", {{"Rect", SpriteShape::Rect},
                                               {"Circle", SpriteShape::Circle},
                                               {"Ring", SpriteShape::Ring},
                                               {"Disc", SpriteShape::Disc},
                                               {"Triangle", SpriteShape::Triangle},
                                               {"Cross", SpriteShape::Cross},
                                               {"Sprite", SpriteShape::Sprite}});
    registry.Register<Material>("Material");
    // Abstract, since Emit is pure, but registered because MeshRenderer's Reflect names it as its
    // base; keep it ahead of the renderers derived from it.
    registry.Register<Renderer>("Renderer");
    registry.Register<SpriteRenderer>("SpriteRenderer");
    registry.Register<TilemapRenderer>("TilemapRenderer");
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<Camera>("Camera");
    registry.Register<CameraFollow>("CameraFollow");
    registry.Register<DarkArea>("DarkArea");
    registry.Register<ConeLight>("ConeLight");
    registry.Register<SortingGroup>("SortingGroup");
}

}  // namespace kep

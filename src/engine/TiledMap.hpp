#pragma once
// Levels drawn in the Tiled map editor: a map saved as JSON (content/scenes/<Name>.tmj, orthogonal,
// not infinite) is read as a scene of the same kind as a scene file, so the two are equal citizens
// of the scene list, the loader and `kep check`.
//
// What the map becomes (1 tile = 1 world unit; the map's bottom-left corner at the map properties
// "originX"/"originY", by default the map centred on the world origin, rounded down):
// - A tile layer: an object named after the layer with a Tilemap (its rows and palette) and a
//   TilemapRenderer. The tileset's tiles say what they are with custom properties: "kind" ("wall",
//   "floor" or "empty", required), and optionally "name" and "color". Tile id 0 is empty.
//   Tilesets are external (.tsj, next to the map or below it in the content folder) or embedded.
// - An object layer: an object named after the layer; each map object in it a child, an instance
//   of the prefab its "type" (or "class") names, named after the map object (or the prefab). A
//   point object gives the position; a rectangle its centre, and its size to the prefab's
//   BoxCollider2D when the prefab has one. The object's custom properties override fields:
//   "Component.field" (for example "Health.maximumHealth"; a component the prefab lacks is added), or
//   "tag", "layer", "active", "description", "scale", "z" (the depth of the position), or
//   "Child/Component.field" for an object inside the prefab (added when the prefab has none). A string
//   value starting with '[' or '{' is read as JSON (lists, points, records); an "object" property
//   (a pick of another map object) becomes the path of that object.
// - An object layer with the custom property "atRoot" (true): its objects in the layer's parent (the
//   scene's root, or its group's object), with no object for the layer.
// - A group layer: an object named after the group holding its layers. A layer's custom properties
//   "description", "tag", "layer" and "active" are its object's; its other properties are
//   "Component.field" overrides; its offset is its object's position, what it holds placed relative
//   to it.
// - Map properties: "description" (the scene's description), "managers" (prefab names, separated
//   by commas, each instanced at the root under its own name), and "Prefab.Component.field"
//   overrides of those instances (for example "LevelManager.KepLevelManager.PlayerPrefabs").
//
// Errors name the map, and the layer, object and property they are about.
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/FieldCodec.hpp"

namespace kep {

struct TiledScene {
    Json scene;  // {"description": …, "objects": […]} as a scene file would hold it
    // (pointer into `scene`, what in the map it came from), so the loader's errors can be told in
    // the map's terms: the longest matching pointer wins.
    std::vector<std::pair<std::string, std::string>> origins;

    // "layer 'Guards', object 'Guard1' (id 7), property 'Health.maximumHealth'" for a pointer into
    // `scene`, with whatever of the pointer lies below that origin; the pointer itself when none matches.
    [[nodiscard]] std::string Describe(const std::string& pointer) const;
};

// Reads the map (and its external tilesets). `display` is the map's name in errors. False when
// nothing usable came of it; errors may also be reported alongside a usable scene.
// `contentDirectory` bounds where tilesets may be read from: a tileset "source" that is absolute,
// climbs with "..", or resolves outside it is refused.
// `prefabHas(prefab, componentType)` tells whether a prefab has a component (a rectangle's size goes
// to its BoxCollider2D); without it, sizes are not applied.
bool ReadTiledMap(const std::filesystem::path& file, const std::string& display,
                  const std::filesystem::path& contentDirectory, TiledScene& out, std::vector<DataError>& errors,
                  std::function<bool(const std::string& prefab, const std::string& componentType)> prefabHas = {});

// True for the file extensions of a scene: ".json" and ".tmj".
[[nodiscard]] bool IsSceneFile(const std::filesystem::path& file);

}  // namespace kep

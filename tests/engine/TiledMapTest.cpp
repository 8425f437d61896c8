// Maps from the Tiled editor read as scenes: what they become, and errors in the map's own terms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataTestTypes.hpp"
#include "engine/ContentLibrary.hpp"
#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/TiledMap.hpp"

namespace kep {
namespace {

using namespace datatest;

// The map below uses firstgid 1, so its cell values are these ids plus one: 1 is the wall, 2 the
// plain floor, 3 the grate. Tile 3 has no entry and so no kind, which rules out cell value 4.
// Tiled writes colours with alpha first, so #ff102030 is opaque.
constexpr const char* kTileset = R"({ "type": "tileset", "name": "facility", "tilewidth": 32, "tileheight": 32,
  "tilecount": 4, "columns": 4,
  "tiles": [ { "id": 0, "properties": [ { "name": "kind", "type": "string", "value": "wall" } ] },
             { "id": 1, "properties": [ { "name": "kind", "type": "string", "value": "floor" } ] },
             { "id": 2, "properties": [ { "name": "kind", "type": "string", "value": "floor" },
                                        { "name": "name", "type": "string", "value": "grate" },
                                        { "name": "color", "type": "color", "value": "#ff102030" } ] } ] })";

// A 4 x 3 map of 32-pixel tiles: walls round a floor with one grate; a guard (a point), a post (a
// rectangle) whose Recorder points at the guard, and managers from the map's properties.
std::string Map(const std::string& objects, const std::string& mapProperties = "",
                const std::string& tilesets = R"([ { "firstgid": 1, "source": "../tilesets/facility.tsj" } ])") {
    // The arguments are spliced into JSON text: objects is a bare list without brackets, and
    // mapProperties follows the description entry, so it must be empty or start with a comma. The
    // last cell, 2147483649, is 2^31 + 1: Tiled keeps flip flags in the top bits of a cell, which
    // leaves tile 1.
    return R"({ "type": "map", "version": "1.8", "tiledversion": "1.8.2", "orientation": "orthogonal",
      "renderorder": "right-down", "infinite": false, "width": 4, "height": 3, "tilewidth": 32, "tileheight": 32,
      "properties": [ { "name": "description", "type": "string", "value": "a small test level" } )" +
           mapProperties + R"( ],
      "tilesets": )" + tilesets + R"(,
      "layers": [
        { "id": 1, "type": "tilelayer", "name": "Walls", "width": 4, "height": 3, "x": 0, "y": 0, "opacity": 1,
          "visible": true, "data": [ 1, 1, 1, 1,  1, 2, 3, 1,  1, 1, 1, 2147483649 ] },
        { "id": 2, "type": "objectgroup", "name": "Guards", "objects": [ )" +
           objects + R"( ] } ] })";
}

// A dotted property name is component and field, such as Recorder.count, while tag, description
// and z belong to the object itself. Guard1 names its prefab with "type" and Post with "class",
// and both keys have to work. Post has no point flag, so it is read as a rectangle.
constexpr const char* kObjects = R"(
  { "id": 7, "name": "Guard1", "type": "Guard", "x": 48, "y": 32, "width": 0, "height": 0, "point": true,
    "rotation": 0, "visible": true,
    "properties": [ { "name": "Recorder.count", "type": "int", "value": 9 },
                    { "name": "Recorder.v2", "type": "string", "value": "[1.5, 2]" },
                    { "name": "tag", "type": "string", "value": "Boss" },
                    { "name": "description", "type": "string", "value": "the one to beat" },
                    { "name": "z", "type": "float", "value": -1 } ] },
  { "id": 8, "name": "Post", "class": "Post", "x": 0, "y": 64, "width": 64, "height": 32, "rotation": 0,
    "properties": [ { "name": "Recorder.target", "type": "object", "value": 7 },
                    { "name": "Recorder.color", "type": "color", "value": "#80ff0000" } ] })";

// Gives each test a content folder with one tileset and three prefabs, and a fresh runtime. Read
// stops at the scene JSON the map turns into; Load goes on to build objects in the runtime's
// active scene. Both write scenes/Level.tmj first, so a later call in the same test replaces the
// earlier map.
class TiledMapTest : public ::testing::Test {
  protected:
    TiledMapTest() {
        RegisterDataTestTypes();
        content.Write("tilesets/facility.tsj", kTileset);
        content.Write("prefabs/Guard.json", R"({ "name": "Guard", "components": [ { "type": "Recorder" } ] })");
        content.Write("prefabs/Post.json",
                      R"({ "name": "Post", "components": [ { "type": "Recorder" }, { "type": "Sensor" } ] })");
        content.Write("prefabs/Managers.json", R"({ "name": "Managers", "components": [ { "type": "Recorder" } ] })");
    }

    TiledScene Read(const std::string& map, std::vector<DataError>& errors) {
        content.Write("scenes/Level.tmj", map);
        TiledScene out;
        EXPECT_TRUE(ReadTiledMap(content.Dir() / "scenes/Level.tmj", "Level.tmj", content.Dir(), out, errors,
                                 [](const std::string& prefab, const std::string& type) {
                                     // Tells the reader which prefabs carry a box collider, so
                                     // that a rectangle's size has somewhere to go. The Post file
                                     // written above lists no collider, so this answer alone
                                     // decides it.
                                     return prefab == "Post" && type == "BoxCollider2D";
                                 }));
        return out;
    }

    // Loads the map as a content scene; the errors the load reported.
    std::vector<DataError> Load(const std::string& map) {
        content.Write("scenes/Level.tmj", map);
        ContentLibrary library(content.Dir());
        Scene& scene = rt.Scenes().ActiveScene();
        return LoadSceneFile(scene, content.Dir() / "scenes/Level.tmj", library, {true, false, {}, {}});
    }

    // Declared before rt, so it is built first and destroyed last: scenes registered in rt read
    // their files from this folder.
    TempContent content;
    Runtime rt;
};

TEST_F(TiledMapTest, LayersBecomeATileMapAndPrefabInstancesWithTheirProperties) {
    std::vector<DataError> errors;
    // The managers property names a prefab to place in the scene, and the three parts of
    // Managers.Recorder.label are prefab, component and field.
    const TiledScene t = Read(Map(kObjects, R"(, { "name": "managers", "type": "string", "value": "Managers" },
        { "name": "Managers.Recorder.label", "type": "string", "value": "level" })"),
                              errors);
    // The message after << is evaluated only when the check fails, so front() is not reached with
    // an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front().ToString();
    const Json& s = t.scene;
    EXPECT_EQ(s["description"], "a small test level");
    ASSERT_EQ(s["objects"].size(), 3u);
    EXPECT_EQ(s["objects"][0], Json::parse(R"({ "prefab": "Managers", "name": "Managers",
        "components": [ { "type": "Recorder", "label": "level" } ] })"));

    const Json& walls = s["objects"][1];
    EXPECT_EQ(walls["name"], "Walls");
    const Json& tilemap = walls["components"][0];
    EXPECT_EQ(tilemap["type"], "Tilemap");
    EXPECT_EQ(walls["components"][1]["type"], "TilemapRenderer");
    // Centred on the origin, rounded down; the flipped tile id in the corner is still a wall.
    EXPECT_EQ(tilemap["origin"], Json::parse("[-2.0, -1.0]"));
    // Wall cells become #, the plain floor a dot and the grate A, so the middle row 1, 2, 3, 1
    // reads #.A#.
    EXPECT_EQ(tilemap["rows"], Json::parse(R"(["####", "#.A#", "####"])"));
    ASSERT_EQ(tilemap["palette"].size(), 3u);
    // The grate is a floor with a name and colour of its own, so it gets a palette entry apart
    // from the plain floor. Its alpha moves from the front to the end: #ff102030 becomes
    // #102030ff.
    EXPECT_EQ(tilemap["palette"][2], Json::parse(R"({ "symbol": "A", "kind": "Floor", "name": "grate",
        "color": "#102030ff" })"));

    const Json& guards = s["objects"][2];
    EXPECT_EQ(guards["name"], "Guards");
    ASSERT_EQ(guards["children"].size(), 2u);
    // 48 px right, 32 px down of the top-left: x -2 + 1.5, y -1 + 3 - 1.
    EXPECT_EQ(guards["children"][0], Json::parse(R"({ "prefab": "Guard", "name": "Guard1", "position": [-0.5, 1.0, -1],
        "tag": "Boss", "description": "the one to beat",
        "components": [ { "type": "Recorder", "count": 9, "v2": [1.5, 2] } ] })"));
    // A rectangle: its centre, and its size to the prefab's box collider; an object pick is a path.
    EXPECT_EQ(guards["children"][1], Json::parse(R"({ "prefab": "Post", "name": "Post", "position": [-1.0, -0.5],
        "components": [ { "type": "Recorder", "target": "Guards/Guard1", "color": "#ff000080" },
                        { "type": "BoxCollider2D", "size": [2.0, 1.0] } ] })"));
}

TEST_F(TiledMapTest, AMapLoadsAsAContentSceneBesideSceneFiles) {
    content.Write("scenes/Level.tmj", Map(R"({ "id": 7, "name": "Guard1", "type": "Guard", "x": 48, "y": 32,
        "point": true, "properties": [ { "name": "Recorder.count", "type": "int", "value": 9 } ] })"));
    content.Write("scenes/Menu.json", R"({ "objects": [] })");
    content.Write("scenes/Menu.tmj", Map(""));
    LogCapture capture;
    EXPECT_EQ(RegisterContentScenes(rt.Scenes(), content.Dir()), 2) << "a map with a scene file's name is left out";
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "scenes: " + content.Display("scenes/Menu.tmj") +
                                                      " has the name of another scene file and is not used"));
    // Tile layers need the physics layer's types, which this suite does not have: an object layer alone.
    const std::string objectsOnly = R"({ "type": "map", "orientation": "orthogonal", "width": 4, "height": 3,
        "tilewidth": 32, "tileheight": 32, "layers": [ { "type": "objectgroup", "name": "Guards", "objects": [
          { "id": 7, "name": "Guard1", "type": "Guard", "x": 48, "y": 32, "point": true,
            "properties": [ { "name": "Recorder.count", "type": "int", "value": 9 } ] } ] } ] })";
    // Written after registration: the test counts on the scene reading its file at load time, so
    // that the map without a tile layer is the one that gets built.
    content.Write("scenes/Level.tmj", objectsOnly);
    ASSERT_TRUE(rt.Scenes().LoadSceneNow("Level"));
    SceneObject* guard = rt.Find("Guards/Guard1");
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->GetComponent<Recorder>()->count, 9);
    EXPECT_EQ(guard->GetTransform().Position(), (Vec3{-0.5f, 1.0f, 0.0f}));
    // And its errors in the map's terms.
    const std::vector<DataError> errors = Load(Map(""));
    // A tile layer turns into two components, Tilemap and TilemapRenderer, and neither type is
    // registered here, so each gives one error.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].ToString(), content.Display("scenes/Level.tmj") +
                                        ": layer 'Walls' at /components/0/type: unknown component type 'Tilemap'");
}

TEST_F(TiledMapTest, AnAtRootLayerPlacesItsObjectsAtTheRootUnderTheirOwnNames) {
    const std::string map = R"({ "type": "map", "orientation": "orthogonal", "width": 4, "height": 3,
        "tilewidth": 32, "tileheight": 32, "layers": [
          { "type": "objectgroup", "name": "Level", "properties": [ { "name": "atRoot", "type": "bool", "value": true } ],
            "objects": [ { "id": 1, "name": "Exit", "type": "Guard", "x": 0, "y": 0, "point": true },
                         { "id": 2, "name": "Watcher", "type": "Guard", "x": 32, "y": 32, "point": true,
                           "properties": [ { "name": "Recorder.target", "type": "object", "value": 1 } ] } ] },
          { "type": "objectgroup", "name": "Nested", "properties": [ { "name": "atRoot", "type": "bool", "value": false } ],
            "objects": [] } ] })";
    std::vector<DataError> errors;
    const TiledScene t = Read(map, errors);
    EXPECT_TRUE(errors.empty());
    // Exit and Watcher take places 0 and 1 themselves, with no Level object around them. Nested
    // has atRoot set to false, so it keeps its own object even with nothing in it.
    ASSERT_EQ(t.scene["objects"].size(), 3u);
    EXPECT_EQ(t.scene["objects"][0]["name"], "Exit");
    EXPECT_EQ(t.scene["objects"][1]["components"][0]["target"], "Exit") << "a pick of a root object is its name";
    EXPECT_EQ(t.scene["objects"][2]["name"], "Nested");
    content.Write("scenes/Level.tmj", map);
    // Level is not registered in this test's runtime yet, so the first load returns false.
    // RegisterContentScenes then returns the number of scenes it added, which counts as true when
    // not 0, and the second load does the work.
    ASSERT_TRUE(rt.Scenes().LoadSceneNow("Level") || (RegisterContentScenes(rt.Scenes(), content.Dir()) &&
                                                        rt.Scenes().LoadSceneNow("Level")));
    ASSERT_NE(rt.Find("Watcher"), nullptr);
    EXPECT_EQ(rt.Find("Watcher")->GetComponent<Recorder>()->target.Get(), rt.Find("Exit"));
}

// One broken map for BadMapTest. Both JSON pieces go straight to Map(), so mapProperties needs its
// leading comma here too.
struct BadMap {
    // Becomes the end of the test's name, so it must be unique and hold just letters, digits and
    // underscores.
    std::string name;
    std::string objects;
    std::string mapProperties;
    std::string message;  // a part of the one error about the object layer or the map
};

class BadMapTest : public TiledMapTest, public ::testing::WithParamInterface<BadMap> {};

TEST_P(BadMapTest, TheErrorNamesTheMapTheLayerTheObjectAndTheProperty) {
    const BadMap& c = GetParam();
    // Map() adds the Walls layer to each case, and its component types are not registered here, so
    // a case can report more than the error it is about. The loop therefore looks for a match and
    // does not count.
    const std::vector<DataError> errors = Load(Map(c.objects, c.mapProperties));
    bool found = false;
    for (const DataError& e : errors) {
        EXPECT_EQ(e.file, content.Display("scenes/Level.tmj"));
        // Place and text are joined the way they print, so a fragment such as "property
        // 'Recorder.count': expected" can run across the join. Using |= without a break lets the
        // file name be checked for each error.
        found |= (e.pointer + ": " + e.message).find(c.message) != std::string::npos;
    }
    EXPECT_TRUE(found) << [&] {
        std::string all;
        for (const DataError& e : errors) all += e.ToString() + "\n";
        return all;
    }();
}

// Gohst and cuont match no prefab and no field, Boss is listed by no managers property, and id 99
// belongs to no object in the map. The last case holds values of the wrong JSON kind, such as a
// text id and a null y; finding the Walls error there shows that the load went on to report
// instead of throwing.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadMapTest,
    ::testing::Values(
        BadMap{"TypeNamesNoPrefab", R"({ "id": 3, "name": "Ghost", "type": "Gohst", "x": 0, "y": 0, "point": true })", "",
               "layer 'Guards', object 'Ghost' (id 3)"},
        BadMap{"NoType", R"({ "id": 3, "name": "Thing", "type": "", "x": 0, "y": 0, "point": true })", "",
               "layer 'Guards', object 'Thing' (id 3) has no type"},
        BadMap{"PropertyNamesNoField",
               R"({ "id": 3, "name": "G", "type": "Guard", "x": 0, "y": 0, "point": true,
                    "properties": [ { "name": "Recorder.cuont", "type": "int", "value": 1 } ] })",
               "", "layer 'Guards', object 'G' (id 3), property 'Recorder.cuont'"},
        BadMap{"PropertyWithoutComponent",
               R"({ "id": 3, "name": "G", "type": "Guard", "x": 0, "y": 0, "point": true,
                    "properties": [ { "name": "count", "type": "int", "value": 1 } ] })",
               "", "layer 'Guards', object 'G' (id 3), property 'count' names no field"},
        BadMap{"PropertyOfTheWrongType",
               R"({ "id": 3, "name": "G", "type": "Guard", "x": 0, "y": 0, "point": true,
                    "properties": [ { "name": "Recorder.count", "type": "string", "value": "many" } ] })",
               "", "layer 'Guards', object 'G' (id 3), property 'Recorder.count': expected"},
        BadMap{"PickOfAMissingObject",
               R"({ "id": 3, "name": "G", "type": "Guard", "x": 0, "y": 0, "point": true,
                    "properties": [ { "name": "Recorder.target", "type": "object", "value": 99 } ] })",
               "", "property 'Recorder.target': points at object id 99"},
        BadMap{"Polygon", R"({ "id": 3, "name": "P", "type": "Guard", "x": 0, "y": 0, "polygon": [] })", "",
               "only point and rectangle objects"},
        BadMap{"ManagerOverrideWithoutManager", "",
               R"(, { "name": "Boss.Recorder.count", "type": "int", "value": 1 })",
               "map property 'Boss.Recorder.count' is for 'Boss'"},
        BadMap{"ValuesOfTheWrongKindNeverThrow",
               R"({ "id": "x", "name": 5, "type": "Guard", "x": "far", "y": null, "point": "yes" })", "",
               "Walls"}),
    [](const auto& info) { return info.param.name; });

TEST_F(TiledMapTest, TilesetsAndTileLayersAreCheckedAndTilesetPathsStayInTheContentFolder) {
    struct Case {
        std::string tilesets;
        std::string message;
    };
    // Sources are resolved from the map's own folder, scenes: ../../outside.tsj goes up to the
    // content folder and then out of it. The inline tileset has an empty tiles list, so tile 0
    // lacks a kind. With no tileset at all, cell value 1 has no owner.
    const std::vector<Case> cases = {
        {R"([ { "firstgid": 1, "source": "../../outside.tsj" } ])", "lies outside the content folder"},
        {R"([ { "firstgid": 1, "source": "/etc/passwd" } ])", "a path relative to the map"},
        {R"([ { "firstgid": 1, "source": "missing.tsj" } ])", "tileset 'missing.tsj': no such file"},
        {R"([ { "firstgid": 1, "name": "inline", "tilecount": 4, "tiles": [] } ])",
         "tileset 'inline', tile 0 has no \"kind\" property"},
        {R"([])", "tile id 1 belongs to no tileset"},
    };
    for (const Case& c : cases) {
        content.Write("scenes/Level.tmj", Map("", "", c.tilesets));
        std::vector<DataError> errors;
        TiledScene out;
        ReadTiledMap(content.Dir() / "scenes/Level.tmj", "Level.tmj", content.Dir(), out, errors);
        std::string all;
        for (const DataError& e : errors) all += e.message + "\n";
        EXPECT_NE(all.find(c.message), std::string::npos) << c.tilesets << "\n" << all;
    }
    // In turn: an isometric map, an infinite one, one 100000 tiles wide, a layer with encoded text
    // in place of a number list, and a layer of two cells with one value. The check asks only that
    // some error is reported, not which.
    for (const char* bad : {R"({ "type": "map", "orientation": "isometric", "width": 1, "height": 1,
                                  "tilewidth": 1, "tileheight": 1 })",
                             R"({ "type": "map", "infinite": true, "width": 1, "height": 1, "tilewidth": 1,
                                  "tileheight": 1 })",
                             R"({ "type": "map", "width": 100000, "height": 1, "tilewidth": 1, "tileheight": 1 })",
                             R"({ "type": "map", "width": 1, "height": 1, "tilewidth": 1, "tileheight": 1,
                                  "layers": [ { "type": "tilelayer", "name": "W", "width": 1, "height": 1,
                                                "encoding": "base64", "data": "AQAAAA==" } ] })",
                             R"({ "type": "map", "width": 2, "height": 1, "tilewidth": 1, "tileheight": 1,
                                  "layers": [ { "type": "tilelayer", "name": "W", "width": 2, "height": 1,
                                                "data": [ 0 ] } ] })"}) {
        content.Write("scenes/Level.tmj", bad);
        std::vector<DataError> errors;
        TiledScene out;
        ReadTiledMap(content.Dir() / "scenes/Level.tmj", "Level.tmj", content.Dir(), out, errors);
        EXPECT_FALSE(errors.empty()) << bad;
    }
}

}  // namespace
}  // namespace kep

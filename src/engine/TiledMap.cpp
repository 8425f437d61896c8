/*
 * Turns a level drawn in the Tiled editor and saved as JSON into scene data, and remembers where
 * each piece came from so that a later message can name the layer or object instead of a JSON
 * pointer. One reader object does the work for one map: it takes the map's properties, then its
 * tilesets, then the scene paths of the placed objects, and last builds manager entries and layers
 * into one list of scene objects. That order matters, since layers need the tile kinds and the
 * object paths gathered before them. Problems are added to a shared error list and reading goes on
 * where it can, so several mistakes show up in one pass. The reader also fills a list of pointer
 * and label pairs, which the lookup near the end searches for the closest match.
 */
#include "engine/TiledMap.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "engine/JsonFile.hpp"

namespace kep {
namespace {

// Limits the map's sides and each tile layer's sides, so a layer has at most 4096 x 4096 =
// 16,777,216 cells and the width times height product cannot overflow.
constexpr int kMaxMapSide = 4096;
// Tiled keeps the flip and rotation flags in the top bits of a tile id.
constexpr std::uint32_t kTileIdMask = 0x0FFFFFFFu;
// Palette symbols handed out once a kind's usual one is taken. '#', '.' and ' ' are left out on
// purpose: they are the usual ones, and listing them here would let another tile take a symbol
// that a kind still expects to find free.
constexpr std::string_view kSymbols = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+*=%&@$!?";

std::string Quote(std::string_view text) { return "'" + detail::Shorten(text) + "'"; }

// What a tileset says about one tile. The map spells kinds in lower case ("wall"), while `kind`
// holds the scene's spelling ("Wall"); an empty kind means the tile never gave a valid one, and
// such a tile is not stored.
struct TileInfo {
    std::string kind;  // "Wall", "Floor", "Empty"
    std::string name;
    std::string color;  // "#RRGGBBAA", or empty for the kind's own
};

// Tiled writes colours as "#AARRGGBB" (or "#RRGGBB"); scene data as "#RRGGBBAA".
std::optional<std::string> ConvertColor(const std::string& tiled) {
    // Seven characters is the form without alpha, which is the same in both notations and passes
    // unchanged.
    if (tiled.size() == 7 && Color::FromHex(tiled)) return tiled;
    // Moves the alpha from the front to the back: "#80FF0000" gives "FF0000" from position 3 and
    // "80" from position 1, so the result is "#FF000080".
    if (tiled.size() == 9 && Color::FromHex(tiled)) return "#" + tiled.substr(3) + tiled.substr(1, 2);
    return std::nullopt;
}

// Readers that never throw on a value of the wrong kind: the default instead.
std::string Text(const Json& json, const char* key, const std::string& otherwise = {}) {
    // The object test comes first because a key lookup makes sense only on a JSON object; callers
    // may therefore pass any value, even a list or null.
    if (!json.is_object()) return otherwise;
    auto it = json.find(key);
    return it != json.end() && it->is_string() ? it->get<std::string>() : otherwise;
}
double Number(const Json& json, const char* key, double otherwise = 0.0) {
    if (!json.is_object()) return otherwise;
    auto it = json.find(key);
    return it != json.end() && it->is_number() ? it->get<double>() : otherwise;
}
// True only for a real JSON true: a missing key, the number 1 or the text "true" all count as
// false.
bool Flag(const Json& json, const char* key) {
    if (!json.is_object()) return false;
    auto it = json.find(key);
    return it != json.end() && it->is_boolean() && it->get<bool>();
}

// Holds the state of reading one map. It is meant for a single Read: the tables and the origin are
// filled step by step during that call and are not reset for another.
class MapReader {
  public:
    using PrefabHas = std::function<bool(const std::string&, const std::string&)>;
    MapReader(const std::filesystem::path& file, const std::string& display, const std::filesystem::path& content,
              TiledScene& out, std::vector<DataError>& errors, PrefabHas prefabHas)
        : _file(file),
          _display(display),
          _content(content),
          _out(out),
          _errors(errors),
          _prefabHas(std::move(prefabHas)) {}

    // False means that the map could not be turned into a scene and `_out.scene` was left alone.
    // True does not mean that the map is free of mistakes: bad properties, tiles or objects are
    // skipped with an entry in the error list, so a caller has to look at that list too.
    bool Read() {
        Json map;
        std::vector<DataError> parseErrors;
        if (!ReadJsonFile(_file, _display, map, parseErrors)) {
            for (DataError& e : parseErrors) _errors.push_back(std::move(e));
            return false;
        }
        // Whatever the parser noted is passed on even when the read succeeded.
        for (DataError& e : parseErrors) _errors.push_back(std::move(e));
        if (!map.is_object()) return Fail("", "a Tiled map is a JSON object, got " + detail::DescribeJson(map));
        // A missing or non-text "type" falls back to "map" and is accepted. The message is reached
        // only when "type" is a text with another value, so `map["type"]` finds an existing key
        // there and does not insert one.
        if (Text(map, "type", "map") != "map")
            return Fail("", "not a Tiled map (\"type\" is " + detail::DescribeJson(map["type"]) + ")");
        if (Text(map, "orientation", "orthogonal") != "orthogonal")
            return Fail("", "only orthogonal maps can be levels");
        if (Flag(map, "infinite")) return Fail("", "an infinite map cannot be a level: untick Infinite in the map's properties");
        if (!Int(map, "width", _width, 1, kMaxMapSide, "") || !Int(map, "height", _height, 1, kMaxMapSide, "") ||
            !Int(map, "tilewidth", _tileWidth, 1, 1 << 16, "") || !Int(map, "tileheight", _tileHeight, 1, 1 << 16, ""))
            return false;
        // Default origin: the map is centred on the scene's zero, rounded so that cells stay on
        // whole units. A map 5 wide gets -floor(2.5) = -2 and covers x from -2 to 3. It must be
        // set before the properties are read, because originX and originY replace it.
        _originX = -std::floor(_width / 2.0);
        _originY = -std::floor(_height / 2.0);

        Json scene = Json::object();
        Json objects = Json::array();
        // Held back until all properties are read, since "managers" may come after the overrides
        // that belong to its prefabs.
        std::vector<std::pair<std::string, Json>> mapOverrides;  // (property, value) of "Prefab.Component.field"
        std::vector<std::string> managers;
        if (const Json* props = Find(map, "properties")) {
            ForEachProperty(*props, "map property", [&](const std::string& name, const Json& value, const std::string& at) {
                if (name == "description") {
                    if (value.is_string()) scene["description"] = value;
                    else Error("", at + ": expected a string");
                } else if (name == "managers") {
                    // A wrong value leaves the manager list empty, and reading goes on with the
                    // next property.
                    if (!value.is_string()) {
                        Error("", at + ": expected prefab names separated by commas");
                        return;
                    }
                    managers = SplitNames(value.get<std::string>());
                } else if (name == "originX" || name == "originY") {
                    if (!value.is_number()) {
                        Error("", at + ": expected a number");
                        return;
                    }
                    (name == "originX" ? _originX : _originY) = value.get<double>();
                } else if (std::count(name.begin(), name.end(), '.') == 2) {
                    // Exactly two dots mark an override such as "Game.Score.limit"; the name is
                    // split at its first dot later, so a prefab whose own name has a dot cannot be
                    // addressed this way.
                    mapOverrides.emplace_back(name, value);
                } else {
                    Error("", at + " is not one the map understands (description, managers, originX, originY, "
                              "or Prefab.Component.field for a manager)");
                }
            });
        }
        // Stops only if "tilesets" is not a list. A single bad tileset is reported and passed
        // over, and the layers are still read.
        if (!ReadTilesets(map)) return false;

        // Paths of every map object first, so "object" properties can point at any of them.
        if (const Json* layers = Find(map, "layers")) CollectPaths(*layers, "");

        // Managers go in before the layers, so they take the first places in the object list and
        // the layers are numbered after them. A prefab named twice gives two entries, each with
        // the same overrides.
        for (const std::string& prefab : managers) {
            // The pointer must be worked out before the entry is pushed: the present size is the
            // index that the entry will get.
            const std::string pointer = "/objects/" + std::to_string(objects.size());
            Json entry = {{"prefab", prefab}, {"name", prefab}};
            Json components = Json::array();
            for (const auto& [name, value] : mapOverrides) {
                // For "Game.Score.limit" this is "Score.limit", the form that AddOverride takes,
                // and the part before the first dot is compared with the prefab.
                const std::string rest = name.substr(name.find('.') + 1);
                if (name.substr(0, name.find('.')) != prefab) continue;
                AddOverride(components, rest, value, pointer, "map property " + Quote(name));
            }
            if (!components.empty()) entry["components"] = std::move(components);
            _out.origins.emplace_back(pointer, "map property 'managers', prefab " + Quote(prefab));
            objects.push_back(std::move(entry));
        }
        // An override whose prefab is not among the managers was passed over by the loop above, so
        // it is reported here and does not vanish silently.
        for (const auto& [name, value] : mapOverrides) {
            const std::string prefab = name.substr(0, name.find('.'));
            if (std::find(managers.begin(), managers.end(), prefab) == managers.end())
                Error("", "map property " + Quote(name) + " is for " + Quote(prefab) +
                              ", which the map property 'managers' does not name");
        }
        if (const Json* layers = Find(map, "layers")) {
            if (!layers->is_array()) return Fail("", "\"layers\" is not a list");
            // The pointer function turns an index in `objects` into its place in the finished
            // scene; groups pass their own function for their children.
            ReadLayers(*layers, [](std::size_t k) { return "/objects/" + std::to_string(k); }, "", objects);
        }
        // The scene is handed over only at the very end, so an early return leaves the caller's
        // scene as it was.
        scene["objects"] = std::move(objects);
        _out.scene = std::move(scene);
        return true;
    }

  private:
    // Returns false so that a check can record its message and leave in one statement.
    bool Fail(const std::string& where, const std::string& message) {
        Error(where, message);
        return false;
    }
    // Each entry carries the map's display name, also for faults found in an external tileset,
    // whose label is then part of the message.
    void Error(const std::string& where, const std::string& message) { _errors.push_back({_display, where, message}); }

    // Returns a pointer into `json`, or null when the key is missing or `json` is no object. The
    // pointer is good only as long as that JSON is neither changed nor destroyed. A key that holds
    // JSON null still gives a non-null pointer.
    static const Json* Find(const Json& json, const char* key) {
        if (!json.is_object()) return nullptr;
        auto it = json.find(key);
        return it == json.end() ? nullptr : &*it;
    }

    // The value is compared as a 64-bit number before it is narrowed, so a huge one is refused and
    // not cut down to fit an int. A number written with a fraction, such as 16.0, is refused as
    // well. `out` keeps its old value on failure.
    bool Int(const Json& json, const char* key, int& out, int low, int high, const std::string& where) {
        const Json* v = Find(json, key);
        if (!v || !v->is_number_integer() || v->get<std::int64_t>() < low || v->get<std::int64_t>() > high)
            return Fail(where, std::string("\"") + key + "\" must be a whole number from " + std::to_string(low) +
                                   " to " + std::to_string(high));
        out = static_cast<int>(v->get<std::int64_t>());
        return true;
    }

    // Cuts at commas, trims spaces and tabs and drops empty pieces: "Game, Hud,," gives "Game" and
    // "Hud".
    static std::vector<std::string> SplitNames(const std::string& text) {
        std::vector<std::string> names;
        std::size_t start = 0;
        // "Less than or equal" lets the piece after the last comma be visited even when it is
        // empty; `start` then moves past the end and the loop stops.
        while (start <= text.size()) {
            std::size_t end = text.find(',', start);
            if (end == std::string::npos) end = text.size();
            std::string name = text.substr(start, end - start);
            name.erase(0, name.find_first_not_of(" \t"));
            // For a piece of blanks alone the line above has already emptied the text; the search
            // then finds nothing, npos + 1 wraps to 0, and erasing from 0 in an empty string is
            // allowed.
            name.erase(name.find_last_not_of(" \t") + 1);
            if (!name.empty()) names.push_back(name);
            start = end + 1;
        }
        return names;
    }

    // Calls `use(name, value, "kind 'name'")` for each custom property, its value as scene data.
    template <class Use>
    void ForEachProperty(const Json& props, const std::string& kind, Use use) {
        if (!props.is_array()) {
            Error("", kind + " list is not a list");
            return;
        }
        // One bad property costs only itself: each failed check below reports it and continues
        // with the next, so `use` sees converted values and no broken ones.
        for (const Json& p : props) {
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("value")) {
                Error("", kind + " without a name or value");
                continue;
            }
            const std::string name = p["name"].get<std::string>();
            // `_context` adds the layer and object in front while an object's properties are read,
            // and is empty otherwise.
            const std::string at = _context + kind + " " + Quote(name);
            // A property without a "type" is treated as text.
            const std::string type = Text(p, "type", "string");
            const Json& raw = p["value"];
            Json value = raw;
            if (type == "string" && raw.is_string()) {
                const std::string& text = raw.get_ref<const std::string&>();
                // Text that starts with a bracket or brace is parsed, which lets a text property
                // carry a list or an object: "[1, 2]" arrives as a list of two numbers. It also
                // means that plain text cannot begin with either character unless it is valid
                // JSON.
                if (!text.empty() && (text.front() == '[' || text.front() == '{')) {
                    std::vector<DataError> parseErrors;
                    if (!ParseJsonText(text, _display, value, parseErrors)) {
                        Error("", at + ": the text starts like JSON but is not JSON");
                        continue;
                    }
                }
            } else if (type == "color") {
                if (!raw.is_string()) {
                    Error("", at + ": expected a colour");
                    continue;
                }
                // An empty colour means that none is set and becomes null, which differs from a
                // faulty colour: that one is reported and dropped.
                if (raw.get_ref<const std::string&>().empty()) {
                    value = nullptr;
                } else if (auto c = ConvertColor(raw.get<std::string>())) {
                    value = *c;
                } else {
                    Error("", at + ": not a colour: " + detail::DescribeJson(raw));
                    continue;
                }
            } else if (type == "object") {
                if (!raw.is_number_integer()) {
                    Error("", at + ": expected an object id");
                    continue;
                }
                // Tiled refers to objects by number, scene data by path. Id 0 is Tiled's "no
                // object" and becomes null; any other id has to be in the table filled by
                // CollectPaths.
                const std::int64_t id = raw.get<std::int64_t>();
                if (id == 0) {
                    value = nullptr;
                } else if (auto it = _paths.find(id); it == _paths.end()) {
                    Error("", at + ": points at object id " + std::to_string(id) + ", which the map does not have");
                    continue;
                } else if (_ambiguous.count(it->second)) {
                    // A path shared by two objects could lead to the wrong one, so it is refused
                    // here, where it is used. Objects with equal names that nothing points at
                    // cause no error.
                    Error("", at + ": points at object id " + std::to_string(id) + ", whose path " +
                                  Quote(it->second) + " another object of the map has too: give it its own name");
                    continue;
                } else {
                    value = it->second;
                }
            }
            use(name, value, at);
        }
    }

    // "Component.field" = value into the object's component entries.
    void AddOverride(Json& components, const std::string& property, const Json& value, const std::string& objectPointer,
                     const std::string& at) {
        // Accepts exactly one dot with text on both sides. "range", ".range", "Light." and "A.b.c"
        // are all refused before anything in `components` has changed.
        const std::size_t dot = property.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == property.size() ||
            property.find('.', dot + 1) != std::string::npos) {
            Error("", at + " names no field: write it as Component.field (or tag, layer, active, description, "
                          "scale, z)");
            return;
        }
        const std::string type = property.substr(0, dot), field = property.substr(dot + 1);
        // "type" is the key by which entries are found below; writing it would turn the entry into
        // another component.
        if (field == "type") {
            Error("", at + " cannot set a component's type");
            return;
        }
        // Fields of one component share an entry: "Light.range" followed by "Light.color" finds
        // the "Light" made by the first and adds to it. Setting the same field again replaces its
        // value.
        std::size_t index = 0;
        while (index < components.size() && components[index]["type"] != type) ++index;
        if (index == components.size()) {
            components.push_back({{"type", type}});
            // A new component is labelled with the property that brought it in; the line at the
            // end labels the field itself, so a message about either can name the property to
            // correct.
            _out.origins.emplace_back(objectPointer + "/components/" + std::to_string(index), at);
        }
        components[index][field] = value;
        _out.origins.emplace_back(objectPointer + "/components/" + std::to_string(index) + "/" + field, at);
    }

    // "Child/Grandchild/Component.field" = value: a field of a component on an object inside the
    // prefab instance (the child entries merge into the prefab's children of those names, or add them).
    void AddChildOverride(Json& entry, const std::string& property, const Json& value, const std::string& objectPointer,
                          const std::string& at) {
        // Walks down one child for each name before a slash, making missing ones.
        // "Body/Lamp/Light.range" goes from the entry to child "Body", then to its child "Lamp",
        // and leaves "Light.range" for AddOverride. `pointer` grows in step, for example to
        // "/objects/3/children/0/children/0".
        Json* target = &entry;
        std::string pointer = objectPointer;
        std::size_t start = 0;
        for (std::size_t slash = property.find('/'); slash != std::string::npos; slash = property.find('/', start)) {
            const std::string name = property.substr(start, slash - start);
            start = slash + 1;
            if (name.empty()) {
                Error("", at + ": an empty name in the path");
                return;
            }
            // Looking up a missing key on a changeable object inserts a null, which the next line
            // turns into a list.
            Json& children = (*target)["children"];
            if (!children.is_array()) children = Json::array();
            std::size_t index = 0;
            while (index < children.size() && children[index]["name"] != name) ++index;
            // Children are matched by name, so several properties for the same child end up in one
            // entry. `target` is taken after this push, because adding an element may move the
            // ones already in the list.
            if (index == children.size()) children.push_back({{"name", name}});
            pointer += "/children/" + std::to_string(index);
            target = &children[index];
        }
        // Works on a copy and writes it back only if it holds something, so a refused property
        // does not leave an empty component list behind.
        Json components = target->contains("components") ? (*target)["components"] : Json::array();
        AddOverride(components, property.substr(start), value, pointer, at);
        if (!components.empty()) (*target)["components"] = std::move(components);
    }

    // Reads every tileset's tiles into one table keyed by the map-wide tile number, which is the
    // tileset's "firstgid" plus the tile's own id: with firstgid 17, tile 3 is number 20.
    bool ReadTilesets(const Json& map) {
        const Json* sets = Find(map, "tilesets");
        if (!sets) return true;
        if (!sets->is_array()) return Fail("", "\"tilesets\" is not a list");
        for (const Json& set : *sets) {
            // Number 0 stands for an empty cell, so the first id has to be at least 1, and it must
            // fit below the flag bits.
            if (!set.is_object() || !set.contains("firstgid") || !set["firstgid"].is_number_unsigned() ||
                set["firstgid"].get<std::uint64_t>() < 1 || set["firstgid"].get<std::uint64_t>() > kTileIdMask) {
                Error("", "a tileset without \"firstgid\"");
                continue;
            }
            const std::uint32_t first = set["firstgid"].get<std::uint32_t>();
            if (const Json* source = Find(set, "source")) {
                Json external;
                std::string label;
                // The reason has already been recorded by ReadExternalTileset, so the tileset is
                // simply skipped.
                if (!source->is_string() || !ReadExternalTileset(source->get<std::string>(), external, label)) continue;
                ReadTiles(external, first, label);
            } else {
                ReadTiles(set, first, "tileset " + Quote(Text(set, "name", "(embedded)")));
            }
        }
        return true;
    }

    bool ReadExternalTileset(const std::string& source, Json& out, std::string& label) {
        // Set before the checks, as each of their messages starts with it.
        label = "tileset " + Quote(source);
        const std::filesystem::path relative(source);
        // A file name from the map: it must name a file in the content folder, not a way out of it
        // (Tiled writes paths relative to the map, so "../tilesets/…" is the usual form).
        if (source.empty() || relative.is_absolute() || relative.has_root_name() ||
            source.find('\0') != std::string::npos) {
            Error("", label + ": a tileset must be a path relative to the map, inside the content folder");
            return false;
        }
        // Both paths are resolved first, so that ".." steps and symbolic links count by where they
        // really lead, not by how they are written.
        std::error_code ec;
        const std::filesystem::path path = std::filesystem::weakly_canonical(_file.parent_path() / relative, ec);
        const std::filesystem::path root = std::filesystem::weakly_canonical(_content, ec);
        // Compares folder by folder, not letter by letter. The path is inside only if the whole
        // root was matched; with root "/game/content", the path "/game/content2/a.json" differs at
        // the third part and is refused.
        const auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
        if (ec || rootEnd != root.end()) {
            Error("", label + " lies outside the content folder");
            return false;
        }
        std::vector<DataError> readErrors;
        // Errors go to a list of their own first, so that each can be repeated with the tileset's
        // label in front.
        if (!ReadJsonFile(path, _display, out, readErrors)) {
            for (DataError& e : readErrors) Error("", label + ": " + e.message);
            return false;
        }
        return true;
    }

    // Fills `_tiles` and `_tileLabels` for one tileset, embedded or external. `first` is the
    // map-wide number of its tile 0.
    void ReadTiles(const Json& set, std::uint32_t first, const std::string& label) {
        const Json* tiles = Find(set, "tiles");
        if (!tiles) return;
        if (!tiles->is_array()) {
            Error("", label + ": \"tiles\" is not a list");
            return;
        }
        for (const Json& tile : *tiles) {
            // The upper limit keeps `first + id` within the id mask, so the sum cannot wrap or
            // reach into the flag bits.
            if (!tile.is_object() || !tile.contains("id") || !tile["id"].is_number_unsigned() ||
                tile["id"].get<std::uint64_t>() > kTileIdMask - first) {
                Error("", label + ": a tile without a valid id");
                continue;
            }
            const std::uint32_t id = tile["id"].get<std::uint32_t>();
            TileInfo info;
            const std::string tileLabel = label + ", tile " + std::to_string(id);
            if (const Json* props = Find(tile, "properties")) {
                // Other property names are ignored without a message here, unlike on layers and
                // objects. A property of Tiled's colour type has already been put into scene form
                // by ForEachProperty.
                ForEachProperty(*props, tileLabel + " property", [&](const std::string& name, const Json& value,
                                                                      const std::string& at) {
                    if (name == "kind") {
                        const std::string kind = value.is_string() ? value.get<std::string>() : std::string();
                        if (kind == "wall") info.kind = "Wall";
                        else if (kind == "floor") info.kind = "Floor";
                        else if (kind == "empty") info.kind = "Empty";
                        else Error("", at + ": expected \"wall\", \"floor\" or \"empty\"");
                    } else if (name == "name" && value.is_string()) {
                        info.name = value.get<std::string>();
                    } else if (name == "color" && value.is_string()) {
                        info.color = value.get<std::string>();
                    }
                });
            }
            // Only a tile with a kind can be placed, but the label is kept for each tile listed
            // with a valid id, so that ReadTileLayer can name the tile that lacks a kind.
            if (!info.kind.empty()) _tiles[first + id] = std::move(info);
            _tileLabels[first + id] = tileLabel;
        }
        // Tiles a tileset does not list still belong to it, for the message about a missing kind.
        const double count = Number(set, "tilecount");
        // Stops at 65,536 tiles whatever "tilecount" claims, so a wild number in the file cannot
        // fill memory. try_emplace leaves labels from the loop above in place, and a missing count
        // is 0 and adds none.
        for (std::uint32_t i = 0; i < count && i < (1u << 16) && i <= kTileIdMask - first; ++i)
            _tileLabels.try_emplace(first + i, label + ", tile " + std::to_string(i));
    }

    // Walks the layers ahead of the real reading and works out the path each map object will have
    // in the scene. It has to follow the same naming as ReadLayers and ReadObjectLayer; if one
    // changes, "object" properties would point at paths that do not exist.
    void CollectPaths(const Json& layers, const std::string& prefix) {
        if (!layers.is_array()) return;
        for (const Json& layer : layers) {
            if (!layer.is_object()) continue;
            const bool atRoot = AtRoot(layer);
            const std::string path = prefix + Text(layer, "name", "Layer");
            const std::string type = Text(layer, "type");
            if (type == "group") {
                if (const Json* inner = Find(layer, "layers")) CollectPaths(*inner, path + "/");
            } else if (type == "objectgroup") {
                const Json* objects = Find(layer, "objects");
                if (!objects || !objects->is_array()) continue;
                for (const Json& o : *objects) {
                    if (!o.is_object() || !o.contains("id") || !o["id"].is_number_integer()) continue;
                    // For group "Rooms", layer "Props" and object "Lamp" the path is
                    // "Rooms/Props/Lamp"; with atRoot set on the layer it is "Rooms/Lamp", as the
                    // layer then has no object of its own.
                    const std::string objectPath = atRoot ? prefix + ObjectName(o) : path + "/" + ObjectName(o);
                    // The insert fails from the second object with the same path on, which marks
                    // that path as ambiguous for all of them.
                    if (!_seen.insert(objectPath).second) _ambiguous.insert(objectPath);
                    _paths[o["id"].get<std::int64_t>()] = objectPath;
                }
            }
        }
    }

    // Accepts the prefab's name under either key. "type" wins if it is filled in; an empty one
    // falls through to "class". An empty result means that the object names no prefab.
    static std::string PrefabOf(const Json& o) {
        for (const char* key : {"type", "class"})
            if (o.contains(key) && o[key].is_string() && !o[key].get_ref<const std::string&>().empty())
                return o[key].get<std::string>();
        return {};
    }
    // Falls back from the name to the prefab and then to "Object". CollectPaths and
    // ReadObjectLayer both use it, which keeps the paths and the names in the scene the same.
    static std::string ObjectName(const Json& o) {
        if (o.contains("name") && o["name"].is_string() && !o["name"].get_ref<const std::string&>().empty())
            return o["name"].get<std::string>();
        const std::string prefab = PrefabOf(o);
        return prefab.empty() ? "Object" : prefab;
    }

    // Layers into `into` (the scene's roots, or a group's children): each as an object, but an
    // object layer marked "atRoot" puts its map objects straight into `into`. The k-th entry of
    // `into` lands at pointerOf(k).
    template <class PointerOf>
    void ReadLayers(const Json& layers, PointerOf pointerOf, const std::string& prefix, Json& into) {
        for (const Json& layer : layers) {
            // AtRoot may be called before the layer is known to be an object, since it answers
            // false for anything else; ReadLayer then reports it.
            if (AtRoot(layer)) {
                const std::string label = "layer " + Quote(prefix + Text(layer, "name", "Layer"));
                // The objects are gathered in a list that counts from 0, while their final place
                // follows what `into` already holds. With 3 entries there, the object at j = 1 is
                // labelled as entry 4.
                const std::size_t first = into.size();
                Json objects = Json::array();
                ReadObjectLayer(layer, [&](std::size_t j) { return pointerOf(first + j); }, label, objects);
                for (Json& o : objects) into.push_back(std::move(o));
                // The lookup cannot be null here: AtRoot answers true only after finding a
                // "properties" list.
                for (const Json& p : *Find(layer, "properties"))
                    if (Text(p, "name") != "atRoot")
                        Error("", label + " property " + Quote(Text(p, "name")) +
                                      ": a layer whose objects sit in its parent has no object of its own to set it on");
                continue;
            }
            std::optional<Json> object = ReadLayer(layer, pointerOf(into.size()), prefix);
            if (object) into.push_back(std::move(*object));
        }
    }

    // Makes the scene object for one layer, with what the layer holds as its children or
    // components. No value means that nothing is added to the parent, either because of an error
    // or because the layer is an image.
    std::optional<Json> ReadLayer(const Json& layer, const std::string& pointer, const std::string& prefix) {
        if (!layer.is_object()) {
            Error("", "a layer that is not a JSON object");
            return std::nullopt;
        }
        const std::string name = Text(layer, "name", "Layer");
        const std::string type = Text(layer, "type");
        const std::string label = "layer " + Quote(prefix + name);
        _out.origins.emplace_back(pointer, label);
        Json object = {{"name", name}};
        // Tiled's layer offset (pixels, y down) is where the layer's object sits; what it holds is
        // placed relative to it, as Tiled draws it.
        const double offsetX = Number(layer, "offsetx"), offsetY = Number(layer, "offsety");
        // Pixels become tile units, and y changes sign because the scene's y points up: with tiles
        // of 16 pixels, an offset of 32, 16 gives the position 2, -1. Nothing is written for a
        // zero offset.
        if ((offsetX != 0.0 || offsetY != 0.0) && type != "tilelayer" && std::isfinite(offsetX) && std::isfinite(offsetY))
            object["position"] = {offsetX / _tileWidth, -offsetY / _tileHeight};
        if (type == "tilelayer") {
            if (!ReadTileLayer(layer, label, object)) return std::nullopt;
        } else if (type == "objectgroup") {
            Json children = Json::array();
            ReadObjectLayer(
                layer, [&](std::size_t j) { return pointer + "/children/" + std::to_string(j); }, label, children);
            object["children"] = std::move(children);
        } else if (type == "group") {
            Json children = Json::array();
            if (const Json* inner = Find(layer, "layers"); inner && inner->is_array())
                ReadLayers(
                    *inner, [&](std::size_t k) { return pointer + "/children/" + std::to_string(k); },
                    prefix + name + "/", children);
            object["children"] = std::move(children);
        } else if (type == "imagelayer") {
            return std::nullopt;  // a backdrop for the designer; the game draws its own
        } else {
            Error("", label + ": unknown layer type " + Quote(type));
            return std::nullopt;
        }
        // Properties come after the contents so that the components of a tile layer already exist.
        // An override such as "Tilemap.origin" then changes the entry made by ReadTileLayer and
        // does not add a second one.
        if (const Json* props = Find(layer, "properties")) {
            Json components = object.contains("components") ? object["components"] : Json::array();
            // The label passed below already names the layer, so no context may be left in front
            // of it.
            _context.clear();
            ForEachProperty(*props, label + " property", [&](const std::string& p, const Json& value, const std::string& at) {
                // These belong to the object itself; any other name has to be in the
                // Component.field form.
                if (p == "description" || p == "tag" || p == "layer" || p == "active") {
                    object[p] = value;
                    _out.origins.emplace_back(pointer + "/" + p, at);
                    return;
                }
                if (p == "atRoot") return;  // an object layer's only, and read before
                AddOverride(components, p, value, pointer, at);
            });
            if (!components.empty()) object["components"] = std::move(components);
        }
        return object;
    }

    // Turns the layer's list of tile numbers into rows of symbols with a palette that explains
    // them. Returns false, after recording why, if the layer as a whole cannot be used; a tile
    // without a kind is reported while the rest is still read.
    bool ReadTileLayer(const Json& layer, const std::string& label, Json& object) {
        // A missing "encoding" means a plain list, the same as "csv". Other encodings store the
        // tiles as text, which is not unpacked here.
        if (layer.contains("encoding") && layer["encoding"] != "csv")
            return Fail("", label + ": save the map with the tile layer format CSV (this layer is " +
                                detail::DescribeJson(layer["encoding"]) + ")");
        const Json* data = Find(layer, "data");
        int width = 0, height = 0;
        if (!Int(layer, "width", width, 1, kMaxMapSide, "") || !Int(layer, "height", height, 1, kMaxMapSide, ""))
            return false;
        // The exact size is checked up front, because the loop below indexes by row times width
        // plus column without further tests.
        if (!data || !data->is_array() || data->size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
            return Fail("", label + ": \"data\" must list width x height tiles");
        // One symbol per distinct kind, name and colour; the usual ones first.
        std::map<std::string, std::string> symbolOf;  // key -> symbol
        // Symbols are given out anew for each layer, so the same tile may have different symbols
        // in two layers.
        std::set<char> used;
        Json palette = Json::array();
        auto symbolFor = [&](const TileInfo& info) -> std::optional<char> {
            // Tiles that agree in kind, name and colour share one symbol, even if they come from
            // different tilesets.
            const std::string key = info.kind + "|" + info.name + "|" + info.color;
            if (auto it = symbolOf.find(key); it != symbolOf.end()) return it->second[0];
            char symbol = 0;
            // The first variant of a kind gets the usual symbol. A second wall with another name
            // or colour finds '#' taken and gets the first free one from kSymbols, "A" if none of
            // those is used yet.
            const char preferred = info.kind == "Wall" ? '#' : info.kind == "Floor" ? '.' : ' ';
            if (!used.count(preferred)) {
                symbol = preferred;
            } else {
                for (char c : kSymbols)
                    if (!used.count(c)) {
                        symbol = c;
                        break;
                    }
            }
            // Nothing has been recorded for this tile yet, so the caller can give up on the layer
            // without undoing anything.
            if (symbol == 0) return std::nullopt;
            used.insert(symbol);
            symbolOf[key] = std::string(1, symbol);
            Json entry = {{"symbol", std::string(1, symbol)}, {"kind", info.kind}};
            if (!info.name.empty()) entry["name"] = info.name;
            if (!info.color.empty()) {
                entry["color"] = info.color;  // already in scene form
            } else {
                // Without a colour of its own the tile gets the one for its kind; for "Empty" the
                // alpha is zero, so it is fully transparent.
                entry["color"] = info.kind == "Wall" ? "#4D5261FF" : info.kind == "Floor" ? "#C7C7B8FF" : "#00000000";
            }
            palette.push_back(std::move(entry));
            return symbol;
        };
        const TileInfo empty{"Empty", "empty", ""};
        std::vector<std::string> rows(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), ' '));
        // Keeps a tile id that is painted many times to one message per layer, naming the first
        // cell where it appears.
        std::set<std::uint32_t> reported;
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col) {
                const Json& cell = (*data)[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                                           static_cast<std::size_t>(col)];
                if (!cell.is_number_unsigned()) return Fail("", label + ": \"data\" holds something that is not a tile id");
                // Drops the flip and rotation flags: 0x80000005 becomes 5, so a flipped tile is
                // looked up as the plain one and its flip does not reach the scene.
                const std::uint32_t gid = static_cast<std::uint32_t>(cell.get<std::uint64_t>()) & kTileIdMask;
                const TileInfo* info = &empty;
                // Number 0 is a cell with nothing painted and uses the built-in empty tile, which
                // needs no tileset.
                if (gid != 0) {
                    auto it = _tiles.find(gid);
                    if (it == _tiles.end()) {
                        if (reported.insert(gid).second) {
                            auto labelIt = _tileLabels.find(gid);
                            Error("", label + ", column " + std::to_string(col) + ", row " + std::to_string(row) + ": " +
                                          (labelIt == _tileLabels.end()
                                               ? "tile id " + std::to_string(gid) + " belongs to no tileset"
                                               : labelIt->second + " has no \"kind\" property (wall, floor or empty)"));
                        }
                        continue;
                    }
                    info = &it->second;
                }
                const std::optional<char> symbol = symbolFor(*info);
                if (!symbol) return Fail("", label + ": more different tiles than one layer can hold");
                rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = *symbol;
            }
        // Unlike "offsetx" and "offsety", these two are counted in tiles, so they are not divided
        // by the tile size.
        const double offsetX = Number(layer, "x"), offsetY = Number(layer, "y");
        // The y of the origin is the layer's bottom edge, while Tiled counts from the top. In a
        // map 10 high with origin -5, a layer 4 high that starts at row 2 gets -5 + (10 - 4 - 2) =
        // -1.
        object["components"] = Json::array(
            {{{"type", "Tilemap"},
              {"origin", {_originX + offsetX, _originY + (_height - height - offsetY)}},
              {"rows", rows},
              {"palette", palette}},
             {{"type", "TilemapRenderer"}}});
        return true;
    }

    // The layer's map objects as prefab instances into `children`; the j-th lands at childPointer(j).
    template <class PointerOf>
    void ReadObjectLayer(const Json& layer, PointerOf childPointerOf, const std::string& label, Json& children) {
        // A layer without "objects" is simply empty; only a value of another kind is an error.
        const Json* objects = Find(layer, "objects");
        if (objects && !objects->is_array()) Error("", label + ": \"objects\" is not a list");
        if (objects && objects->is_array())
            for (const Json& o : *objects) {
                if (!o.is_object()) continue;
                const std::string childPointer = childPointerOf(children.size());
                const std::string name = ObjectName(o);
                const std::string id = o.contains("id") ? detail::DescribeJson(o["id"]) : "?";
                const std::string objectLabel = label + ", object " + Quote(name) + " (id " + id + ")";
                // Puts the object in front of the messages that ForEachProperty makes for its
                // properties; cleared again after the last object.
                _context = objectLabel + ", ";
                _out.origins.emplace_back(childPointer, objectLabel);
                const std::string prefab = PrefabOf(o);
                if (prefab.empty()) {
                    Error("", objectLabel + " has no type: set its Type (Class) to the prefab it places");
                    continue;
                }
                if (o.contains("polygon") || o.contains("polyline") || Flag(o, "ellipse") || o.contains("text")) {
                    Error("", objectLabel + ": only point and rectangle objects place prefabs");
                    continue;
                }
                Json entry = {{"prefab", prefab}, {"name", name}};
                _out.origins.emplace_back(childPointer + "/prefab", objectLabel + ", type " + Quote(prefab));
                const double px = Number(o, "x"), py = Number(o, "y");
                const double w = Number(o, "width"), h = Number(o, "height");
                const double degrees = Number(o, "rotation");
                double cx = px, cy = py;
                // A point, or an object without width and height, is placed exactly at its x and
                // y; anything with a size is placed by its centre.
                const bool rectangle = !Flag(o, "point") && (w > 0.0 || h > 0.0);
                if (rectangle) {
                    // Tiled turns a rectangle about its top-left corner (clockwise, y down); tile objects
                    // are anchored at their bottom-left.
                    const double r = degrees * 3.14159265358979323846 / 180.0;
                    // Half the size is the way from the anchor to the centre, and it is turned
                    // with the object. For 32 x 16 pixels turned by 90 degrees, dx = 16 and dy =
                    // 8, so the centre is at px - 8, py + 16. A tile object's anchor is at the
                    // bottom, so its centre lies above and dy is negative.
                    const double dx = w / 2.0, dy = o.contains("gid") ? -h / 2.0 : h / 2.0;
                    cx = px + dx * std::cos(r) - dy * std::sin(r);
                    cy = py + dx * std::sin(r) + dy * std::cos(r);
                }
                if (!std::isfinite(cx) || !std::isfinite(cy)) {
                    Error("", objectLabel + ": its position is not a number");
                    continue;
                }
                // Pixels from the top left become tile units with y up. In a map of 20 x 10 tiles
                // of 16 pixels with origin -10, -5, a centre at pixel 48, 32 gives x = -10 + 3 =
                // -7 and y = -5 + 10 - 2 = 3.
                entry["position"] = {_originX + cx / _tileWidth, _originY + _height - cy / _tileHeight};
                // Tiled turns clockwise with y down; with y up the same turn has the opposite
                // sign.
                if (degrees != 0.0) entry["rotation"] = -degrees;
                Json components = Json::array();
                if (const Json* props = Find(o, "properties")) {
                    ForEachProperty(*props, "property", [&](const std::string& p, const Json& value, const std::string& at) {
                        if (p == "tag" || p == "layer" || p == "active" || p == "description" || p == "scale") {
                            entry[p] = value;
                            _out.origins.emplace_back(childPointer + "/" + p, at);
                            return;
                        }
                        // Must be tested before AddOverride, which would take "Body/Light" as the
                        // name of a component. The result goes to the entry's children, so it does
                        // not clash with `components`.
                        if (p.find('/') != std::string::npos) {
                            AddChildOverride(entry, p, value, childPointer, at);
                            return;
                        }
                        if (p == "z") {
                            if (!value.is_number()) {
                                Error("", at + ": expected a number");
                                return;
                            }
                            // Becomes the third number of the position, which is why the position
                            // has to be set before the properties are read.
                            entry["position"].push_back(value);
                            return;
                        }
                        AddOverride(components, p, value, childPointer, at);
                    });
                }
                // A rectangle drawn over an area also sizes the prefab's box collider: 32 x 48
                // pixels with tiles of 16 give 2 x 3. This comes after the properties, so a
                // "BoxCollider2D.size" set by hand is already there and is kept. Without a
                // `prefabHas` function the step is left out.
                if (rectangle && _prefabHas && _prefabHas(prefab, "BoxCollider2D")) {
                    std::size_t index = 0;
                    while (index < components.size() && components[index]["type"] != "BoxCollider2D") ++index;
                    if (index == components.size()) components.push_back({{"type", "BoxCollider2D"}});
                    if (!components[index].contains("size"))
                        components[index]["size"] = {w / _tileWidth, h / _tileHeight};
                }
                if (!components.empty()) entry["components"] = std::move(components);
                children.push_back(std::move(entry));
            }
        _context.clear();
    }

    // An object layer with the custom property "atRoot" (true) places its objects in its parent (the
    // scene's root, or its group's object) rather than under an object named after the layer.
    static bool AtRoot(const Json& layer) {
        // Only object layers can have the mark. The first "atRoot" with a true or false value
        // decides; one with another kind of value is passed over.
        if (Text(layer, "type") != "objectgroup") return false;
        const Json* props = Find(layer, "properties");
        if (!props || !props->is_array()) return false;
        for (const Json& p : *props)
            if (Text(p, "name") == "atRoot" && p.is_object() && p.contains("value") && p["value"].is_boolean())
                return p["value"].get<bool>();
        return false;
    }

    // These are references to the caller's objects, so the reader must not outlive the arguments
    // it was built from.
    const std::filesystem::path& _file;
    const std::string& _display;
    const std::filesystem::path& _content;
    TiledScene& _out;
    std::vector<DataError>& _errors;
    PrefabHas _prefabHas;
    int _width = 0, _height = 0, _tileWidth = 1, _tileHeight = 1;
    // Scene position of the map's bottom left corner, in tile units; tile layers and map objects
    // are both placed from it, which keeps them aligned.
    double _originX = 0.0, _originY = 0.0;
    // Keyed by map-wide tile number with the flags removed. Holds just the tiles that have a kind,
    // while the table of labels also covers those without one.
    std::map<std::uint32_t, TileInfo> _tiles;
    std::map<std::uint32_t, std::string> _tileLabels;
    // From Tiled's object id to the object's path in the scene.
    std::map<std::int64_t, std::string> _paths;
    // `_seen` holds the object paths met so far, and `_ambiguous` those met more than once.
    std::set<std::string> _seen, _ambiguous;
    std::string _context;  // "layer …, object …, " while an object's properties are read
};

}  // namespace

// Finds the longest recorded pointer that is `pointer` itself or one of its parents. With
// "/objects/3" recorded as "layer 'Props'", the pointer "/objects/3/name" gives "layer 'Props' at
// /name". If nothing matches, the pointer is returned as it came.
std::string TiledScene::Describe(const std::string& pointer) const {
    const std::pair<std::string, std::string>* best = nullptr;
    for (const auto& origin : origins) {
        const std::string& p = origin.first;
        // The character after the match has to be a slash, or "/objects/1" would also claim
        // "/objects/12".
        const bool matches = pointer == p || (pointer.size() > p.size() && pointer.compare(0, p.size(), p) == 0 &&
                                              pointer[p.size()] == '/');
        if (matches && (!best || p.size() > best->first.size())) best = &origin;
    }
    if (!best) return pointer;
    const std::string rest = pointer.substr(best->first.size());
    return rest.empty() ? best->second : best->second + " at " + rest;
}

// Builds a reader for this one call, so nothing is kept between maps. New errors and origins are
// added to what `errors` and `out` already hold. `prefabHas` may be empty; rectangles then do not
// size colliders.
bool ReadTiledMap(const std::filesystem::path& file, const std::string& display,
                  const std::filesystem::path& contentDirectory, TiledScene& out, std::vector<DataError>& errors,
                  std::function<bool(const std::string&, const std::string&)> prefabHas) {
    return MapReader(file, display, contentDirectory, out, errors, std::move(prefabHas)).Read();
}

// Goes by the extension alone and does not open the file. The comparison is case-sensitive, so
// "Level.JSON" is not taken.
bool IsSceneFile(const std::filesystem::path& file) {
    return file.extension() == ".json" || file.extension() == ".tmj";
}

}  // namespace kep

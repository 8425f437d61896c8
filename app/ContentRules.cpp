/*
 * Holds the content checks particular to this game. Each rule is a plain function that reads one
 * loaded subject, a scene or a prefab, and appends to a shared list an error naming the file and
 * the objects at fault. GameContentRules hands the rules to the checker as a list. They only read
 * the subject and share nothing but the error list, so none needs another to have run first.
 */
#include "ContentRules.hpp"

#include <map>
#include <string>

#include "engine/Scene.hpp"
#include "framework/save/PersistentObject.hpp"
#include "game/core/GameStartController.hpp"
#include "game/core/KepLevelChangeZone.hpp"
#include "game/navigation/CharacterPathfinder2D.hpp"
#include "game/persistence/KepGameSaveManager.hpp"
#include "game/persistence/SaverBase.hpp"
#include "game/persistence/SaverFiles.hpp"
#include "game/services/PrivacyPolicy.hpp"
#include "mobile/MobileServices.hpp"
#include "pathfinding/PathfindingGraphs.hpp"
#include "physics/Tilemap.hpp"

namespace kep::app {
namespace {

// Forms the opening that messages here share: the object's path in quotes, then a label such as
// "saver".
std::string Where(const Component& component, std::string_view type) {
    return "'" + component.GetObject().Path() + "' " + std::string(type);
}

// Looks at each saver alone for name problems, then at each pair for a shared file.
void CheckSavers(const ContentSubject& subject, std::vector<DataError>& errors) {
    const std::vector<const SaverBase*> savers = ComponentsOf<SaverBase>(subject.scene);
    for (const SaverBase* saver : savers)
        for (const std::string& problem : SaverNameProblems(*saver))
            errors.push_back({subject.file, "", Where(*saver, "saver") + ": " + problem});
    // Starting j at i + 1 visits each pair once and never compares a saver with itself. Three
    // savers that all write one file give three errors, for the pairs 0-1, 0-2 and 1-2.
    for (std::size_t i = 0; i < savers.size(); ++i)
        for (std::size_t j = i + 1; j < savers.size(); ++j)
            if (WriteSameFile(*savers[i], *savers[j]))
                errors.push_back({subject.file, "",
                                  "savers '" + savers[i]->GetObject().Path() + "' and '" +
                                      savers[j]->GetObject().Path() + "' both write " + SaverFileShown(*savers[i]) +
                                      ": give each its own FileName"});
}

void CheckPersistentIds(const ContentSubject& subject, std::vector<DataError>& errors) {
    // Local to one call, so an identifier is compared only within its own subject, and the same
    // one in two scenes is not reported.
    std::map<std::string, const PersistentObject*> seen;
    for (const PersistentObject* marker : ComponentsOf<PersistentObject>(subject.scene)) {
        // Without this skip, all markers that lack an id would be reported as sharing the empty
        // one.
        if (marker->UniqueID.empty()) continue;  // `kep check --fix-ids` gives it one
        // On a clash emplace leaves the map as it was and returns the first holder. If A, B and C
        // share an id, the errors therefore name A with B and A with C.
        auto [it, added] = seen.emplace(marker->UniqueID, marker);
        if (!added)
            errors.push_back({subject.file, "",
                              "the persistent identifier '" + marker->UniqueID + "' is used by '" +
                                  it->second->GetObject().Path() + "' and '" + marker->GetObject().Path() +
                                  "': saved states would land on the wrong object"});
    }
}

void CheckEntryIndexes(const ContentSubject& subject, std::vector<DataError>& errors) {
    // Shared test for the three fields below, where zero passes as the first valid index. The
    // label carries type and field name, so the message says which value to change.
    auto negative = [&](const Component& c, std::string_view what, int value) {
        if (value < 0)
            errors.push_back({subject.file, "",
                              Where(c, what) + " is " + std::to_string(value) + ": a point-of-entry index is 0 or more"});
    };
    for (const auto* zone : ComponentsOf<KepLevelChangeZone>(subject.scene))
        negative(*zone, "KepLevelChangeZone.PointOfEntryIndex", zone->PointOfEntryIndex);
    for (const auto* start : ComponentsOf<GameStartController>(subject.scene))
        negative(*start, "GameStartController.StoredPointOfEntryIndex", start->StoredPointOfEntryIndex);
    for (const auto* manager : ComponentsOf<KepGameSaveManager>(subject.scene))
        negative(*manager, "KepGameSaveManager.PointOfEntryID", manager->PointOfEntryID);
}

// Centres of the floor tiles of every tile map of the scene, in world units (the maps are not built
// while checking, so they are read from their fields as Tilemap lays them out).
std::vector<Vec2> FloorTiles(const Scene& scene) {
    std::vector<Vec2> floor;
    for (const Tilemap* map : ComponentsOf<Tilemap>(scene)) {
        // The map's origin is an offset from the position of its object, so both are added to
        // reach the world corner.
        const Vec2 bottomLeft = map->GetTransform().Position().xy() + map->origin;
        const int height = static_cast<int>(map->rows.size());
        for (int row = 0; row < height; ++row) {
            const std::string& symbols = map->rows[static_cast<std::size_t>(row)];
            for (std::size_t col = 0; col < symbols.size(); ++col) {
                // Only palette entries with a one-character symbol can match. The search does not
                // stop at a match, so of two entries with the same symbol the later decides.
                TileKind kind = TileKind::Floor;  // an unknown symbol reads as floor
                for (const TilePaletteEntry& entry : map->palette)
                    if (entry.symbol.size() == 1 && entry.symbol[0] == symbols[col]) kind = entry.kind;
                if (kind != TileKind::Floor) continue;
                // Rows are listed from the top down while world y grows upward, hence height - 1 -
                // row. The 0.5 moves from a tile's corner to its centre. With 3 rows and tileSize
                // 2, the first symbol of row 0 lies at (1, 5) from the bottom left corner.
                floor.push_back(bottomLeft + Vec2{(static_cast<float>(col) + 0.5f) * map->tileSize,
                                                  (static_cast<float>(height - 1 - row) + 0.5f) * map->tileSize});
            }
        }
    }
    return floor;
}

// Reports a component without grids, a grid without nodes and a grid that lies off the floor. For
// scenes it also reports pathfinders that have no graph at all.
void CheckPathfinding(const ContentSubject& subject, std::vector<DataError>& errors) {
    const auto graphs = ComponentsOf<PathfindingGraphs>(subject.scene);
    const std::vector<Vec2> floor = FloorTiles(subject.scene);
    for (const PathfindingGraphs* component : graphs) {
        if (component->graphs.empty())
            errors.push_back({subject.file, "", Where(*component, "PathfindingGraphs") + " has no grid"});
        for (std::size_t i = 0; i < component->graphs.size(); ++i) {
            const GridGraphSettings& grid = component->graphs[i];
            const std::string which = Where(*component, "PathfindingGraphs") + " grid " + std::to_string(i);
            // Such a grid has no area to compare with the floor, so it gets this one message and
            // the loop moves on.
            if (grid.width <= 0 || grid.depth <= 0 || grid.nodeSize <= 0.0f) {
                errors.push_back({subject.file, "", which + " is empty (width, depth and nodeSize must be above 0)"});
                continue;
            }
            if (floor.empty()) continue;  // no tile map to compare with
            // Half the grid's extent to either side of its centre: width 20 with nodeSize 0.5
            // spans 10 units, so a grid centred at x = 3 reaches from -2 to 8.
            const Vec2 half{static_cast<float>(grid.width) * grid.nodeSize * 0.5f,
                            static_cast<float>(grid.depth) * grid.nodeSize * 0.5f};
            const Vec2 low = grid.center.xy() - half;
            const Vec2 high = grid.center.xy() + half;
            // One tile centre inside the grid, its edges included, is enough. A grid that covers
            // only part of the floor passes.
            bool covers = false;
            for (const Vec2 tile : floor)
                covers = covers || (tile.x >= low.x && tile.x <= high.x && tile.y >= low.y && tile.y <= high.y);
            if (!covers) errors.push_back({subject.file, "", which + " covers none of the level's floor tiles"});
        }
    }
    // A prefab's pathfinder meets its graph in the scene it is placed in.
    if (subject.prefab || !graphs.empty()) return;
    // Reached only for a scene without a PathfindingGraphs component. A component with an empty
    // list has been reported above and does not set off this error too.
    for (const CharacterPathfinder2D* pathfinder : ComponentsOf<CharacterPathfinder2D>(subject.scene))
        errors.push_back({subject.file, "",
                          Where(*pathfinder, "CharacterPathfinder2D") +
                              " has no graph to walk: the scene has no PathfindingGraphs"});
}

// The game refuses to open such an address; the designer hears of it here rather than from a player.
void CheckLinks(const ContentSubject& subject, std::vector<DataError>& errors) {
    for (const PrivacyPolicy* policy : ComponentsOf<PrivacyPolicy>(subject.scene))
        if (!mobile::IsBrowserUrl(policy->policyURL))
            errors.push_back({subject.file, "",
                              Where(*policy, "PrivacyPolicy.policyURL") +
                                  " is not an http or https address with a host: the game will not open it"});
}

}  // namespace

// A rule takes effect only when it is listed here.
std::vector<ContentRule> GameContentRules() {
    return {CheckSavers, CheckPersistentIds, CheckEntryIndexes, CheckPathfinding, CheckLinks};
}

}  // namespace kep::app

#pragma once
// The game's own rules for `kep check`, beyond what loading a file finds: savers whose names the
// save/load manager would refuse or that share one file, persistent identifiers used twice in a
// scene, negative point-of-entry indexes, and pathfinding that cannot work (a grid with no nodes or
// none over the level's floor, a pathfinder in a scene without a graph), and privacy links the game
// would refuse to open.
#include <vector>

#include "engine/ContentCheck.hpp"

namespace kep::app {

[[nodiscard]] std::vector<ContentRule> GameContentRules();

}  // namespace kep::app

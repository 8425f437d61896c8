#pragma once
// The answer to one path request, handed to its callback on the main thread. Shared and read-only
// once delivered: holders keep it as long as they like.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Vec.hpp"

namespace kep {

struct Path {
    // Set when no path was found: the end cannot be reached, an end lies off the graph, or there is
    // no scanned graph to search. `points` is then empty and `errorMessage` says why.
    bool error = false;
    std::string errorMessage;
    // Node centres from the start's node to the end's node (after smoothing, if the graph smooths).
    std::vector<Vec3> points;
    // World length along `points`.
    float length = 0.0f;
    // What the search took off its open list, for profiling.
    std::int64_t nodesExpanded = 0;
    // As requested.
    Vec3 start;
    Vec3 end;
};

using PathPtr = std::shared_ptr<const Path>;

}  // namespace kep

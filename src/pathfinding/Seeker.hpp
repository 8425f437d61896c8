#pragma once
// The path-request component on a character's object. One request at a time: a newer StartPath
// supersedes the one still pending, whose callback then never runs. Disabling or destroying the
// seeker cancels its pending request. Callbacks run on the main thread at a frame start (see
// PathfindingService for the exact frame).
#include <memory>

#include "engine/Component.hpp"
#include "engine/Vec.hpp"
#include "pathfinding/Path.hpp"
#include "pathfinding/PathfindingService.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class Seeker : public Behaviour {
public:
    // Which of the service's graphs to search.
    int graphIndex = 0;

    void StartPath(Vec3 start, Vec3 end, PathCallback callback);
    void CancelCurrentPathRequest();
    // No request is waiting for its path.
    [[nodiscard]] bool IsDone() const { return _pending == 0; }
    // The last path delivered to this seeker (errors included); null before the first.
    [[nodiscard]] const PathPtr& LastPath() const { return _lastPath; }

    void OnDisable() override;

    static void Reflect(TypeBuilder<Seeker>& t);

private:
    PathRequestId _pending = 0;
    PathCallback _callback;  // kept here: the service's callback then holds only a handle
    PathPtr _lastPath;
};

}  // namespace kep

#include "pathfinding/Seeker.hpp"

#include <utility>

#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"

namespace kep {

void Seeker::StartPath(Vec3 start, Vec3 end, PathCallback callback) {
    if (!_service) _service = &PathfindingService::Instance(GetRuntime());
    if (_pending != 0) _service->Cancel(_pending);
    _callback = std::move(callback);
    _pending = _service->StartPath(start, end, *this, graphIndex);
}

void Seeker::Receive(PathfindingService& service, const PathPtr& path) {
    _pending = 0;
    // The previous path is usually this seeker's alone by now; letting the service drop it spares a
    // trip to its memory.
    service.DropLater(std::move(_lastPath));
    _lastPath = path;
    const PathCallback callback = std::move(_callback);
    _callback = nullptr;
    if (callback) callback(path);
}

void Seeker::CancelCurrentPathRequest() {
    if (_pending == 0) return;
    if (_service) _service->Cancel(_pending);
    _pending = 0;
    _callback = nullptr;
}

void Seeker::OnDisable() { CancelCurrentPathRequest(); }

void Seeker::Reflect(TypeBuilder<Seeker>& t) { t.Field("graphIndex", &Seeker::graphIndex); }

}  // namespace kep

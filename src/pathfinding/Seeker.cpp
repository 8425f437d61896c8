#include "pathfinding/Seeker.hpp"

#include <utility>

#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"

namespace kep {

void Seeker::StartPath(Vec3 start, Vec3 end, PathCallback callback) {
    PathfindingService& service = PathfindingService::Instance(GetRuntime());
    if (_pending != 0) service.Cancel(_pending);
    _callback = std::move(callback);
    _pending = service.StartPath(
        start, end,
        [self = Ref<Seeker>(this)](const PathPtr& path) {
            // Only the latest request of a live seeker is ever called back.
            Seeker* seeker = self.Get();
            if (!seeker) return;
            seeker->_pending = 0;
            seeker->_lastPath = path;
            const PathCallback callback = std::move(seeker->_callback);
            seeker->_callback = nullptr;
            if (callback) callback(path);
        },
        graphIndex);
}

void Seeker::CancelCurrentPathRequest() {
    if (_pending == 0) return;
    if (PathfindingService* service = PathfindingService::Find(GetRuntime())) service->Cancel(_pending);
    _pending = 0;
    _callback = nullptr;
}

void Seeker::OnDisable() { CancelCurrentPathRequest(); }

void Seeker::Reflect(TypeBuilder<Seeker>& t) { t.Field("graphIndex", &Seeker::graphIndex); }

}  // namespace kep

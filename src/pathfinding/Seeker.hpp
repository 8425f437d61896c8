#pragma once
// The path-request component on a character's object. One request at a time: a newer StartPath
// supersedes the one still pending, whose callback then never runs. Disabling or destroying the
// seeker cancels its pending request. Callbacks run on the main thread at a frame start (see
// PathfindingService for the exact frame).
#include <array>
#include <cstdint>
#include <memory>

#include "engine/Component.hpp"
#include "engine/Prefetch.hpp"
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

    // Cache lines the callback will read first (its receiver's fields), warmed together with other
    // deliveries' before the callbacks run. They are only prefetched, never read, so they may go stale;
    // null entries are skipped.
    using WarmLines = std::array<const void*, 6>;
    void WarmOnDelivery(const WarmLines& lines) { _warm = lines; }

    void OnDisable() override;

    static void Reflect(TypeBuilder<Seeker>& t);

private:
    friend class PathfindingService;
    // The service hands the seeker its answer directly: no callback object per request.
    void Receive(PathfindingService& service, const PathPtr& path);
    // Reads this seeker's delivery fields and prefetches its warm lines; returns a value to keep the
    // reads from being optimised away.
    [[nodiscard]] std::uintptr_t WarmForDelivery() const {
        for (const void* line : _warm)
            if (line) PrefetchForWrite(line);
        return static_cast<std::uintptr_t>(_pending) + reinterpret_cast<std::uintptr_t>(_lastPath.get());
    }

    // What a delivery touches, side by side.
    PathRequestId _pending = 0;
    PathfindingService* _service = nullptr;  // outlives every component of its runtime
    PathCallback _callback;
    PathPtr _lastPath;
    WarmLines _warm{};
};

}  // namespace kep

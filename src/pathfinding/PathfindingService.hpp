#pragma once
// The runtime's pathfinding: its grid graphs, their scans, and path requests searched off the main
// thread by a small pool of worker threads. One per Runtime: PathfindingService::Instance(rt) adds it
// on first use; rt.GetService<PathfindingService>() (or Find) looks without adding.
//
// Frame timing. A request made during frame K (or between frames K and K+1) waits in a batch until the
// end of frame K (or the start of K+1), when the batch goes to the workers, so every scan and every
// Start of the frame comes first. Callbacks run on the main thread at the start of a frame (before
// FixedUpdate), in the order the searches finished:
// - workerThreads 0 (synchronous): the start of frame K+1 searches the batch on the main thread and
//   runs the callbacks. Exact and reproducible; meant for tests.
// - PathDelivery::NextFrame (default): the start of frame K+1 waits for the workers to finish frame
//   K's requests, then runs them. Same timing as synchronous, so runs reproduce; the main thread only
//   waits when the workers could not finish during the frame.
// - PathDelivery::WhenReady: the start of the first frame after a search finished runs it; never waits.
// A request whose callback has not run yet can be cancelled; its callback then never runs.
//
// Threads: workers touch only grid snapshots and their own scratch memory, never scene objects;
// callbacks, scans and requests belong to the main thread. Destroying the service stops the workers
// after their current search and drops what is left.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

#include "engine/Object.hpp"
#include "engine/RuntimeService.hpp"
#include "engine/Vec.hpp"
#include "pathfinding/GridGraph.hpp"
#include "pathfinding/Path.hpp"

namespace kep {

class Runtime;
class Seeker;

enum class PathDelivery { NextFrame, WhenReady };

struct PathfindingSettings {
    // 0 runs every search on the main thread (synchronous mode).
    int workerThreads = 2;
    PathDelivery delivery = PathDelivery::NextFrame;
};

using PathCallback = std::function<void(const PathPtr&)>;
using PathRequestId = std::uint64_t;

class PathfindingService final : public RuntimeService {
public:
    static constexpr int kMaxWorkerThreads = 16;

    explicit PathfindingService(Runtime& runtime, PathfindingSettings settings = {});
    ~PathfindingService() override;
    PathfindingService(const PathfindingService&) = delete;
    PathfindingService& operator=(const PathfindingService&) = delete;

    // The runtime's service, added on first use.
    static PathfindingService& Instance(Runtime& runtime);
    // Null when the runtime has none.
    [[nodiscard]] static PathfindingService* Find(const Runtime& runtime);

    // Worker count and delivery. Changing them waits for the searches already handed out.
    void Configure(PathfindingSettings settings);
    [[nodiscard]] const PathfindingSettings& Settings() const { return _settings; }

    // ---- graphs (main thread) ----
    // graphs[0] is the first grid graph. Requests keep the graph they were made for alive.
    std::vector<std::shared_ptr<GridGraph>> graphs;
    std::shared_ptr<GridGraph> AddGridGraph(GridGraphSettings settings = {});
    void RemoveGraph(const GridGraph& graph);
    // graphs[0], or null.
    [[nodiscard]] std::shared_ptr<GridGraph> FirstGridGraph() const;

    // Rescans every graph, or one, against the runtime's physics world; complete when they return.
    void Scan();
    void Scan(GridGraph& graph);

    // ---- requests (main thread) ----
    // Searches `graphs[graphIndex]`; without such a graph the request completes with the error flag.
    PathRequestId StartPath(Vec3 start, Vec3 end, PathCallback callback, int graphIndex = 0);
    // The callback of a request that has not been delivered never runs. Unknown ids are ignored.
    void Cancel(PathRequestId id);
    [[nodiscard]] bool IsPending(PathRequestId id) const { return FindPending(id) != nullptr; }
    // Requests whose callback has not run yet.
    [[nodiscard]] std::size_t PendingCount() const { return _pendingCount; }
    // Searches everything pending and runs the callbacks now, not at the next frame start.
    void CompletePending();
    // Lets go of a delivered path without touching it on this thread: with workers, the reference is
    // handed to them with the next batch, so freeing a path costs the main thread nothing. `path` is
    // left empty.
    void DropLater(PathPtr&& path);

    void OnFrameStart(Runtime& runtime) override;
    void OnFrameEnd(Runtime& runtime) override;

private:
    struct Job {
        PathRequestId id = 0;
        std::shared_ptr<GridGraph> graph;
        PathQuery query;
        bool cancelled = false;
    };
    struct Result {
        PathRequestId id = 0;
        PathPtr path;
    };
    // Requests waiting for their callback live in reused slots, so a request allocates nothing on the
    // main thread; an id is its slot in the low 32 bits and a serial number above, and a slot answers
    // only to the id it holds now. A seeker's request names the seeker instead of carrying a callback.
    struct Pending {
        PathRequestId id = 0;  // 0: free
        PathCallback callback;
        Ref<Seeker> seeker;
        std::ptrdiff_t batchIndex = -1;  // in _batch until handed out
    };

    friend class Seeker;
    PathRequestId StartPath(Vec3 start, Vec3 end, Seeker& seeker, int graphIndex);
    std::uint32_t NewPending(Vec3 start, Vec3 end, int graphIndex);
    // Loads what delivering results [from, to) will touch.
    void Warm(std::size_t from, std::size_t to) const;

    static PathPtr Answer(const Job& job, PathSearch& search);
    [[nodiscard]] const Pending* FindPending(PathRequestId id) const;
    [[nodiscard]] Pending* FindPending(PathRequestId id) {
        return const_cast<Pending*>(static_cast<const PathfindingService*>(this)->FindPending(id));
    }
    void FreePending(Pending& pending);
    void StartWorkers();
    void StopWorkers();
    void WorkerLoop();
    // Hands the batch to the workers, or (synchronous) searches it here.
    void Release();
    void WaitForWorkers();
    void Deliver();

    Runtime& _runtime;
    PathfindingSettings _settings;
    std::uint32_t _serial = 0;

    // Main thread only.
    std::vector<Job> _batch;
    std::vector<Pending> _pending;
    std::vector<std::uint32_t> _freeSlots;
    std::size_t _pendingCount = 0;
    PathSearch _mainSearch;
    std::vector<Result> _delivering;
    std::vector<PathPtr> _dropped;  // since the last batch

    // Shared with the workers, under _mutex.
    std::mutex _mutex;
    std::condition_variable _workReady;
    std::condition_variable _workDone;
    std::vector<Job> _queue;  // taken from _queueHead on
    std::size_t _queueHead = 0;
    std::vector<Result> _done;
    std::unordered_set<PathRequestId> _cancelled;  // handed out, then cancelled
    std::vector<PathPtr> _dropping;  // for a worker to let go of
    int _busy = 0;
    bool _stopping = false;
    std::vector<std::thread> _workers;
};

}  // namespace kep

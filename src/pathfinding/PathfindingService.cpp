/*
 * Takes path requests, has them searched by worker threads or on the calling thread, and hands the
 * results back through callbacks or seekers. A request gets a slot in `_pending` and a job in
 * `_batch`; Release moves the batch to the shared queue, a worker puts its answer in `_done`, and
 * Deliver matches it to the slot by id. Workers leave `_pending`, `_batch` and `_dropped` alone,
 * so those are used without the lock, while `_queue`, `_queueHead`, `_busy`, `_done`, `_cancelled`
 * and `_dropping` are shared under `_mutex`. With no workers, Release does the searching itself.
 */
#include "pathfinding/PathfindingService.hpp"

#include <pthread.h>

#include <algorithm>
#include <utility>

#include "engine/Prefetch.hpp"
#include "engine/Runtime.hpp"
#include "pathfinding/Seeker.hpp"
#include "physics/PhysicsWorld.hpp"

namespace kep {

PathfindingService::PathfindingService(Runtime& runtime, PathfindingSettings settings) : _runtime(runtime) {
    _settings = settings;
    _settings.workerThreads = std::clamp(_settings.workerThreads, 0, kMaxWorkerThreads);
    StartWorkers();
}

PathfindingService::~PathfindingService() { StopWorkers(); }

PathfindingService& PathfindingService::Instance(Runtime& runtime) {
    if (PathfindingService* existing = runtime.GetService<PathfindingService>()) return *existing;
    return runtime.AddService(std::make_unique<PathfindingService>(runtime));
}

PathfindingService* PathfindingService::Find(const Runtime& runtime) {
    return runtime.GetService<PathfindingService>();
}

void PathfindingService::Configure(PathfindingSettings settings) {
    // Clamped before the comparison, so asking for -1 threads while running with 0 counts as no
    // change and restarts nothing.
    settings.workerThreads = std::clamp(settings.workerThreads, 0, kMaxWorkerThreads);
    if (settings.workerThreads != _settings.workerThreads) {
        // Waiting first lets the queued jobs finish, since a worker told to stop leaves the rest
        // of the queue untouched. Their answers stay in `_done` for the next Deliver.
        WaitForWorkers();
        StopWorkers();
        _settings = settings;
        StartWorkers();
    } else {
        _settings = settings;
    }
}

// ---- graphs ----

std::shared_ptr<GridGraph> PathfindingService::AddGridGraph(GridGraphSettings settings) {
    graphs.push_back(std::make_shared<GridGraph>(std::move(settings)));
    return graphs.back();
}

void PathfindingService::RemoveGraph(const GridGraph& graph) {
    // Erases only the service's reference: a job already holding the graph keeps it alive until
    // its search is over.
    std::erase_if(graphs, [&](const std::shared_ptr<GridGraph>& g) { return g.get() == &graph; });
}

std::shared_ptr<GridGraph> PathfindingService::FirstGridGraph() const {
    return graphs.empty() ? nullptr : graphs.front();
}

void PathfindingService::Scan() {
    // A copy: nothing stops a scan from being asked for while the list changes.
    const std::vector<std::shared_ptr<GridGraph>> all = graphs;
    for (const auto& graph : all)
        if (graph) Scan(*graph);
}

void PathfindingService::Scan(GridGraph& graph) { graph.Scan(PhysicsWorld::Of(_runtime)); }

// ---- requests ----

const PathfindingService::Pending* PathfindingService::FindPending(PathRequestId id) const {
    // The low 32 bits of an id are the slot and the high 32 the serial of the request. A slot that
    // was reused holds a different serial, so an id from its earlier request no longer matches and
    // finds nothing.
    const auto slot = static_cast<std::size_t>(id & 0xFFFFFFFFULL);
    if (id == 0 || slot >= _pending.size() || _pending[slot].id != id) return nullptr;
    return &_pending[slot];
}

// Expects a slot in use. The slot number is read from the id before that is zeroed, and the slot
// can be handed out again at once.
void PathfindingService::FreePending(Pending& pending) {
    const auto slot = static_cast<std::uint32_t>(pending.id & 0xFFFFFFFFULL);
    pending.id = 0;
    if (pending.callback) pending.callback = nullptr;
    pending.seeker.Reset();
    pending.batchIndex = -1;
    _freeSlots.push_back(slot);
    --_pendingCount;
}

std::uint32_t PathfindingService::NewPending(Vec3 start, Vec3 end, int graphIndex) {
    std::uint32_t slot;
    if (_freeSlots.empty()) {
        slot = static_cast<std::uint32_t>(_pending.size());
        _pending.emplace_back();
    } else {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    }
    if (++_serial == 0) _serial = 1;  // ids are never 0
    // For example, serial 3 in slot 5 gives 0x0000000300000005. As the serial is at least 1, slot
    // 0 also yields a nonzero id.
    const PathRequestId id = (static_cast<PathRequestId>(_serial) << 32) | slot;

    Job& job = _batch.emplace_back();
    job.id = id;
    // An index out of range leaves the job without a graph. The request still goes through the
    // queue and comes back as a path with an error, so the requester hears about it in the usual
    // way.
    if (graphIndex >= 0 && static_cast<std::size_t>(graphIndex) < graphs.size()) job.graph = graphs[graphIndex];
    job.query = job.graph ? job.graph->Query(start, end) : PathQuery{start, end};

    Pending& pending = _pending[slot];
    pending.id = id;
    pending.batchIndex = static_cast<std::ptrdiff_t>(_batch.size() - 1);
    ++_pendingCount;
    return slot;
}

PathRequestId PathfindingService::StartPath(Vec3 start, Vec3 end, PathCallback callback, int graphIndex) {
    Pending& pending = _pending[NewPending(start, end, graphIndex)];
    pending.callback = std::move(callback);
    return pending.id;
}

PathRequestId PathfindingService::StartPath(Vec3 start, Vec3 end, Seeker& seeker, int graphIndex) {
    Pending& pending = _pending[NewPending(start, end, graphIndex)];
    pending.seeker = &seeker;
    return pending.id;
}

void PathfindingService::DropLater(PathPtr&& path) {
    if (!path) return;
    // Without workers nobody would empty the list, so the reference is let go here; otherwise
    // Release passes it to a worker, which spends the time of freeing it.
    if (_workers.empty()) {
        path.reset();
        return;
    }
    _dropped.push_back(std::move(path));
}

void PathfindingService::Cancel(PathRequestId id) {
    Pending* pending = FindPending(id);
    if (!pending) return;
    // A job still in the batch is flagged and Release skips it. Once released, it may be queued,
    // in a search or already answered, so its id goes into `_cancelled`, and whichever meets it
    // first, the worker taking the job or Deliver, erases it.
    if (pending->batchIndex >= 0) {
        _batch[static_cast<std::size_t>(pending->batchIndex)].cancelled = true;
    } else {
        std::lock_guard lock(_mutex);
        _cancelled.insert(id);
    }
    FreePending(*pending);
}

void PathfindingService::CompletePending() {
    Release();
    WaitForWorkers();
    Deliver();
}

void PathfindingService::OnFrameStart(Runtime&) {
    Release();
    // With this setting, requests released by the end of one frame are delivered at the start of
    // the next, at the price of blocking here until the last search ends.
    if (_settings.delivery == PathDelivery::NextFrame) WaitForWorkers();
    Deliver();
}

void PathfindingService::OnFrameEnd(Runtime&) {
    // Synchronous mode searches at the next frame start instead, on the state the callbacks will see.
    if (!_workers.empty()) Release();
}

PathPtr PathfindingService::Answer(const Job& job, PathSearch& search) {
    if (job.graph) {
        // The snapshot is held for the whole search, so its data stays alive even if the graph is
        // given new data meanwhile.
        if (const std::shared_ptr<const GridData> data = job.graph->Snapshot()) return FindPath(*data, job.query, search);
    }
    auto path = std::make_shared<Path>();
    path->start = job.query.start;
    path->end = job.query.end;
    path->error = true;
    path->errorMessage = job.graph ? "The graph has not been scanned" : "There is no grid graph to search";
    return path;
}

void PathfindingService::Release() {
    if (!_dropped.empty() && !_workers.empty()) {
        {
            std::lock_guard lock(_mutex);
            if (_dropping.empty()) {
                std::swap(_dropping, _dropped);
            } else {
                for (PathPtr& p : _dropped) _dropping.push_back(std::move(p));
                _dropped.clear();
            }
        }
        // With a batch to release, the notify_all at the end wakes the workers anyway; one worker
        // is enough to free paths.
        if (_batch.empty()) _workReady.notify_one();
    }
    if (_batch.empty()) return;
    for (const Job& job : _batch) {
        if (job.cancelled) continue;
        // From here on the job's place in the batch means nothing, and -1 makes Cancel go through
        // `_cancelled` instead.
        if (Pending* pending = FindPending(job.id)) pending->batchIndex = -1;
    }
    if (_workers.empty()) {
        std::vector<Result> results;
        results.reserve(_batch.size());
        for (const Job& job : _batch)
            if (!job.cancelled) results.push_back({job.id, Answer(job, _mainSearch)});
        _batch.clear();
        std::lock_guard lock(_mutex);
        for (Result& r : results) _done.push_back(std::move(r));
        return;
    }
    {
        std::lock_guard lock(_mutex);
        // Jobs are taken by advancing `_queueHead`, not by erasing, so the used entries are
        // cleared only once all have been taken. Until then new jobs are appended behind them.
        if (_queueHead == _queue.size()) {
            _queue.clear();
            _queueHead = 0;
        }
        for (Job& job : _batch)
            if (!job.cancelled) _queue.push_back(std::move(job));
    }
    _batch.clear();
    _workReady.notify_all();
}

void PathfindingService::WaitForWorkers() {
    if (_workers.empty()) return;
    std::unique_lock lock(_mutex);
    // An empty queue is not enough, because a job being searched has already left it; `_busy`
    // counts those.
    _workDone.wait(lock, [&] { return _queueHead == _queue.size() && _busy == 0; });
}

void PathfindingService::Warm(std::size_t from, std::size_t to) const {
    // Plain loads, not prefetches: independent of one another, so the processor overlaps their misses,
    // where the deliveries themselves would take them one after another.
    std::uintptr_t sink = 0;
    for (std::size_t i = from; i < to; ++i) {
        const Result& result = _delivering[i];
        if (const Pending* pending = FindPending(result.id))
            if (const Seeker* seeker = pending->seeker.Get()) sink += seeker->WarmForDelivery();
        if (result.path) {
            sink += static_cast<std::uintptr_t>(result.path->points.size());
            if (!result.path->points.empty()) Prefetch(result.path->points.data());
        }
    }
    asm volatile("" : : "r"(sink));  // keeps the loads
}

void PathfindingService::Deliver() {
    {
        std::lock_guard lock(_mutex);
        if (_done.empty()) return;
        // Swapping under the lock lets the callbacks run without it, so they can start or cancel
        // requests and workers can go on adding answers, which wait for the next Deliver.
        std::swap(_done, _delivering);
    }
    // A delivery touches a dozen scattered cache lines (slot, seeker, path, and what the callback
    // reads); they are warmed a chunk at a time, ahead of the callbacks, which run in order as ever.
    constexpr std::size_t kChunk = 32;
    const std::size_t count = _delivering.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i % kChunk == 0) Warm(i, std::min(count, i + kChunk));
        // Callbacks may start and cancel requests; each result is looked up again as it comes.
        Result& result = _delivering[i];
        Pending* pending = FindPending(result.id);
        // No slot matches when the request was cancelled after its release, so its entry in
        // `_cancelled` has served its purpose and goes.
        if (!pending) {
            std::lock_guard lock(_mutex);
            _cancelled.erase(result.id);
            continue;
        }
        // Tests the id rather than the pointer, so a request made for a seeker that no longer
        // exists is still recognised, and its slot is freed without a call.
        if (pending->seeker.Id()) {
            Seeker* seeker = pending->seeker.Get();
            FreePending(*pending);
            // Only the latest request of a live seeker is ever called back.
            if (seeker) seeker->Receive(*this, result.path);
            continue;
        }
        // The callback is moved out and the slot freed before the call, because the callback may
        // start a request that takes this very slot.
        PathCallback callback = std::move(pending->callback);
        FreePending(*pending);
        if (callback) callback(result.path);
    }
    _delivering.clear();
}

// ---- workers ----

void PathfindingService::StartWorkers() {
    // No worker exists at this point, so the flag needs no lock. A thread count of 0 leaves
    // `_workers` empty, which is what the other methods test for synchronous mode.
    _stopping = false;
    for (int i = 0; i < _settings.workerThreads; ++i) _workers.emplace_back([this] { WorkerLoop(); });
}

void PathfindingService::StopWorkers() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _workReady.notify_all();
    for (std::thread& t : _workers) t.join();
    _workers.clear();
    // The threads are joined, so nothing is left to free the dropped paths; both lists are emptied
    // here.
    std::lock_guard lock(_mutex);
    _stopping = false;
    _dropping.clear();
    _dropped.clear();
}

void PathfindingService::WorkerLoop() {
    pthread_setname_np(pthread_self(), "kep-pathfind");  // tells them apart in profilers
    PathSearch search;
    std::vector<PathPtr> dropping;
    std::unique_lock lock(_mutex);
    for (;;) {
        _workReady.wait(lock, [&] { return _stopping || _queueHead < _queue.size() || !_dropping.empty(); });
        if (_stopping) return;
        if (_queueHead == _queue.size()) {
            // Searches first. Trades for the list emptied last time, so no list is ever reallocated.
            std::swap(dropping, _dropping);
            lock.unlock();
            // The paths are destroyed with the lock released, so neither the other workers nor the
            // calling thread wait for the freeing.
            dropping.clear();
            lock.lock();
            continue;
        }
        Job job = std::move(_queue[_queueHead++]);
        if (_cancelled.erase(job.id) > 0) {
            // If the last queued job turns out to be cancelled, no search follows to signal the
            // end, and WaitForWorkers would sleep on without this.
            if (_queueHead == _queue.size() && _busy == 0) _workDone.notify_all();
            continue;
        }
        // Raised under the same lock that took the job, so no waiter can see the queue empty while
        // this job is uncounted.
        ++_busy;
        lock.unlock();
        const PathRequestId id = job.id;
        PathPtr path = Answer(job, search);
        job = Job{};  // drops the graph reference outside the lock
        lock.lock();
        --_busy;
        // The answer is stored in the same locked stretch that lowers `_busy`, so whoever returns
        // from WaitForWorkers finds it in `_done`.
        _done.push_back({id, std::move(path)});
        if (_queueHead == _queue.size() && _busy == 0) _workDone.notify_all();
    }
}

}  // namespace kep

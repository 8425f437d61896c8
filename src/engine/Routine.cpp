/*
 * Runs coroutines as tasks that are resumed at most once per step. Start runs a routine up to its
 * first wait, where WaitAwaiter writes the resume condition and the suspended handle into the
 * task. Step later asks Ready about that condition and resumes the handle. A child routine shares
 * its parent's task, and control returns to the parent when the child ends. Finished or stopped
 * tasks stay listed until Sweep.
 */
#include "engine/Routine.hpp"

#include <algorithm>
#include <string>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"

namespace kep {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    // A child that ended normally hands control straight to its parent. After an exception the
    // task is already done, so the parent is not resumed.
    if (p.parent && p.task && !p.task->done) return p.parent;
    if (p.task) p.task->done = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    // Nothing is thrown across components: a failing routine is logged and ends, with its parents.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine failed: ") + e.what());
    } catch (...) {
        Log::Error("Routine failed");
    }
    if (task) task->done = true;
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    child.promise().parent = parent;
    child.promise().task = parent.promise().task;
    return child;
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
    RoutineTask* task = h.promise().task;
    if (!task) return;  // a routine driven by hand; nothing to schedule
    const Time& time = task->owner->GetRuntime().GetTime();
    // This is the innermost suspended coroutine, so a wait inside a child later resumes the child,
    // not the root.
    task->current = h;
    task->wait = kind;
    task->suspendFrame = time.frameCount;
    if (kind == WaitKind::Scaled) task->resumeAt = time.time + seconds;
    else if (kind == WaitKind::Unscaled) task->resumeAt = time.unscaledTime + seconds;
    task->until = std::move(predicate);
}

RoutineScheduler::~RoutineScheduler() = default;

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    if (!routine.Valid()) return {};
    auto task = std::make_unique<RoutineTask>();
    task->id = _nextId++;
    task->owner = &owner;
    task->root = std::move(routine);
    RoutineTask& t = *task;
    // Listed before the first resume, so the body can already be stopped through its owner. The
    // unique_ptr keeps t valid if the body starts more routines and the vector grows.
    _tasks.push_back(std::move(task));

    Routine::Handle h = t.root.GetHandle();
    h.promise().task = &t;
    t.current = h;
    t.running = true;
    h.resume();
    t.running = false;
    // Taken before Sweep, which may free the task.
    const RoutineHandle handle{t.id};
    if ((t.done || t.stopped) && !_stepping) Sweep();
    return handle;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle) return;
    for (auto& t : _tasks) {
        if (t->id == handle.id && !t->stopped) {
            t->stopped = true;
            // A running coroutine cannot destroy its own frame; that waits until it has suspended
            // and control is back in the scheduler.
            if (!t->running) t->root = Routine();
        }
    }
}

void RoutineScheduler::StopAll(const Behaviour& owner) {
    for (auto& t : _tasks) {
        if (t->owner == &owner && !t->stopped) {
            t->stopped = true;
            if (!t->running) t->root = Routine();
        }
    }
}

bool RoutineScheduler::Ready(const RoutineTask& t) const {
    const Time& time = _runtime.GetTime();
    if (time.frameCount <= t.suspendFrame) return false;
    // A hair of slack so that fixed-dt float steps summed in double reach the mark they aim at.
    constexpr double kSlack = 1e-6;
    switch (t.wait) {
        // Fifty frames of 0.02f sum to about 0.99999998, so without the slack a wait of 1 second
        // would resume one frame late.
        case WaitKind::Scaled: return time.time + kSlack >= t.resumeAt;
        case WaitKind::Unscaled: return time.unscaledTime + kSlack >= t.resumeAt;
        case WaitKind::NextFrame: return true;
        case WaitKind::Until: return !t.until || t.until();
        case WaitKind::None: return true;
    }
    return true;
}

void RoutineScheduler::Step() {
    // Routines started during this step ran to their first wait already and are not due.
    const std::size_t count = _tasks.size();
    _stepping = true;
    for (std::size_t i = 0; i < count; ++i) {
        RoutineTask& t = *_tasks[i];
        if (t.done || t.stopped || !Ready(t)) continue;
        // Cleared before resuming, because the routine may record its next wait during the call.
        t.wait = WaitKind::None;
        t.until = {};
        t.running = true;
        t.current.resume();
        t.running = false;
        if (t.stopped) t.root = Routine();
    }
    _stepping = false;
    Sweep();
}

void RoutineScheduler::Sweep() {
    // Frames go first, so destructors of a routine's locals run before the list is rearranged.
    for (auto& t : _tasks) {
        if ((t->done || t->stopped) && !t->running) t->root = Routine();
    }
    _tasks.erase(std::remove_if(_tasks.begin(), _tasks.end(),
                                [](const auto& t) { return (t->done || t->stopped) && !t->running; }),
                 _tasks.end());
}

std::size_t RoutineScheduler::Count() const {
    return static_cast<std::size_t>(
        std::count_if(_tasks.begin(), _tasks.end(), [](const auto& t) { return !t->done && !t->stopped; }));
}

}  // namespace kep

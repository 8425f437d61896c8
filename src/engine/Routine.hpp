#pragma once
// Routines: C++20 coroutines the runtime steps once a frame, after Update.
//
//   Routine Blink(float period) {
//       for (;;) { Toggle(); co_await Wait(period); }
//   }
//   StartRoutine(Blink(0.5f));
//
// A wait started in frame F never resumes in frame F. A wait of t seconds started at time T
// resumes in the first later frame whose time is at least T + t (scaled time for Wait,
// unscaled for WaitUnscaled). Awaiting another Routine runs it to its end first.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Component.hpp"

namespace kep {

struct RoutineTask;

class Routine {
public:
    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<promise_type> parent;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    [[nodiscard]] bool Valid() const { return static_cast<bool>(_handle); }
    [[nodiscard]] Handle GetHandle() const { return _handle; }

    // co_await child: runs the child to its end, then continues.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() & noexcept { return {_handle}; }
    ChildAwaiter operator co_await() && noexcept { return {_handle}; }

private:
    void Reset() {
        if (_handle) {
            _handle.destroy();
            _handle = {};
        }
    }
    Handle _handle;
};

enum class WaitKind { None, Scaled, Unscaled, NextFrame, Until };

struct RoutineTask {
    std::uint64_t id = 0;
    Behaviour* owner = nullptr;
    Routine root;
    Routine::Handle current;
    WaitKind wait = WaitKind::None;
    double resumeAt = 0.0;
    std::int64_t suspendFrame = 0;
    std::function<bool()> until;
    bool done = false;
    bool stopped = false;
    bool running = false;
};

struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

[[nodiscard]] inline WaitAwaiter Wait(float seconds) { return {WaitKind::Scaled, seconds, {}}; }
[[nodiscard]] inline WaitAwaiter WaitUnscaled(float seconds) { return {WaitKind::Unscaled, seconds, {}}; }
[[nodiscard]] inline WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0.0, {}}; }
[[nodiscard]] inline WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    return {WaitKind::Until, 0.0, std::move(predicate)};
}

class Runtime;

// Owned by the runtime; steps every live routine once a frame.
class RoutineScheduler {
public:
    explicit RoutineScheduler(Runtime& runtime) : _runtime(runtime) {}
    ~RoutineScheduler();

    RoutineHandle Start(Behaviour& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Behaviour& owner);
    void Step();
    [[nodiscard]] std::size_t Count() const;

private:
    friend struct WaitAwaiter;
    void Sweep();
    [[nodiscard]] bool Ready(const RoutineTask& t) const;
    Runtime& _runtime;
    std::vector<std::unique_ptr<RoutineTask>> _tasks;
    std::uint64_t _nextId = 1;
    bool _stepping = false;
};

}  // namespace kep

#pragma once
// The game's own event bus: thirteen process-wide multicast channels, each keyed by payload shape.
// Every channel carries the event name first; handlers pick out the names they care about
// themselves, comparing exactly. Components subscribe in OnEnable and unsubscribe in OnDisable:
//
//     EventManager::EventTriggerByName.Subscribe({this, &EventListener::GameEvent});
//     EventManager::EventTriggerByName.Unsubscribe({this, &EventListener::GameEvent});
//     EventManager::OnEventTriggerByName(EventNames::Save);
//
// Contract:
// - A handler is identified by (receiving object, operation): two separately built handler values
//   naming the same object and member function are the same handler.
// - Subscribe appends; Unsubscribe removes the most recently added occurrence and is silent when
//   the handler is absent.
// - A raise reads the current list once and calls it in subscription order. Handlers subscribed
//   during a raise are not called by it; handlers unsubscribed during it are still called if not
//   yet reached, so a handler must stay alive until the raise that might call it has returned
//   (components unsubscribe on disable, and the runtime destroys objects only at the end of the frame).
// - A throwing handler ends the raise; the exception reaches the raiser, the bus catches nothing.
// - A raise allocates nothing and takes no lock. Subscribe and Unsubscribe may be called from any
//   thread; they copy the list and install the copy with a compare-and-swap, retrying on conflict.
#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

#include "game/core/EventItem.hpp"

namespace kep {

// Payload of the vector channels: three 32-bit floats.
struct EventVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    friend bool operator==(const EventVector3&, const EventVector3&) = default;
};

template <class Sig>
class EventHandler;

namespace detail {

// Where a member call lands: the address the operation runs on (the object plus the pointer's own
// this-adjustment) and the function word. Two handlers of one object and operation agree on both
// however they were spelled: {&d, &Base::F}, {static_cast<Base*>(&d), &Base::F}, or {&d, p} with p
// a `void (Derived::*)()` converted from &Base::F, whose adjustment moves from the object pointer
// into the member pointer. Decoded per the Itanium C++ ABI: {ptr, adj}; on ARM adj is doubled and
// its low bit marks a virtual function.
struct MemberCallTarget {
    const void* receiver;
    std::uintptr_t function;
    bool isVirtualOnArm;

    friend bool operator==(const MemberCallTarget&, const MemberCallTarget&) = default;
};

struct ItaniumMemberPointer {
    std::uintptr_t ptr;
    std::ptrdiff_t adj;
};

[[nodiscard]] inline MemberCallTarget DecodeMemberCall(const void* object, const unsigned char* bytes) noexcept {
    ItaniumMemberPointer rep;
    std::memcpy(&rep, bytes, sizeof rep);
#if defined(__arm__) || defined(__aarch64__)
    const std::ptrdiff_t adjust = rep.adj >> 1;
    const bool isVirtual = (rep.adj & 1) != 0;
#else
    const std::ptrdiff_t adjust = rep.adj;
    const bool isVirtual = false;  // carried in ptr's low bit
#endif
    return {static_cast<const unsigned char*>(object) + adjust, rep.ptr, isVirtual};
}

}  // namespace detail

// A callable with an identity, small enough to copy freely and trivially (the bus copies handlers
// into immutable lists). Three ways to build one:
// - (object, &Class::Operation): identity is the object and the member function, compared by where
//   the call lands, so {this, &Base::F} built in a derived class, in the base itself, or with
//   &Base::F converted to a member pointer of the derived class are the same handler.
// - a free function: identity is the function.
// - (key, callable): identity is the key alone; the callable may capture at most two pointers'
//   worth of trivially copyable state (e.g. [this] or [&a, &b]).
template <class R, class... Args>
class EventHandler<R(Args...)> {
public:
    template <class T, class C>
        requires(std::is_base_of_v<C, T> && !std::is_const_v<T>)
    EventHandler(T* object, R (C::*operation)(Args...)) {
        BindMember<C>(static_cast<C*>(object), operation);
    }

    template <class T, class C>
        requires std::is_base_of_v<C, T>
    EventHandler(const T* object, R (C::*operation)(Args...) const) {
        BindMember<const C>(static_cast<const C*>(object), operation);
    }

    EventHandler(R (*function)(Args...)) {
        assert(function != nullptr);
        std::memcpy(_storage, &function, sizeof function);
        _invoke = [](const EventHandler& self, Args... args) -> R {
            R (*fn)(Args...);
            std::memcpy(&fn, self._storage, sizeof fn);
            return fn(std::forward<Args>(args)...);
        };
    }

    template <class F>
        requires(!std::is_member_pointer_v<F> && std::is_invocable_r_v<R, const F&, Args...>)
    EventHandler(const void* key, F callable) {
        static_assert(sizeof(F) <= kStorageSize && alignof(F) <= alignof(void*),
                      "an event handler callable captures at most two pointers");
        static_assert(std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>,
                      "an event handler callable must be trivially copyable (capture pointers, not objects)");
        assert(key != nullptr);
        _object = const_cast<void*>(key);
        _kind = Kind::Keyed;
        ::new (static_cast<void*>(_storage)) F(std::move(callable));
        _invoke = [](const EventHandler& self, Args... args) -> R {
            const F& f = *std::launder(reinterpret_cast<const F*>(self._storage));
            if constexpr (std::is_void_v<R>) {
                std::invoke(f, std::forward<Args>(args)...);
            } else {
                return std::invoke(f, std::forward<Args>(args)...);
            }
        };
    }

    R Invoke(Args... args) const { return _invoke(*this, std::forward<Args>(args)...); }

    // Same (object, operation), or same key for keyed handlers.
    friend bool operator==(const EventHandler& a, const EventHandler& b) {
        if (a._kind != b._kind) return false;
        switch (a._kind) {
            case Kind::Member:
                return detail::DecodeMemberCall(a._object, a._storage) ==
                       detail::DecodeMemberCall(b._object, b._storage);
            case Kind::Function:
                return std::memcmp(a._storage, b._storage, kStorageSize) == 0;
            case Kind::Keyed:
                break;
        }
        return a._object == b._object;
    }

private:
    // Every member-function pointer is two words in the ABIs we build for.
    static constexpr std::size_t kStorageSize = 2 * sizeof(void*);

    template <class C, class M>
    void BindMember(C* object, M operation) {
        static_assert(sizeof(M) == sizeof(detail::ItaniumMemberPointer),
                      "member-function pointers are {ptr, adj} pairs in the ABIs we build for");
        static_assert(sizeof(M) <= kStorageSize);
        _kind = Kind::Member;
        assert(object != nullptr && operation != nullptr);
        _object = const_cast<void*>(static_cast<const void*>(object));
        std::memcpy(_storage, &operation, sizeof(M));
        _invoke = [](const EventHandler& self, Args... args) -> R {
            M op;
            std::memcpy(&op, self._storage, sizeof(M));
            return (static_cast<C*>(self._object)->*op)(std::forward<Args>(args)...);
        };
    }

    enum class Kind : unsigned char { Member, Function, Keyed };

    void* _object = nullptr;
    // Operation bytes (zero-filled so identities compare bytewise) or the keyed callable.
    alignas(void*) unsigned char _storage[kStorageSize] = {};
    R (*_invoke)(const EventHandler&, Args...) = nullptr;
    Kind _kind = Kind::Function;
};

namespace detail {

// Header of an immutable handler list; the handlers follow it in the same block. An empty
// channel holds no list at all.
struct EventListHeader {
    EventListHeader* retiredNext;  // link in the retired stack; never read by raises
    std::uint32_t size;
};

// Reclamation of replaced lists. Every raise, Count, Subscribe and Unsubscribe reads a channel's
// list inside an EventReadScope. A replaced list is pushed onto the retired stack and freed once
// nobody can still hold it.
//
// The raising thread (the first thread to enter a scope; in the game, the main thread, which makes
// every raise) only counts its own nesting in a thread-local counter: no atomic read-modify-write,
// no fence. Every other thread counts itself in g_eventReaders, which is sequentially consistent.
// Because the raising thread's reads are invisible to other threads, only the raising thread frees
// retired lists, when its outermost scope ends with g_eventReaders at zero (a reader that entered
// after the stack was taken loads a list installed after everything on it was swapped out). While
// no thread holds the raising role (its thread has ended), any scope that ends at zero frees.
// Lists retired by other threads therefore wait for the raising thread's next scope.
inline constinit std::atomic<std::uint32_t> g_eventReaders{0};
inline constinit std::atomic<EventListHeader*> g_retiredEventLists{nullptr};

void RetireEventList(EventListHeader* list) noexcept;
void FreeEventList(EventListHeader* list) noexcept;
EventListHeader* AllocateEventList(std::size_t bytes, std::uint32_t size);
// Lists retired and not yet freed; tests check that nothing piles up.
[[nodiscard]] std::size_t PendingRetiredEventLists() noexcept;

// True (and the thread's nesting counted) on the raising thread; otherwise the thread is counted
// in g_eventReaders, or becomes the raising thread when that role is free.
bool EnterEventRead() noexcept;
void LeaveEventRead(bool raisingThread) noexcept;

class EventReadScope {
public:
    EventReadScope() noexcept : _raisingThread(EnterEventRead()) {}
    ~EventReadScope() { LeaveEventRead(_raisingThread); }
    EventReadScope(const EventReadScope&) = delete;
    EventReadScope& operator=(const EventReadScope&) = delete;

private:
    bool _raisingThread;
};

}  // namespace detail

class EventManager;

// One multicast channel. Constant-initialised and trivially destructible, so it is usable from
// any static initialiser or destructor.
template <class Sig>
class EventChannel;

template <class R, class... Args>
class EventChannel<R(Args...)> {
public:
    using Handler = EventHandler<R(Args...)>;

    constexpr EventChannel() = default;
    EventChannel(const EventChannel&) = delete;
    EventChannel& operator=(const EventChannel&) = delete;

    void Subscribe(const Handler& handler) {
        detail::EventReadScope scope;
        Header* current = _handlers.load();
        for (;;) {
            const std::uint32_t size = current ? current->size : 0;
            Header* fresh = Allocate(size + 1);
            Handler* items = Items(fresh);
            if (size > 0) std::uninitialized_copy_n(Items(current), size, items);
            ::new (static_cast<void*>(items + size)) Handler(handler);
            if (_handlers.compare_exchange_weak(current, fresh)) {
                if (current) detail::RetireEventList(current);
                return;
            }
            detail::FreeEventList(fresh);
        }
    }

    void Unsubscribe(const Handler& handler) {
        detail::EventReadScope scope;
        Header* current = _handlers.load();
        for (;;) {
            if (!current) return;
            const Handler* items = Items(current);
            const std::uint32_t size = current->size;
            std::uint32_t found = size;
            while (found > 0 && !(items[found - 1] == handler)) --found;
            if (found == 0) return;
            const std::uint32_t index = found - 1;
            Header* fresh = nullptr;
            if (size > 1) {
                fresh = Allocate(size - 1);
                Handler* out = Items(fresh);
                std::uninitialized_copy_n(items, index, out);
                std::uninitialized_copy_n(items + index + 1, size - index - 1, out + index);
            }
            if (_handlers.compare_exchange_weak(current, fresh)) {
                detail::RetireEventList(current);
                return;
            }
            detail::FreeEventList(fresh);
        }
    }

    // Handlers currently subscribed, duplicates included.
    [[nodiscard]] std::size_t Count() const {
        detail::EventReadScope scope;
        const Header* current = _handlers.load();
        return current ? current->size : 0;
    }

private:
    friend class EventManager;
    using Header = detail::EventListHeader;

    static_assert(std::is_trivially_copyable_v<Handler> && std::is_trivially_destructible_v<Handler>);
    static_assert(sizeof(Header) % alignof(Handler) == 0);

    static Header* Allocate(std::uint32_t size) {
        return detail::AllocateEventList(sizeof(Header) + std::size_t{size} * sizeof(Handler), size);
    }
    static Handler* Items(Header* list) {
        return std::launder(
            reinterpret_cast<Handler*>(reinterpret_cast<unsigned char*>(list) + sizeof(Header)));
    }
    static const Handler* Items(const Header* list) {
        return std::launder(
            reinterpret_cast<const Handler*>(reinterpret_cast<const unsigned char*>(list) + sizeof(Header)));
    }

    R Raise(Args... args) const {
        // Most channels are empty most of the time; a null list needs no protection.
        if (_handlers.load() == nullptr) return R();
        detail::EventReadScope scope;
        const Header* list = _handlers.load();
        if constexpr (std::is_void_v<R>) {
            if (!list) return;
            const Handler* items = Items(list);
            for (std::uint32_t i = 0, n = list->size; i < n; ++i) items[i].Invoke(args...);
        } else {
            R result{};
            if (!list) return result;
            const Handler* items = Items(list);
            for (std::uint32_t i = 0, n = list->size; i < n; ++i) result = items[i].Invoke(args...);
            return result;
        }
    }

    std::atomic<Header*> _handlers{nullptr};
};

// No instance data: the channels are process-wide and exist before any scene object.
class EventManager {
public:
    EventManager() = delete;

    static EventChannel<bool(std::string_view value)> EventCallbackByName;
    static EventChannel<void(std::string_view eventName, EventVector3 vector)> EventTriggerByNameAndVector3;
    static EventChannel<void(const EventItem& eventItem)> EventTrigger;
    static EventChannel<void(std::string_view eventName)> EventTriggerByName;
    static EventChannel<void(std::string_view eventName, std::string_view tagName)> EventTriggerByNameAndName;
    static EventChannel<void(std::string_view eventName, std::int32_t value)> EventTriggerByNameAndInt;
    static EventChannel<void(std::string_view eventName, float value)> EventTriggerByNameAndFloat;
    static EventChannel<void(std::string_view eventName, EventVector3 vector, std::int32_t value)>
        EventTriggerByNameVector3AndInt;
    static EventChannel<void(std::string_view eventName, std::string_view tagName, std::int32_t value)>
        EventTriggerByNameNameAndInt;
    static EventChannel<void(std::string_view eventName, bool state, std::int32_t value)>
        EventTriggerByNameBoolAndInt;
    static EventChannel<void(std::string_view eventName, bool state)> EventTriggerByNameAndBool;
    static EventChannel<void(std::string_view eventName, std::int32_t id, std::int32_t value)>
        EventTriggerByNameIntAndInt;
    static EventChannel<void(std::string_view eventName, float valueA, float valueB)>
        EventTriggerByNameFloatAndFloat;

    // False with no handler; otherwise every handler is called and the last one's result is returned.
    static bool OnEventCallbackByName(std::string_view value);
    static void OnEventTriggerByNameAndVector3(std::string_view eventName, EventVector3 vector);
    static void OnEventTrigger(const EventItem& eventItem);
    static void OnEventTriggerByName(std::string_view eventName);
    static void OnEventTriggerByNameAndName(std::string_view eventName, std::string_view tagName);
    static void OnEventTriggerByNameAndInt(std::string_view eventName, std::int32_t value);
    static void OnEventTriggerByNameAndFloat(std::string_view eventName, float value);
    static void OnEventTriggerByNameVector3AndInt(std::string_view eventName, EventVector3 vector,
                                                  std::int32_t value);
    static void OnEventTriggerByNameNameAndInt(std::string_view eventName, std::string_view tagName,
                                               std::int32_t value);
    static void OnEventTriggerByNameBoolAndInt(std::string_view eventName, bool state, std::int32_t value);
    static void OnEventTriggerByNameAndBool(std::string_view eventName, bool state);
    static void OnEventTriggerByNameIntAndInt(std::string_view eventName, std::int32_t id,
                                              std::int32_t value);
    static void OnEventTriggerByNameFloatAndFloat(std::string_view eventName, float valueA, float valueB);
};

}  // namespace kep

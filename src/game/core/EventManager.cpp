/*
 * Reclaims handler lists that a subscribe or unsubscribe has replaced, and defines the channels
 * with the wrappers that raise them. A replaced list goes onto a lock-free stack; a read scope
 * that closes checks whether someone could still be reading, then frees the stack or puts it back.
 * One thread at a time holds the raising role with an uncounted fast path, while other threads
 * share an atomic reader count.
 */
#include "game/core/EventManager.hpp"

namespace kep {

namespace detail {

// Constructs only the header; the caller builds the handlers in the rest of the block. If
// allocation throws, the channel still holds its old list.
EventListHeader* AllocateEventList(std::size_t bytes, std::uint32_t size) {
    return ::new (::operator new(bytes)) EventListHeader{nullptr, size};
}

void FreeEventList(EventListHeader* list) noexcept {
    // Headers and handlers are trivially destructible: releasing the block ends them.
    ::operator delete(static_cast<void*>(list));
}

// The list must already be swapped out of its channel, or new readers could still pick it up.
void RetireEventList(EventListHeader* list) noexcept {
    EventListHeader* head = g_retiredEventLists.load();
    do {
        // A failed exchange reloads head, so the link has to be rewritten on each attempt.
        list->retiredNext = head;
    } while (!g_retiredEventLists.compare_exchange_weak(head, list));
}

namespace {

// Plain thread-locals: the raising thread's fast path reads and writes nothing shared.
constinit thread_local bool t_raisingThread = false;
// Counts nested scopes: a handler that raises again takes it 1, 2, 1, and only the drop to 0 may
// free lists.
constinit thread_local std::uint32_t t_raiseDepth = 0;
constinit std::atomic<bool> g_raisingThreadTaken{false};

// Frees the retired lists when nobody can hold them; otherwise hands them back.
void ReclaimRetiredEventLists(bool raisingThread) noexcept {
    // Detach the stack before checking for readers. In the opposite order, a reader could enter
    // after the check and load a list that is then retired and freed under it.
    EventListHeader* batch = g_retiredEventLists.exchange(nullptr);
    if (!batch) return;
    if (g_eventReaders.load() == 0 && (raisingThread || !g_raisingThreadTaken.load())) {
        while (batch) {
            // The link lives inside the block about to be freed, so it is read first.
            EventListHeader* next = batch->retiredNext;
            FreeEventList(batch);
            batch = next;
        }
        return;
    }
    // Splices the whole batch back with one exchange. If C was retired while A, B were detached,
    // the stack becomes A, B, C.
    EventListHeader* tail = batch;
    while (tail->retiredNext) tail = tail->retiredNext;
    EventListHeader* head = g_retiredEventLists.load();
    do {
        tail->retiredNext = head;
    } while (!g_retiredEventLists.compare_exchange_weak(head, batch));
}

// Gives the raising role up when its thread ends, after freeing what it alone could free.
struct RaisingThreadRelease {
    ~RaisingThreadRelease() {
        // Has to run before the role is given up, since a successor's reads would not show in
        // g_eventReaders.
        ReclaimRetiredEventLists(true);
        // Without this, a later scope on this thread would still take the uncounted path after
        // another thread had claimed the role.
        t_raisingThread = false;
        g_raisingThreadTaken.store(false);
    }
};

// Everything but the raising thread's nesting, kept out of line so the fast path stays small.
[[gnu::noinline]] bool EnterEventReadSlow() noexcept {
    bool expected = false;
    if (g_raisingThreadTaken.compare_exchange_strong(expected, true)) {
        // Constructed when a thread first reaches this line, so only threads that took the role
        // run the destructor at exit.
        thread_local RaisingThreadRelease release;
        t_raisingThread = true;
        ++t_raiseDepth;
        return true;
    }
    // The thread must be counted before its scope loads a list, or a reclaiming thread could miss
    // it.
    g_eventReaders.fetch_add(1);
    return false;
}

}  // namespace

bool EnterEventRead() noexcept {
    if (t_raisingThread) [[likely]] {
        ++t_raiseDepth;
        return true;
    }
    return EnterEventReadSlow();
}

// Needs the value its own EnterEventRead returned. A thread can be a counted reader in an outer
// scope and gain the role in an inner one, so each scope must undo the counter it raised.
void LeaveEventRead(bool raisingThread) noexcept {
    if (raisingThread) {
        // A relaxed load is enough: a stale null only postpones freeing to a later scope, and the
        // reclaim does its own exchange.
        if (--t_raiseDepth == 0 && g_retiredEventLists.load(std::memory_order_relaxed) != nullptr)
            ReclaimRetiredEventLists(true);
        return;
    }
    // fetch_sub returns the previous count, so 1 means the last counted reader has just left.
    if (g_eventReaders.fetch_sub(1) == 1 && g_retiredEventLists.load() != nullptr) ReclaimRetiredEventLists(false);
}

std::size_t PendingRetiredEventLists() noexcept {
    // Only meaningful while no other thread touches the bus.
    std::size_t count = 0;
    for (const EventListHeader* list = g_retiredEventLists.load(); list; list = list->retiredNext) ++count;
    return count;
}

}  // namespace detail

constinit EventChannel<bool(std::string_view value)> EventManager::EventCallbackByName;
constinit EventChannel<void(std::string_view eventName, EventVector3 vector)>
    EventManager::EventTriggerByNameAndVector3;
constinit EventChannel<void(const EventItem& eventItem)> EventManager::EventTrigger;
constinit EventChannel<void(std::string_view eventName)> EventManager::EventTriggerByName;
constinit EventChannel<void(std::string_view eventName, std::string_view tagName)>
    EventManager::EventTriggerByNameAndName;
constinit EventChannel<void(std::string_view eventName, std::int32_t value)>
    EventManager::EventTriggerByNameAndInt;
constinit EventChannel<void(std::string_view eventName, float value)>
    EventManager::EventTriggerByNameAndFloat;
constinit EventChannel<void(std::string_view eventName, EventVector3 vector, std::int32_t value)>
    EventManager::EventTriggerByNameVector3AndInt;
constinit EventChannel<void(std::string_view eventName, std::string_view tagName, std::int32_t value)>
    EventManager::EventTriggerByNameNameAndInt;
constinit EventChannel<void(std::string_view eventName, bool state, std::int32_t value)>
    EventManager::EventTriggerByNameBoolAndInt;
constinit EventChannel<void(std::string_view eventName, bool state)> EventManager::EventTriggerByNameAndBool;
constinit EventChannel<void(std::string_view eventName, std::int32_t id, std::int32_t value)>
    EventManager::EventTriggerByNameIntAndInt;
constinit EventChannel<void(std::string_view eventName, float valueA, float valueB)>
    EventManager::EventTriggerByNameFloatAndFloat;

// Later results overwrite earlier ones: handlers returning true, then false, give false.
bool EventManager::OnEventCallbackByName(std::string_view value) { return EventCallbackByName.Raise(value); }

// Raise is private to the channel and EventManager is its friend, so other code raises through
// these wrappers.
void EventManager::OnEventTriggerByNameAndVector3(std::string_view eventName, EventVector3 vector) {
    EventTriggerByNameAndVector3.Raise(eventName, vector);
}

// Passing by reference keeps the derived object intact for a handler's dynamic_cast.
void EventManager::OnEventTrigger(const EventItem& eventItem) { EventTrigger.Raise(eventItem); }

// Handlers get a view of the caller's text and must copy it to keep it.
void EventManager::OnEventTriggerByName(std::string_view eventName) { EventTriggerByName.Raise(eventName); }

void EventManager::OnEventTriggerByNameAndName(std::string_view eventName, std::string_view tagName) {
    EventTriggerByNameAndName.Raise(eventName, tagName);
}

void EventManager::OnEventTriggerByNameAndInt(std::string_view eventName, std::int32_t value) {
    EventTriggerByNameAndInt.Raise(eventName, value);
}

void EventManager::OnEventTriggerByNameAndFloat(std::string_view eventName, float value) {
    EventTriggerByNameAndFloat.Raise(eventName, value);
}

void EventManager::OnEventTriggerByNameVector3AndInt(std::string_view eventName, EventVector3 vector,
                                                     std::int32_t value) {
    EventTriggerByNameVector3AndInt.Raise(eventName, vector, value);
}

void EventManager::OnEventTriggerByNameNameAndInt(std::string_view eventName, std::string_view tagName,
                                                  std::int32_t value) {
    EventTriggerByNameNameAndInt.Raise(eventName, tagName, value);
}

void EventManager::OnEventTriggerByNameBoolAndInt(std::string_view eventName, bool state,
                                                 std::int32_t value) {
    EventTriggerByNameBoolAndInt.Raise(eventName, state, value);
}

void EventManager::OnEventTriggerByNameAndBool(std::string_view eventName, bool state) {
    EventTriggerByNameAndBool.Raise(eventName, state);
}

void EventManager::OnEventTriggerByNameIntAndInt(std::string_view eventName, std::int32_t id,
                                                 std::int32_t value) {
    EventTriggerByNameIntAndInt.Raise(eventName, id, value);
}

// The two values share a type, so the compiler cannot catch swapped arguments.
void EventManager::OnEventTriggerByNameFloatAndFloat(std::string_view eventName, float valueA, float valueB) {
    EventTriggerByNameFloatAndFloat.Raise(eventName, valueA, valueB);
}

}  // namespace kep

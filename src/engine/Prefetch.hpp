#pragma once
// Prefetching: telling the memory system which lines a loop is about to read, so that reads of
// objects spread over the heap overlap instead of queueing one by one. A prefetch is a hint: it
// reads nothing, changes nothing, and a null or stale address costs nothing but the hint. Every
// prefetch of the program goes through here, so the line size and the frame loops' fetch have one
// home. A prefetch never faults, not even on null: the single-address forms test nothing, so they
// cost nothing more than the instruction in the inner loops that use them.
#include <array>
#include <cstddef>

#include "engine/Object.hpp"

namespace kep {

inline constexpr std::size_t kCacheLineBytes = 64;

// The runtime's frame loops fetch this many lines of a behaviour a few places ahead of calling it
// (Runtime::ForEachStarted). What a class's WarmUp reads of itself must lie inside them; check it
// with KEP_ASSERT_FETCHED_AHEAD.
inline constexpr std::size_t kBehaviourFetchLines = 4;
inline constexpr std::size_t kBehaviourFetchBytes = kBehaviourFetchLines * kCacheLineBytes;

inline void Prefetch(const void* address) {
    __builtin_prefetch(address);
}

// For memory about to be written.
inline void PrefetchForWrite(const void* address) {
    __builtin_prefetch(address, 1);
}

// `lines` consecutive lines from `address` on.
inline void PrefetchLines(const void* address, std::size_t lines) {
    const auto* at = static_cast<const char*>(address);
    if (!at) return;
    for (std::size_t i = 0; i < lines; ++i) __builtin_prefetch(at + i * kCacheLineBytes);
}

// Where a handle is resolved (its slot in the handle table), to prefetch ahead of following the
// handle; null for an empty handle or one beyond the table. Only ever prefetch it.
[[nodiscard]] inline const void* HandleSlotToWarm(HandleId id) {
    return detail::HandleSlotAddress(id);
}

// A few addresses a behaviour's next hook will read, kept inside the behaviour so that warming up
// reads no other memory. They are only ever prefetched, never followed, so a stale one is harmless.
// Declare it first among the class's fields, and check with KEP_ASSERT_FETCHED_AHEAD that it lies
// in the lines the runtime fetches ahead.
template <std::size_t N>
struct WarmAddresses {
    std::array<const void*, N> at{};
    void Clear() { at.fill(nullptr); }
    // The empty entries are skipped: most lists are short, and a hint at null is not free.
    void Prefetch() const {
        for (const void* p : at)
            if (p) kep::Prefetch(p);
    }
};

}  // namespace kep

// Fails the build unless `Class::field` ends inside the first kBehaviourFetchLines lines of a
// `Class`: the frame loops fetch those ahead, and WarmUp reads the field before anything else. Use it
// where the field is relied on (in WarmUp, which may name private fields). offsetof on a class with
// virtual functions is an extension both compilers support for single, non-virtual inheritance.
#define KEP_ASSERT_FETCHED_AHEAD(Class, field)                                                        \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")          \
        static_assert(offsetof(Class, field) + sizeof(Class::field) <= ::kep::kBehaviourFetchBytes, \
                      #Class "::" #field " must lie in the lines the frame loops fetch ahead");      \
    _Pragma("GCC diagnostic pop")

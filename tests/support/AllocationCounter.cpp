/*
 * Counts the current thread's heap allocations while at least one scope is open on it. Allocations
 * reach CountAllocation through the sanitizer's malloc hook in an AddressSanitizer build, and
 * through the replaced operator new otherwise. The scopes of a thread share two numbers: how many
 * are open, and a running total that is never reset. A scope notes the total when it opens and
 * reports the difference.
 */
#include "support/AllocationCounter.hpp"

#include <cstdlib>
#include <new>

namespace {

// Plain thread_locals with constant initialisation: touching them never allocates.
thread_local int t_activeScopes = 0;
thread_local std::size_t t_allocations = 0;

void CountAllocation() noexcept {
    if (t_activeScopes > 0) ++t_allocations;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)

// Provided by the sanitizer runtime; g++ ships no header declaring it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*mallocHook)(const volatile void*, std::size_t), void (*freeHook)(const volatile void*));

namespace {

void MallocHook(const volatile void*, std::size_t) { CountAllocation(); }
void FreeHook(const volatile void*) {}

void InstallHooks() {
    // The static makes the installation happen once per process, however many scopes open. A
    // second pair of hooks would count each allocation twice.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(&MallocHook, &FreeHook) != 0;
    (void)installed;
}

}  // namespace

#else

namespace {

void InstallHooks() {}

void* Allocate(std::size_t size) {
    CountAllocation();
    // malloc(0) may return null, which the loop would take for a failure.
    if (size == 0) size = 1;
    for (;;) {
        if (void* p = std::malloc(size)) return p;
        // The standard contract of operator new: the handler may free some memory, so the
        // allocation is tried again after it. The request was counted before the loop, so retries
        // add nothing.
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    CountAllocation();
    if (size == 0) size = 1;
    const auto align = static_cast<std::size_t>(alignment);
    for (;;) {
        void* p = nullptr;
        // posix_memalign rejects alignments below the size of a pointer, so with 8-byte pointers a
        // request for 4 is raised to 8.
        if (posix_memalign(&p, align < sizeof(void*) ? sizeof(void*) : align, size) == 0) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

// Memory from malloc and from posix_memalign is both released with free, so every form of delete
// can be the same call.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

#endif

namespace kep {

AllocationCounter::AllocationCounter() : _start(t_allocations) {
    InstallHooks();
    ++t_activeScopes;
}

AllocationCounter::~AllocationCounter() { --t_activeScopes; }

// With two allocations in an outer scope and then one in an inner scope, the inner reports 3 - 2 =
// 1 and the outer 3 - 0 = 3.
std::size_t AllocationCounter::Allocations() const { return t_allocations - _start; }

}  // namespace kep

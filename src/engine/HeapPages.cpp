#include "engine/HeapPages.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>  // before the test below: it defines __GLIBC__
#include <cstring>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace kep {
namespace {
bool g_heapSet = false;
}  // namespace

bool HeapSetForLargePages() {
    return g_heapSet;
}

#if defined(__linux__) && defined(__GLIBC__)

namespace {

constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
// Blocks up to this size stay in the heap (the allocator's ceiling for the setting).
constexpr int kMmapThreshold = 32 << 20;
// Room the heap keeps beyond what is in use, so it grows seldom and in large steps.
constexpr int kTopPad = 64 << 20;
constexpr int kTrimThreshold = 128 << 20;

bool SwitchedOff() {
    const char* small = std::getenv("KEP_SMALL_PAGES");
    return small && std::strcmp(small, "1") == 0;
}

}  // namespace

bool MarkHeapForLargePages() {
    if (!g_heapSet) return false;
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps) return false;
    bool marked = false;
    char line[512];
    while (std::fgets(line, sizeof line, maps)) {
        if (!std::strstr(line, "[heap]")) continue;
        unsigned long lo = 0, hi = 0;
        if (std::sscanf(line, "%lx-%lx", &lo, &hi) != 2) continue;
        const std::uintptr_t begin = (lo + kLargePage - 1) & ~(kLargePage - 1);
        const std::uintptr_t end = hi & ~(kLargePage - 1);
        if (end <= begin) continue;
        if (madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE) == 0) marked = true;
    }
    std::fclose(maps);
    return marked;
}

bool UseLargePagesForHeap() {
    if (g_heapSet || SwitchedOff()) return false;
    g_heapSet = true;
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
    mallopt(M_TOP_PAD, kTopPad);
    // Make the heap take its room now, so the mark covers it: one block, given back at once (the
    // heap keeps the room, being under the trim threshold). Volatile, or the pair is optimised out.
    void* volatile block = std::malloc(std::size_t{16} << 20);
    const bool marked = MarkHeapForLargePages();
    std::free(block);
    return marked;
}

#else

bool MarkHeapForLargePages() {
    return false;
}

bool UseLargePagesForHeap() {
    return false;
}

#endif

}  // namespace kep

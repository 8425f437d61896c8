#pragma once
// Large memory pages for the heap.
//
// A level of a few hundred enemies is tens of thousands of small objects spread over tens of
// megabytes, and every frame visits most of them. With 4 KB pages almost every visit also misses
// the address-translation cache; with 2 MB pages the whole scene fits in a handful of entries.
// On Linux with glibc this keeps the allocator's blocks in its main heap, gives that heap room to
// grow in large steps, and asks the kernel to back it with transparent huge pages (honoured when
// the system's setting is "madvise" or "always"). Elsewhere, and when the kernel refuses, it does
// nothing; nothing behaves differently either way, only faster.
namespace kep {

// Call once at start-up, before the bulk of allocations. Returns whether the heap was marked.
// KEP_SMALL_PAGES=1 in the environment switches it off (to compare, or where the kernel's large
// pages misbehave): then nothing is changed.
bool UseLargePagesForHeap();

// Whether UseLargePagesForHeap changed the allocator's settings in this process.
[[nodiscard]] bool HeapSetForLargePages();

// Marks the heap as it stands now, including what it grew by since the last call (growth past
// the room set aside at start-up is mapped anew, without the mark). Cheap; call after loading a
// level. Does nothing unless UseLargePagesForHeap set the heap up. Returns whether anything was
// marked.
bool MarkHeapForLargePages();

}  // namespace kep

#pragma once
// Counts heap allocations made by the current thread while an AllocationCounter is alive:
//
//     AllocationCounter counter;
//     CodeThatMustNotAllocate();
//     EXPECT_EQ(counter.Allocations(), 0u);
//
// Scopes nest; each one reports the allocations made since it was opened. Without AddressSanitizer
// the global operator new is replaced (calling malloc); under it, the sanitizer's allocation hooks
// are used instead so that its new/delete mismatch checks stay on, and malloc is counted as well.
#include <cstddef>

namespace kep {

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    [[nodiscard]] std::size_t Allocations() const;

private:
    std::size_t _start;
};

}  // namespace kep

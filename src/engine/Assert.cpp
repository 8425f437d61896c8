/*
 * Holds the one process-wide handler that failed assertions go through, never null because passing
 * null restores the printing default, and aborts if that handler returns instead of throwing.
 */
#include "engine/Assert.hpp"

#include <cstdio>
#include <cstdlib>

namespace kep {
namespace {

void PrintFailure(const AssertFailure& f) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", f.file, f.line, f.message, f.condition);
    std::fflush(stderr);
}

AssertHandler g_handler = &PrintFailure;

}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
    const AssertHandler previous = g_handler;
    g_handler = handler ? handler : &PrintFailure;
    return previous;
}

void AssertFailed(const AssertFailure& failure) {
    g_handler(failure);
    std::abort();
}

}  // namespace kep

#pragma once
// Programmer errors: KEP_ASSERT(condition, message) checks in debug builds (not under NDEBUG) and,
// when the condition is false, calls the one project-wide handler. The default handler prints the
// failure to standard error; the program then aborts. A test may install a handler that throws, to
// watch a check fire without ending the process.
namespace kep {

struct AssertFailure {
    const char* condition;
    const char* message;
    const char* file;
    int line;
};

using AssertHandler = void (*)(const AssertFailure& failure);

// Returns the handler in force before; null puts the default back.
AssertHandler SetAssertHandler(AssertHandler handler);

// Calls the handler; aborts if it returns.
[[noreturn]] void AssertFailed(const AssertFailure& failure);

}  // namespace kep

#ifdef NDEBUG
#define KEP_ASSERT(condition, message) static_cast<void>(0)
#else
#define KEP_ASSERT(condition, message) \
    ((condition) ? static_cast<void>(0) : ::kep::AssertFailed({#condition, message, __FILE__, __LINE__}))
#endif

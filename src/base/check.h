// QUARN_ASSERT: the core's preconditions and invariants, checked in development, test and
// sanitizer builds (no NDEBUG, or QUARN_CHECKS). The shipped build defines NDEBUG, and there
// a check compiles to nothing, so a hot accessor costs what it did without one.
#pragma once

#if !defined(NDEBUG) || defined(QUARN_CHECKS)

#include <cstdio>
#include <cstdlib>

namespace quarn {

// A broken precondition is a fault of the core, never of its input: stop at once, where a
// debugger, a sanitizer or the fuzzer sees it.
[[noreturn]] inline void check_failed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: quarn-macros check failed: %s\n", file, line, condition);
  std::abort();
}

inline constexpr bool kChecksOn = true;

}  // namespace quarn

#define QUARN_ASSERT(condition) \
  ((condition) ? static_cast<void>(0) : ::quarn::check_failed(#condition, __FILE__, __LINE__))

#else

namespace quarn {
inline constexpr bool kChecksOn = false;
}  // namespace quarn

#define QUARN_ASSERT(condition) static_cast<void>(0)

#endif

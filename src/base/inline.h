// QUARN_INLINE: always inlined, even unoptimized, as the core ships; trivial accessors carry
// it so that an -O0 build pays no call for them.
#pragma once

#if defined(_MSC_VER) && !defined(__clang__)
#define QUARN_INLINE __forceinline
#else
#define QUARN_INLINE [[gnu::always_inline]] inline
#endif

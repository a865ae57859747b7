#pragma once

// Inlined into every caller, so that a function built for wider vectors compiles it for its own
// width, and so that no shared copy of it can end up compiled for the wrong one.
#if defined(__GNUC__) || defined(__clang__)
 #define TOLVE_ALWAYS_INLINE __attribute__ ((always_inline)) inline
#else
 #define TOLVE_ALWAYS_INLINE inline
#endif

#pragma once

/*  Marks a loop whose iterations touch disjoint elements, so the compiler vectorises it without
    guarding against overlap between its arrays. Only put it on loops where that holds, including
    the in-place forms the transforms allow (each iteration reads its elements before writing them). */
#if defined(__clang__)
 #define SPECTRAL_INDEPENDENT_ITERATIONS _Pragma ("clang loop vectorize(assume_safety)")
#elif defined(__GNUC__)
 #define SPECTRAL_INDEPENDENT_ITERATIONS _Pragma ("GCC ivdep")
#else
 #define SPECTRAL_INDEPENDENT_ITERATIONS
#endif

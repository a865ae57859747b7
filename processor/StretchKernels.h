#pragma once

// What the two stretch paths (SettledRuns.cpp, PlainRuns.cpp) share beyond the per-sample
// formulas: tap positions for a whole stretch, the output filter's recursion without its checks,
// and the rewind when that recursion overflowed.

#include "processor/EngineKernels.h"

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

// Plain runs are compiled a second time for 256-bit vectors (AVX2, without FMA, so every
// operation rounds as before) and chosen at run time.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
 #define TOLVE_WIDE_VECTORS 1
 #define TOLVE_WIDE_TARGET __attribute__ ((target ("avx2")))
#else
 #define TOLVE_WIDE_VECTORS 0
#endif

namespace tolve::engine
{
// Below this many samples a stretch costs more than it saves; the per-sample chain takes over.
inline constexpr int shortestStretch = 16;

// One sample of the output filter's states without the non-finite checks, keeping its band and
// low outputs: the arithmetic of FilterCoefficients::process.
TOLVE_ALWAYS_INLINE void uncheckedFilterStep (float y, float& ic1, float& ic2, float a1, float a2, float a3,
                                              float& band, float& low) noexcept
{
    const auto diff = y - ic2;
    const auto b = a1 * ic1 + a2 * diff;
    const auto lo = ic2 + a2 * ic1 + a3 * diff;
    ic1 = 2.0f * b - ic1;
    ic2 = 2.0f * lo - ic2;
    band = b;
    low = lo;
}

#if defined(__SSE2__)
// The same for both channels side by side in one register, lane for lane; y, band and low hold
// the two channels' values of the sample.
TOLVE_ALWAYS_INLINE void uncheckedFilterStep (const float* y, __m128& ic1, __m128& ic2, __m128 a1, __m128 a2, __m128 a3,
                                              float* band, float* low) noexcept
{
    const auto in = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (y));
    const auto diff = _mm_sub_ps (in, ic2);
    const auto b = _mm_add_ps (_mm_mul_ps (a1, ic1), _mm_mul_ps (a2, diff));
    const auto lo = _mm_add_ps (_mm_add_ps (ic2, _mm_mul_ps (a2, ic1)), _mm_mul_ps (a3, diff));
    ic1 = _mm_sub_ps (_mm_add_ps (b, b), ic1); // b + b is 2 b exactly
    ic2 = _mm_sub_ps (_mm_add_ps (lo, lo), ic2);
    _mm_storel_pi (reinterpret_cast<__m64*> (band), b);
    _mm_storel_pi (reinterpret_cast<__m64*> (low), lo);
}

// The two channels' states out of their register.
TOLVE_ALWAYS_INLINE void storeStates (__m128 ic1, __m128 ic2, float* ic1State, float* ic2State) noexcept
{
    alignas (16) float states[4];
    _mm_store_ps (states, ic1);
    std::copy (states, states + 2, ic1State);
    _mm_store_ps (states, ic2);
    std::copy (states, states + 2, ic2State);
}
#endif

// After a stretch's unchecked filter run: whether it must run again with the checks, because an
// output or a final state is not finite (a non-finite state never turns finite again: inf - inf
// and every operation on NaN give NaN); the states it started from are then put back.
template <int C>
bool rewindIfDamaged (bool damagedOutput, float* ic1, float* ic2, const float* startIc1, const float* startIc2) noexcept
{
    bool damaged = damagedOutput;
    for (int c = 0; c < C; ++c)
        damaged = damaged || ! finite (ic1[c]) || ! finite (ic2[c]);
    if (damaged)
    {
        std::copy (startIc1, startIc1 + C, ic1);
        std::copy (startIc2, startIc2 + C, ic2);
    }
    return damaged;
}

// The output filter's states over a stretch with each sample's own coefficients, without the
// non-finite checks, keeping each sample's band and low; channels interleaved.
template <int C>
void filterStretch (const float* mixed, float* band, float* low, int count, const FilterCoefficients* at,
                    float* ic1State, float* ic2State) noexcept
{
#if defined(__SSE2__)
    if constexpr (C == 2)
    {
        auto ic1 = _mm_setr_ps (ic1State[0], ic1State[1], 0.0f, 0.0f);
        auto ic2 = _mm_setr_ps (ic2State[0], ic2State[1], 0.0f, 0.0f);
        for (int j = 0; j < count; ++j)
            uncheckedFilterStep (mixed + 2 * j, ic1, ic2, _mm_set1_ps (at[j].a1), _mm_set1_ps (at[j].a2),
                                 _mm_set1_ps (at[j].a3), band + 2 * j, low + 2 * j);
        storeStates (ic1, ic2, ic1State, ic2State);
        return;
    }
#endif
    for (int j = 0; j < count; ++j)
        for (int c = 0; c < C; ++c)
            uncheckedFilterStep (mixed[j * C + c], ic1State[c], ic2State[c], at[j].a1, at[j].a2, at[j].a3,
                                 band[j * C + c], low[j * C + c]);
}

// Where a line is read over a stretch: for each sample the arithmetic of Tap, written branch-free
// so that it vectorises. Usually the positions simply count up; then the reads are plain runs of
// memory. Inlined everywhere, so that the wide vector paths compile it for their own width.
template <int stretch> struct StretchTaps
{
    alignas (32) float fraction[stretch];
    alignas (32) int first[stretch];
    bool contiguous = false;

    template <typename DelayAt>
    TOLVE_ALWAYS_INLINE void locate (int write, int length, int count, DelayAt delayAt) noexcept
    {
        const auto lengthF = static_cast<float> (length);
        for (int j = 0; j < count; ++j)
        {
            auto p = static_cast<float> (write + j) - delayAt (j);
            p += p < 0.0f ? lengthF : 0.0f; // adding 0 changes no value
            const auto i0 = static_cast<int> (p);
            fraction[j] = p - static_cast<float> (i0);
            first[j] = i0 - (i0 >= length ? length : 0);
        }
        int irregular = 0;
        for (int j = 0; j < count; ++j)
            irregular |= first[j] ^ (first[0] + j);
        contiguous = irregular == 0 && first[0] + count < length;
    }

    TOLVE_ALWAYS_INLINE void read (const float* __restrict line, float* __restrict out, int count, int length) const noexcept
    {
        if (contiguous)
        {
            const float* __restrict a = line + first[0];
            for (int j = 0; j < count; ++j)
                out[j] = a[j] + (a[j + 1] - a[j]) * fraction[j];
            return;
        }
        for (int j = 0; j < count; ++j)
        {
            const auto i0 = first[j];
            const auto i1 = i0 + 1 == length ? 0 : i0 + 1;
            out[j] = line[i0] + (line[i1] - line[i0]) * fraction[j];
        }
    }
};
} // namespace tolve::engine

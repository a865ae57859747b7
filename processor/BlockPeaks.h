#pragma once

// The meters' block peaks, taken in the pass that also zeroes non-finite input.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace tolve::feed
{
// The largest magnitude in a channel; with `sanitise`, non-finite samples are first replaced by 0
// in place, in the same pass. Eight running maxima side by side vectorise, and the order does not
// matter: magnitudes are all at least +0, and what is measured holds no NaN (the input is
// sanitised here, and every output sample is checked).
template <bool sanitise> float blockPeak (float* data, int numSamples) noexcept
{
    constexpr auto largest = std::numeric_limits<float>::max();
    alignas (16) float lanes[8] {};
    int i = 0;
#if defined(__SSE2__)
    const auto magnitudeBits = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    const auto ceiling = _mm_set1_ps (largest);
    auto low = _mm_setzero_ps(), high = _mm_setzero_ps();
    for (; i + 8 <= numSamples; i += 8)
    {
        auto a = _mm_loadu_ps (data + i);
        auto b = _mm_loadu_ps (data + i + 4);
        auto magnitudeA = _mm_and_ps (a, magnitudeBits);
        auto magnitudeB = _mm_and_ps (b, magnitudeBits);
        if constexpr (sanitise)
        {
            const auto keepA = _mm_cmple_ps (magnitudeA, ceiling); // false for NaN and infinity
            const auto keepB = _mm_cmple_ps (magnitudeB, ceiling);
            a = _mm_and_ps (a, keepA);
            b = _mm_and_ps (b, keepB);
            magnitudeA = _mm_and_ps (magnitudeA, keepA);
            magnitudeB = _mm_and_ps (magnitudeB, keepB);
            _mm_storeu_ps (data + i, a);
            _mm_storeu_ps (data + i + 4, b);
        }
        low = _mm_max_ps (low, magnitudeA);
        high = _mm_max_ps (high, magnitudeB);
    }
    _mm_store_ps (lanes, low);
    _mm_store_ps (lanes + 4, high);
#endif
    float peak = 0.0f;
    for (; i < numSamples; ++i)
    {
        if constexpr (sanitise)
            data[i] = std::abs (data[i]) <= largest ? data[i] : 0.0f;
        peak = std::max (peak, std::abs (data[i]));
    }
    for (const auto lane : lanes)
        peak = std::max (peak, lane);
    return peak;
}

// A relaxed load and store, not a read-modify-write: the editor takes the value with an
// exchange, and a peak that slips between the two survives into its next read.
inline void raisePeak (std::atomic<float>& field, float peak) noexcept
{
    const auto old = field.load (std::memory_order_relaxed);
    field.store (std::max (old, peak), std::memory_order_relaxed);
}
} // namespace tolve::feed

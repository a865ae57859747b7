#pragma once

// What the engine's per-sample path (ProcessBlock.cpp) and its two stretch paths
// (SettledRuns.cpp, PlainRuns.cpp) share: line taps, the output filter, the ramp values of a
// sample, and the block's setup and running state. Internal to the engine.

#include "processor/FilterMaths.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
 #include <emmintrin.h>
#endif
#include <limits>

// Plain runs are compiled a second time for 256-bit vectors (AVX2, without FMA, so every
// operation rounds as before) and chosen at run time.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
 #define TOLVE_WIDE_VECTORS 1
 #define TOLVE_WIDE_TARGET __attribute__ ((target ("avx2")))
#else
 #define TOLVE_WIDE_VECTORS 0
#endif
#if defined(__GNUC__) || defined(__clang__)
 #define TOLVE_ALWAYS_INLINE __attribute__ ((always_inline)) inline
#else
 #define TOLVE_ALWAYS_INLINE inline
#endif

namespace tolve::engine
{
inline constexpr double twoPi = 6.283185307179586;

inline bool finite (float v) noexcept { return std::isfinite (v); }

// Where a line is read at a fractional delay: the two neighbouring samples and the fraction.
struct Tap
{
    int i0, i1;
    float f;

    Tap (int writePosition, int length, float delay) noexcept
    {
        auto p = static_cast<float> (writePosition) - delay;
        if (p < 0.0f)
            p += static_cast<float> (length);
        i0 = static_cast<int> (p);
        f = p - static_cast<float> (i0);
        // A position a hair below 0 rounds up to exactly the length once the length is added; it
        // is position 0 then, not one past the used part of the line.
        if (i0 >= length)
            i0 -= length;
        i1 = i0 + 1 == length ? 0 : i0 + 1;
    }

    // Linear interpolation. The lines only ever receive finite values (every write is checked),
    // so the samples need no check of their own here.
    float read (const float* line) const noexcept
    {
        const auto a = line[i0];
        const auto b = line[i1];
        return a + (b - a) * f;
    }
};

// Filter coefficients for one cutoff and resonance; recomputed only when either moves.
struct FilterCoefficients
{
    float fc = -1.0f, res = -1.0f;
    float k = 0.0f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;

    void update (float cutoff, float resonance, float sampleRate) noexcept
    {
        if (resonance != res)
        {
            res = resonance;
            k = filter::damping (resonance);
            fc = -1.0f; // a1 depends on k
        }
        if (cutoff != fc)
        {
            fc = cutoff;
            const auto g = filter::prewarpedGain (cutoff, sampleRate);
            a1 = 1.0f / (1.0f + g * (g + k));
            a2 = g * a1;
            a3 = g * a2;
        }
    }

    // One sample of one channel: the type mix of the three outputs times the output gain. States
    // that went non-finite start again from 0.
    float process (float y, float& ic1, float& ic2, float hp, float lp, float notchWeight, float gain) const noexcept
    {
        const auto diff = y - ic2;
        const auto band = a1 * ic1 + a2 * diff;
        const auto low = ic2 + a2 * ic1 + a3 * diff;
        ic1 = 2.0f * band - ic1;
        ic2 = 2.0f * low - ic2;
        const auto out = filter::mix (filter::outputs (y, band, low, k), hp, lp, notchWeight) * gain;
        if (! finite (out) || ! finite (ic1) || ! finite (ic2))
            ic1 = ic2 = 0.0f;
        return out;
    }
};
// The value of every ramp at one sample.
struct Controls
{
    float duck, srcGain, outGain, delay, loopLength, feedback, dry, wet, lock, sat, ringHz, ringOn, bypass;
    float filterHz, filterEnv, filterRes, hp, lp, notch, pingPong, width;
};

inline Controls nextControls (DelayProcessor& p) noexcept
{
    Controls k;
    k.duck = p.duckAmount.getNextValue();
    k.srcGain = p.sourceGain.getNextValue();
    k.outGain = p.outputGain.getNextValue();
    k.delay = p.smoothedDelay.getNextValue();
    k.loopLength = p.smoothedLoopLength.getNextValue();
    k.feedback = p.smoothedFeedback.getNextValue();
    k.dry = p.dryGain.getNextValue();
    k.wet = p.wetGain.getNextValue();
    k.lock = p.lockAmount.getNextValue();
    k.sat = p.smoothedLockSat.getNextValue();
    k.ringHz = p.smoothedRingHz.getNextValue();
    k.ringOn = p.ringOn.getNextValue();
    k.bypass = p.bypassAmount.getNextValue();
    k.filterHz = p.smoothedFilterHz.getNextValue();
    k.filterEnv = p.smoothedFilterEnv.getNextValue();
    k.filterRes = p.smoothedFilterRes.getNextValue();
    k.hp = p.hpWeight.getNextValue();
    k.lp = p.lpWeight.getNextValue();
    k.notch = p.notchWeight.getNextValue();
    k.pingPong = p.pingPongAmount.getNextValue();
    k.width = p.smoothedWidth.getNextValue();
    return k;
}

// Once no ramp moves, every sample sees the targets.
inline Controls settledControls (const DelayProcessor& p) noexcept
{
    return { p.duckAmount.getTargetValue(),
             p.sourceGain.getTargetValue(),
             p.outputGain.getTargetValue(),
             p.smoothedDelay.getTargetValue(),
             p.smoothedLoopLength.getTargetValue(),
             p.smoothedFeedback.getTargetValue(),
             p.dryGain.getTargetValue(),
             p.wetGain.getTargetValue(),
             p.lockAmount.getTargetValue(),
             p.smoothedLockSat.getTargetValue(),
             p.smoothedRingHz.getTargetValue(),
             p.ringOn.getTargetValue(),
             p.bypassAmount.getTargetValue(),
             p.smoothedFilterHz.getTargetValue(),
             p.smoothedFilterEnv.getTargetValue(),
             p.smoothedFilterRes.getTargetValue(),
             p.hpWeight.getTargetValue(),
             p.lpWeight.getTargetValue(),
             p.notchWeight.getTargetValue(),
             p.pingPongAmount.getTargetValue(),
             p.smoothedWidth.getTargetValue() };
}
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
// output or a final state is not finite (a non-finite state never turns finite again); the
// states it started from are then put back.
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
// The rate-dependent limits every run of the chain works with.
struct RunLimits
{
    int length; // of the lines
    double rate;
    float sampleRate;
    float nyquistLimit;    // the highest cutoff
    float envelopeCeiling; // the highest cutoff the envelope may push to
    float longestLoop;     // the longest loop the lines hold

    RunLimits (int bufferLength, double sampleRateHz) noexcept
        : length (bufferLength), rate (sampleRateHz), sampleRate (static_cast<float> (sampleRateHz)),
          nyquistLimit (filter::highestCutoff (sampleRate)), envelopeCeiling (std::min (nyquistLimit, 20000.0f)),
          longestLoop (static_cast<float> (bufferLength - 2))
    {
    }
};
} // namespace tolve::engine

struct DelayProcessor::BlockSetup
{
    const float* detectorL = nullptr; // null: the detector hears silence
    const float* detectorR = nullptr;
    bool sanitiseDetector = false; // the sidechain is not sanitised beforehand
    double coefficients[2] {};     // release, attack

    // The envelope follower after sample n of the detector source.
    double follow (double env, int n) const noexcept
    {
        if (detectorL == nullptr)
            return env * coefficients[0]; // silence: d = 0, which is never above the state
        auto l = detectorL[n];
        auto r = detectorR[n];
        if (sanitiseDetector)
        {
            if (! tolve::engine::finite (l))
                l = 0.0f;
            if (! tolve::engine::finite (r))
                r = 0.0f;
        }
        const auto d = static_cast<double> (0.5f * (std::abs (l) + std::abs (r)));
        return d + (env - d) * coefficients[d > env ? 1 : 0]; // a lookup: on noise a branch often misses
    }
    bool locked = false, jitter = false, echoActive = false;
    float lastCutoff = 20.0f; // in: the raw cutoff; out: the cutoff of the last sample
    float activityMax = 0.0f;
};

// Engine state in locals for a run of samples, so that stores into the lines and the output
// cannot force it back to memory on every sample.
struct DelayProcessor::RunState
{
    double env, phase;
    int write;
    float growth;
    float ic1[2], ic2[2];

    explicit RunState (const DelayProcessor& p) noexcept
        : env (p.envelope), phase (p.ringPhase), write (p.writePosition),
          growth (p.lockGrowth), ic1 { p.filterIc1[0], p.filterIc1[1] }, ic2 { p.filterIc2[0], p.filterIc2[1] }
    {
    }

    void storeInto (DelayProcessor& p) const noexcept
    {
        p.envelope = env;
        p.ringPhase = phase;
        p.writePosition = write;
        p.lockGrowth = growth;
        std::copy (ic1, ic1 + 2, p.filterIc1);
        std::copy (ic2, ic2 + 2, p.filterIc2);
    }
};

#pragma once

// The engine's per-sample formulas, each written once and inlined into all three paths (the
// per-sample chain in SampleRuns.cpp and the two stretch paths), so that they cannot drift apart:
// the output must stay the same sample for sample whichever path a run takes.

#include "processor/FilterMaths.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__GNUC__) || defined(__clang__)
 #define TOLVE_ALWAYS_INLINE __attribute__ ((always_inline)) inline
#else
 #define TOLVE_ALWAYS_INLINE inline
#endif

namespace tolve::engine
{
inline constexpr double twoPi = 6.283185307179586;
inline constexpr float halfPi = 1.5707963267948966f;
inline constexpr float sqrtHalf = 0.70710677f; // the mono sum of ping-pong, -3 dB
inline constexpr float sqrtTwo = 1.4142135f;

inline constexpr float ringFloor = 0.15f; // the part of the loop the ring modulator always lets through
inline constexpr float ringSwing = 0.85f;
inline constexpr float lockTrimDepth = 0.29289323f; // 1 - 1/√2: loop and live line 3 dB down in sum
inline constexpr float lowestCutoff = 20.0f;
inline constexpr float highestEnvelopeCutoff = 20000.0f;
inline constexpr float activityPerOctave = 8.0f; // an eighth of an octave counts as full activity
inline constexpr float audibleLevel = 0.000001f; // quieter samples measure no activity
inline constexpr float activityBypassLimit = 0.99f;

// Whether a value may enter a line, a state or the output: NaN and infinity become 0. Written
// as a magnitude test so that it vectorises.
TOLVE_ALWAYS_INLINE bool isFiniteMagnitude (float v) noexcept
{
    return std::abs (v) <= std::numeric_limits<float>::max();
}
TOLVE_ALWAYS_INLINE float keepFinite (float v) noexcept { return isFiniteMagnitude (v) ? v : 0.0f; }

inline bool finite (float v) noexcept { return std::isfinite (v); }

//==============================================================================
// Ramp targets.

// The equal-power dry and wet gains of a mix.
inline float dryGainFor (float mix) noexcept { return std::cos (mix * halfPi); }
inline float wetGainFor (float mix) noexcept { return std::sin (mix * halfPi); }
inline float gainFromDb (float db) noexcept { return std::pow (10.0f, db / 20.0f); }
inline float switchValue (bool on) noexcept { return on ? 1.0f : 0.0f; }

//==============================================================================
// Detector and ring oscillator.

TOLVE_ALWAYS_INLINE float duckEnvelopeOf (double envelope) noexcept
{
    return std::min (1.0f, static_cast<float> (3.0 * envelope));
}

TOLVE_ALWAYS_INLINE double ringPhaseStep (float ringHz, double rate) noexcept { return twoPi * ringHz / rate; }

TOLVE_ALWAYS_INLINE void advancePhase (double& phase, double step) noexcept
{
    phase += step;
    if (phase > twoPi)
        phase -= twoPi;
}

// The loop length a locked sample plays, and the growth counter one sample on.
TOLVE_ALWAYS_INLINE float growLoop (float& growth, float loopLength, float longestLoop) noexcept
{
    const auto effective = std::min (growth, loopLength);
    growth = std::min (growth + 1.0f, longestLoop);
    return effective;
}

//==============================================================================
// Lines and ping-pong.

// b's share of a crossfade from a to b.
TOLVE_ALWAYS_INLINE float crossfade (float a, float b, float amount) noexcept { return a + (b - a) * amount; }

// The loop ping-pongs only as much as it did when it was caught: locked, a loop caught without
// ping-pong keeps its sides.
TOLVE_ALWAYS_INLINE float loopPingPong (float pingPong, float lock, float keepWhenLocked) noexcept
{
    return pingPong * (1.0f - lock * keepWhenLocked);
}

// What enters the lines from the input: in ping-pong both sides' sum enters on the left only.
TOLVE_ALWAYS_INLINE void pingPongFeed (float inL, float inR, float pingPong, float& feedL, float& feedR) noexcept
{
    const auto mono = (inL + inR) * sqrtHalf;
    feedL = inL + (mono - inL) * pingPong;
    feedR = inR * (1.0f - pingPong);
}

TOLVE_ALWAYS_INLINE float lineInput (float feed, float feedback, float tap) noexcept { return feed + feedback * tap; }

//==============================================================================
// Lock loop.

// Locked, the loop recirculates everything and takes no new input.
TOLVE_ALWAYS_INLINE float loopFeedbackFor (float feedback, float lock) noexcept
{
    return feedback + lock * (1.0f - feedback);
}
TOLVE_ALWAYS_INLINE float inputKeepFor (float lock) noexcept { return 1.0f - lock; }
TOLVE_ALWAYS_INLINE float loopInput (float feed, float inputKeep, float recirculated) noexcept
{
    return feed * inputKeep + recirculated;
}

TOLVE_ALWAYS_INLINE float saturationDrive (float saturation) noexcept { return 1.0f + 9.0f * saturation; }

// The soft clipper's blend, with tanh (drive × r) worked out by the caller: the stretches batch
// their tanh calls.
TOLVE_ALWAYS_INLINE float saturationBlend (float r, float tanhOfDriven, float drive, float amount) noexcept
{
    return r + (tanhOfDriven / drive - r) * amount;
}
TOLVE_ALWAYS_INLINE float saturate (float r, float drive, float amount) noexcept
{
    return saturationBlend (r, std::tanh (drive * r), drive, amount);
}

TOLVE_ALWAYS_INLINE float ringModulated (float tap, float sine, float depth) noexcept
{
    const auto m = tap * (ringFloor + ringSwing * sqrtTwo * sine);
    return tap + (m - tap) * depth;
}

// The evolving echo on top of the loop's output; with one channel its sides are averaged.
template <int C>
TOLVE_ALWAYS_INLINE void addEcho (float& left, float& right, float echoL, float echoR, float lock) noexcept
{
    if constexpr (C == 2)
    {
        left += echoL * lock;
        right += echoR * lock;
    }
    else
    {
        left += (echoL + echoR) * 0.5f * lock;
    }
}

//==============================================================================
// Wet mix, width and the dry sum.

TOLVE_ALWAYS_INLINE float duckGainFor (float duckEnvelope, float duck, float lock) noexcept
{
    return 1.0f - duckEnvelope * duck * lock;
}
TOLVE_ALWAYS_INLINE float lockTrimFor (float lock) noexcept { return 1.0f - lockTrimDepth * lock; }

// Unlocked (lock 0) this is the loop line's tap alone.
TOLVE_ALWAYS_INLINE float lockedWet (float lockOut, float duckGain, float delayTap, float lock, float lockTrim) noexcept
{
    return (lockOut * duckGain + delayTap * lock) * lockTrim;
}

TOLVE_ALWAYS_INLINE void widen (float& left, float& right, float width) noexcept
{
    const auto mid = (left + right) * 0.5f;
    const auto side = (left - right) * 0.5f * width;
    left = mid + side;
    right = mid - side;
}

TOLVE_ALWAYS_INLINE float drySum (float x, float sourceGain, float dry, float wet, float wetGain) noexcept
{
    return x * sourceGain * dry + wet * wetGain;
}

TOLVE_ALWAYS_INLINE float bypassBlend (float out, float x, float bypass) noexcept
{
    return bypass == 1.0f ? x : out + (x - out) * bypass;
}

//==============================================================================
// Filter envelope.

// The cutoff the envelope pushes to, remembered while neither the shift nor the base moves.
struct EnvelopeShift
{
    float from = -1.0f, octaves = 0.0f, cutoff = 0.0f;

    TOLVE_ALWAYS_INLINE float cutoffFor (float base, float duckEnvelope, float filterEnv, float ceiling) noexcept
    {
        if (duckEnvelope == 0.0f || filterEnv == 0.0f)
            return base;
        const auto shift = filterEnv * duckEnvelope;
        if (shift != octaves || base != from)
        {
            octaves = shift;
            from = base;
            cutoff = std::max (lowestCutoff, std::min (base * std::exp2 (shift), ceiling));
        }
        return cutoff;
    }
};

// How far the envelope moved the filter, for the display: raises `activityMax` for an audible
// sample. log2 only runs when the maximum could still grow.
TOLVE_ALWAYS_INLINE void raiseActivity (float& activityMax, float ceiling, float y, float cutoff, float base) noexcept
{
    if (activityMax < ceiling && std::abs (y) > audibleLevel && cutoff != base)
    {
        const auto e = std::log2 (cutoff / base);
        activityMax = std::max (activityMax, ceiling * std::min (1.0f, activityPerOctave * std::abs (e)));
    }
}

//==============================================================================
// Line reads and the output filter.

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
          nyquistLimit (filter::highestCutoff (sampleRate)),
          envelopeCeiling (std::min (nyquistLimit, highestEnvelopeCutoff)),
          longestLoop (static_cast<float> (bufferLength - 2))
    {
    }

    float baseCutoff (float filterHz) const noexcept { return std::min (nyquistLimit, filterHz); }
};
} // namespace tolve::engine

#pragma once

// Every ramped control of the engine, described once: its length, the value of a sample it
// feeds, and the target a block's settings give it. The per-sample path steps the ramps through
// this table, the settled paths read their targets through it and prepare snaps them with it, so
// a new ramp is one row here (and one field of Controls) and no path can miss it.

#include "processor/EngineKernels.h"
#include "processor/EngineSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <iterator>
#include <utility>

namespace tolve::engine
{
// A linear ramp that can tell how many steps it has left, so a block can run its settled part
// without stepping every ramp.
struct Ramp : juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>
{
    int stepsLeft() const noexcept { return countdown; }
};

// The value of every ramp at one sample.
struct Controls
{
    float duck, srcGain, outGain, delay, loopLength, feedback, dry, wet, lock, sat, ringHz, ringOn, bypass;
    float filterHz, filterEnv, filterRes, hp, lp, notch, pingPong, width;
};

// What the targets of one block come from: the settings, and the delay and loop length in
// samples that the engine worked out for them (they depend on its lines and lock state).
struct RampTargets
{
    const Settings& p;
    float delaySamples, loopSamples;
};

enum RampId
{
    duckAmount,
    sourceGain,
    outputGain,
    smoothedDelay,
    smoothedLoopLength,
    smoothedFeedback,
    dryGain,
    wetGain,
    lockAmount,
    smoothedLockSat,
    smoothedRingHz,
    ringOn,
    bypassAmount,
    smoothedFilterHz,
    smoothedFilterEnv,
    smoothedFilterRes,
    hpWeight,
    lpWeight,
    notchWeight,
    pingPongAmount,
    smoothedWidth,
    numRamps
};

struct RampRow
{
    RampId id;
    double seconds;
    float Controls::*value;
    float (*target) (const RampTargets&) noexcept;
};

// clang-format off
inline constexpr RampRow rampTable[] = {
    { duckAmount,         0.03, &Controls::duck,       [] (const RampTargets& t) noexcept { return t.p.scDuck; } },
    { sourceGain,         0.02, &Controls::srcGain,    [] (const RampTargets& t) noexcept { return switchValue (! t.p.srcMute); } },
    { outputGain,         0.03, &Controls::outGain,    [] (const RampTargets& t) noexcept { return gainFromDb (t.p.outGain); } },
    { smoothedDelay,      0.15, &Controls::delay,      [] (const RampTargets& t) noexcept { return t.delaySamples; } },
    { smoothedLoopLength, 0.15, &Controls::loopLength, [] (const RampTargets& t) noexcept { return t.loopSamples; } },
    { smoothedFeedback,   0.03, &Controls::feedback,   [] (const RampTargets& t) noexcept { return t.p.feedback; } },
    { dryGain,            0.03, &Controls::dry,        [] (const RampTargets& t) noexcept { return dryGainFor (t.p.mix); } },
    { wetGain,            0.03, &Controls::wet,        [] (const RampTargets& t) noexcept { return wetGainFor (t.p.mix); } },
    { lockAmount,         0.04, &Controls::lock,       [] (const RampTargets& t) noexcept { return switchValue (t.p.lock); } },
    { smoothedLockSat,    0.03, &Controls::sat,        [] (const RampTargets& t) noexcept { return t.p.lockSat; } },
    { smoothedRingHz,     0.05, &Controls::ringHz,     [] (const RampTargets& t) noexcept { return t.p.lockRing; } },
    { ringOn,             0.03, &Controls::ringOn,     [] (const RampTargets& t) noexcept { return switchValue (t.p.lockRing > 0.5f); } },
    { bypassAmount,       0.05, &Controls::bypass,     [] (const RampTargets& t) noexcept { return switchValue (t.p.bypass); } },
    { smoothedFilterHz,   0.05, &Controls::filterHz,   [] (const RampTargets& t) noexcept { return t.p.filterHz; } },
    { smoothedFilterEnv,  0.03, &Controls::filterEnv,  [] (const RampTargets& t) noexcept { return t.p.filterEnv; } },
    { smoothedFilterRes,  0.05, &Controls::filterRes,  [] (const RampTargets& t) noexcept { return t.p.filterRes; } },
    { hpWeight,           0.05, &Controls::hp,         [] (const RampTargets& t) noexcept { return switchValue (t.p.filterType == 0); } },
    { lpWeight,           0.05, &Controls::lp,         [] (const RampTargets& t) noexcept { return switchValue (t.p.filterType == 1); } },
    { notchWeight,        0.05, &Controls::notch,      [] (const RampTargets& t) noexcept { return switchValue (t.p.filterType == 2); } },
    { pingPongAmount,     0.02, &Controls::pingPong,   [] (const RampTargets& t) noexcept { return switchValue (t.p.pingPong); } },
    { smoothedWidth,      0.03, &Controls::width,      [] (const RampTargets& t) noexcept { return t.p.width; } },
};
// clang-format on

// A row for every ramp, in the order of RampId, and a ramp for every field of Controls, each
// field fed by one row only.
constexpr bool rampTableIsWhole() noexcept
{
    if (std::size (rampTable) != numRamps || sizeof (Controls) != numRamps * sizeof (float))
        return false;
    for (int i = 0; i < numRamps; ++i)
    {
        if (rampTable[i].id != i)
            return false;
        for (int j = 0; j < i; ++j)
            if (rampTable[j].value == rampTable[i].value)
                return false;
    }
    return true;
}
static_assert (rampTableIsWhole());

using Ramps = std::array<Ramp, numRamps>;

// The ramps stepped on to the next sample, written out row by row at compile time: this runs
// for every sample while anything ramps.
template <std::size_t... row>
TOLVE_ALWAYS_INLINE Controls nextControls (Ramps& ramps, std::index_sequence<row...>) noexcept
{
    Controls k;
    ((k.*rampTable[row].value = ramps[row].getNextValue()), ...);
    return k;
}
TOLVE_ALWAYS_INLINE Controls nextControls (Ramps& ramps) noexcept
{
    return nextControls (ramps, std::make_index_sequence<numRamps> {});
}

// Once no ramp moves, every sample sees the targets.
inline Controls settledControls (const Ramps& ramps) noexcept
{
    Controls k;
    for (const auto& row : rampTable)
        k.*row.value = ramps[row.id].getTargetValue();
    return k;
}

inline int longestRampLeft (const Ramps& ramps) noexcept
{
    int longest = 0;
    for (const auto& r : ramps)
        longest = std::max (longest, r.stepsLeft());
    return longest;
}

// New targets for every ramp; a target equal to the present one leaves its ramp alone.
inline void setTargets (Ramps& ramps, const RampTargets& targets) noexcept
{
    for (const auto& row : rampTable)
        ramps[row.id].setTargetValue (row.target (targets));
}

// Every ramp given its length at the rate and set to its target at once.
inline void snapToTargets (Ramps& ramps, double sampleRate, const RampTargets& targets) noexcept
{
    for (const auto& row : rampTable)
    {
        ramps[row.id].reset (sampleRate, row.seconds);
        ramps[row.id].setCurrentAndTargetValue (row.target (targets));
    }
}
} // namespace tolve::engine

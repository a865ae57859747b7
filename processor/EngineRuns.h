#pragma once

// What the engine's three run paths (SampleRuns.cpp, SettledRuns.cpp, PlainRuns.cpp) carry
// through a block: its setup and the running state held in locals. Internal to the engine.

#include "processor/DelayEngine.h"
#include "processor/StretchKernels.h"

namespace tolve::engine
{
struct DelayEngine::BlockSetup
{
    DetectorSource detector;
    double coefficients[2] {}; // release, attack

    // The envelope follower after sample n of the detector source.
    double follow (double env, int n) const noexcept
    {
        if (detector.left == nullptr)
            return env * coefficients[0]; // silence: d = 0, which is never above the state
        auto l = detector.left[n];
        auto r = detector.right[n];
        if (detector.sanitise)
        {
            if (! finite (l))
                l = 0.0f;
            if (! finite (r))
                r = 0.0f;
        }
        const auto d = static_cast<double> (0.5f * (std::abs (l) + std::abs (r)));
        return d + (env - d) * coefficients[d > env ? 1 : 0]; // a lookup: on noise a branch often misses
    }

    bool locked = false, jitter = false, echoActive = false;
    float pingPongLoopKeep = 1.0f; // 0 when the loop was caught in ping-pong
    float lastCutoff = 20.0f;      // in: the raw cutoff; out: the cutoff of the last sample
    float activityMax = 0.0f;
};

// Engine state in locals for a run of samples, so that stores into the lines and the output
// cannot force it back to memory on every sample.
struct DelayEngine::RunState
{
    double env, phase;
    int write;
    float growth;
    float ic1[2], ic2[2];

    explicit RunState (const DelayEngine& e) noexcept
        : env (e.envelope), phase (e.ringPhase), write (e.writePosition),
          growth (e.lockGrowth), ic1 { e.filterIc1[0], e.filterIc1[1] }, ic2 { e.filterIc2[0], e.filterIc2[1] }
    {
    }

    void storeInto (DelayEngine& e) const noexcept
    {
        e.envelope = env;
        e.ringPhase = phase;
        e.writePosition = write;
        e.lockGrowth = growth;
        std::copy (ic1, ic1 + 2, e.filterIc1);
        std::copy (ic2, ic2 + 2, e.filterIc2);
    }
};
} // namespace tolve::engine

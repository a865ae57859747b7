// The engine's chain one sample at a time: read this first. The settled and plain stretches
// (SettledRuns.cpp, PlainRuns.cpp) do the same arithmetic stage by stage over many samples and
// hand back to processRun whatever they cannot split.
#include "processor/EngineRuns.h"

namespace tolve::engine
{
namespace
{
// One sample's values across the (at most two) channels.
struct Frame
{
    float x[2];                        // the input after trim
    float loopTap[2], delayTap[2];     // the raw reads of the two lines
    float loopTapPP[2], delayTapPP[2]; // after ping-pong swapping
    float feed[2];                     // what enters the lines
    float lockOut[2];                  // the loop's audible output
    float wet[2];
};

// Ping-pong: the taps swap sides by the ping-pong amount (the loop by its own) and the input's
// sum enters on the left; every input sample is scaled by the source gain.
template <int C> TOLVE_ALWAYS_INLINE void routePingPong (Frame& f, const Controls& k, float loopPingPong) noexcept
{
    if constexpr (C == 2)
    {
        f.delayTapPP[0] = crossfade (f.delayTap[0], f.delayTap[1], k.pingPong);
        f.delayTapPP[1] = crossfade (f.delayTap[1], f.delayTap[0], k.pingPong);
        f.loopTapPP[0] = crossfade (f.loopTap[0], f.loopTap[1], loopPingPong);
        f.loopTapPP[1] = crossfade (f.loopTap[1], f.loopTap[0], loopPingPong);
        pingPongFeed (f.x[0] * k.srcGain, f.x[1] * k.srcGain, k.pingPong, f.feed[0], f.feed[1]);
    }
    else
    {
        f.delayTapPP[0] = f.delayTap[0];
        f.loopTapPP[0] = f.loopTap[0];
        f.feed[0] = f.x[0] * k.srcGain;
    }
}

// Both lines' writes, and the loop's output through the ring modulator. Plain (unlocked), the
// loop line takes the same feedback as the delay line, all input enters and nothing saturates.
template <int C, bool plain>
TOLVE_ALWAYS_INLINE void writeLines (Frame& f, const Controls& k, float* const* loopLines, float* const* delayLines,
                                     int write, float ringSine, float ringDepth) noexcept
{
    const auto loopFeedback = loopFeedbackFor (k.feedback, k.lock);
    const auto satAmount = k.sat * k.lock;
    const auto drive = saturationDrive (k.sat);
    const auto inputKeep = inputKeepFor (k.lock);
    for (int c = 0; c < C; ++c)
    {
        delayLines[c][write] = keepFinite (lineInput (f.feed[c], k.feedback, f.delayTapPP[c]));
        f.lockOut[c] = f.loopTap[c];
        if constexpr (plain)
        {
            loopLines[c][write] = keepFinite (lineInput (f.feed[c], k.feedback, f.loopTapPP[c]));
            continue;
        }
        auto r = f.loopTapPP[c] * loopFeedback;
        if (satAmount > 0.0f)
            r = saturate (r, drive, satAmount);
        loopLines[c][write] = keepFinite (loopInput (f.feed[c], inputKeep, r));
        if (ringDepth != 0.0f)
            f.lockOut[c] = ringModulated (f.loopTap[c], ringSine, ringDepth);
    }
}

// The wet signal and its width. Unlocked, it is the loop line's tap: the lock terms add or scale
// by an exact 0 or 1 (at most the sign of a zero result differs, which nothing downstream sees).
template <int C, bool plain> TOLVE_ALWAYS_INLINE void mixWet (Frame& f, const Controls& k, float duckEnvelope) noexcept
{
    const auto duckGain = duckGainFor (duckEnvelope, k.duck, k.lock);
    const auto lockTrim = lockTrimFor (k.lock);
    for (int c = 0; c < C; ++c)
        f.wet[c] = plain ? f.lockOut[c] : lockedWet (f.lockOut[c], duckGain, f.delayTap[c], k.lock, lockTrim);
    if constexpr (C == 2)
        widen (f.wet[0], f.wet[1], k.width);
}
} // namespace

// The samples while any ramp still moves, then the settled rest of the block, where the same
// formulas run with the ramp values held in registers.
template <int numChannels>
void DelayEngine::processSamples (float* const* io, int numSamples, BlockSetup& block) noexcept
{
    const int ramping = std::min (numSamples, longestRampLeft (ramps));
    if (ramping > 0)
        processRun<numChannels, Run::ramping> (io, 0, ramping, block);
    if (ramping == numSamples)
        return;

    const auto k = settledControls (ramps);
    const bool plain = k.lock == 0.0f && ! block.locked && ! block.echoActive && evolvingEcho.isIdle()
                       && k.filterEnv == 0.0f && k.bypass == 0.0f && k.loopLength == k.delay;
    if (plain)
        processPlain<numChannels> (io, ramping, numSamples, block);
    else
        processSettled<numChannels> (io, ramping, numSamples, block);
}

template <int numChannels, DelayEngine::Run run>
void DelayEngine::processRun (float* const* io, int from, int to, BlockSetup& block) noexcept
{
    constexpr int C = numChannels;
    constexpr bool plain = run == Run::plain;

    RunState st (*this);
    float activityMax = block.activityMax;
    float cutoff = block.lastCutoff;

    const RunLimits limits (bufferLength, currentSampleRate);
    float* const loopLines[2] = { loopBuffer.getWritePointer (0), loopBuffer.getWritePointer (1) };
    float* const delayLines[2] = { delayBuffer.getWritePointer (0), delayBuffer.getWritePointer (1) };

    FilterCoefficients coeffs;
    EnvelopeShift shift;

    Controls k {};
    if constexpr (run != Run::ramping)
        k = settledControls (ramps);
    if constexpr (plain)
        coeffs.update (limits.baseCutoff (k.filterHz), k.filterRes, limits.sampleRate);

    for (int n = from; n < to; ++n)
    {
        st.env = block.follow (st.env, n);
        const auto duckEnvelope = duckEnvelopeOf (st.env);

        if constexpr (run == Run::ramping)
            k = nextControls (ramps);
        auto loopLength = k.loopLength;
        if (! plain && block.locked)
            loopLength = growLoop (st.growth, k.loopLength, limits.longestLoop);

        // Ring oscillator: always running; its sine is only needed while it is heard.
        const auto ringDepth = plain ? 0.0f : k.ringOn * k.lock;
        float ringSine = 0.0f;
        if (! plain && ringDepth != 0.0f)
            ringSine = static_cast<float> (std::sin (st.phase));
        advancePhase (st.phase, ringPhaseStep (k.ringHz, limits.rate));

        // Output filter cutoff and coefficients.
        const auto base = limits.baseCutoff (k.filterHz);
        cutoff = plain ? base : shift.cutoffFor (base, duckEnvelope, k.filterEnv, limits.envelopeCeiling);
        if constexpr (! plain)
            coeffs.update (cutoff, k.filterRes, limits.sampleRate);

        // Taps, read before either line is written.
        Frame f;
        const Tap delayAt (st.write, limits.length, k.delay);
        const Tap loopAt = plain || loopLength == k.delay ? delayAt : Tap (st.write, limits.length, loopLength);
        for (int c = 0; c < C; ++c)
        {
            f.loopTap[c] = loopAt.read (loopLines[c]);
            f.delayTap[c] = delayAt.read (delayLines[c]);
            f.x[c] = io[c][n];
        }

        routePingPong<C> (f, k, plain ? k.pingPong : loopPingPong (k.pingPong, k.lock, block.pingPongLoopKeep));
        writeLines<C, plain> (f, k, loopLines, delayLines, st.write, ringSine, ringDepth);

        // Evolving echo on top of the loop; an idle echo returns silence without changing.
        if (! plain && (block.echoActive || ! evolvingEcho.isIdle()))
        {
            const auto echo = evolvingEcho.process (f.lockOut[0], f.lockOut[C - 1], loopLength, block.echoActive,
                                                    block.jitter);
            addEcho<C> (f.lockOut[0], f.lockOut[C - 1], echo.first, echo.second, k.lock);
        }

        mixWet<C, plain> (f, k, duckEnvelope);

        // The dry sum, the output filter and the bypass.
        const auto activityCeiling = 1.0f - k.bypass; // no sample's activity can exceed it
        for (int c = 0; c < C; ++c)
        {
            const auto y = drySum (f.x[c], k.srcGain, k.dry, f.wet[c], k.wet);
            if (! plain && k.bypass < activityBypassLimit)
                raiseActivity (activityMax, activityCeiling, y, cutoff, base);
            const auto out = coeffs.process (y, st.ic1[c], st.ic2[c], k.hp, k.lp, k.notch, k.outGain);
            io[c][n] = keepFinite (plain ? out : bypassBlend (out, f.x[c], k.bypass));
        }

        if (++st.write == limits.length)
            st.write = 0;
    }

    st.storeInto (*this);
    block.activityMax = activityMax;
    block.lastCutoff = cutoff;
}

template void DelayEngine::processSamples<1> (float* const*, int, BlockSetup&) noexcept;
template void DelayEngine::processSamples<2> (float* const*, int, BlockSetup&) noexcept;
// The stretch paths hand what they cannot split to these.
template void DelayEngine::processRun<1, DelayEngine::Run::settled> (float* const*, int, int, BlockSetup&) noexcept;
template void DelayEngine::processRun<2, DelayEngine::Run::settled> (float* const*, int, int, BlockSetup&) noexcept;
template void DelayEngine::processRun<1, DelayEngine::Run::plain> (float* const*, int, int, BlockSetup&) noexcept;
template void DelayEngine::processRun<2, DelayEngine::Run::plain> (float* const*, int, int, BlockSetup&) noexcept;
} // namespace tolve::engine

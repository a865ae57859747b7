// Settled runs that are not plain (locked, echoing, with a moving filter or a bypass fade), in
// stretches: the per-sample chain of SampleRuns.cpp taken apart into its stages, each a tight
// loop over the stretch, with the same formulas in the same order for every sample. The
// maths-library calls (sin, tanh, exp2, tan, log2) each sit in a loop of their own.
#include "processor/EngineRuns.h"

namespace tolve::engine
{
namespace
{
// The longest stretch processSettled works in.
constexpr int settledLength = tolve::EvolvingEcho::longestStretch;

// What is constant over a settled run. Kept apart from the stretch buffers, some of which the
// echo is handed: so the compiler can keep these in registers across every store.
struct SettledConstants
{
    Controls k;
    RunLimits limits;
    float ringDepth, drive, base, loopPP, loopFeedback, satAmount, inputKeep, lockTrim, activityCeiling;
    double ringStep;

    SettledConstants (const Controls& controls, const RunLimits& runLimits, float pingPongLoopKeep) noexcept
        : k (controls), limits (runLimits), ringDepth (k.ringOn * k.lock), drive (saturationDrive (k.sat)),
          base (limits.baseCutoff (k.filterHz)), loopPP (loopPingPong (k.pingPong, k.lock, pingPongLoopKeep)),
          loopFeedback (loopFeedbackFor (k.feedback, k.lock)), satAmount (k.sat * k.lock),
          inputKeep (inputKeepFor (k.lock)), lockTrim (lockTrimFor (k.lock)), activityCeiling (1.0f - k.bypass),
          ringStep (ringPhaseStep (k.ringHz, limits.rate))
    {
    }
};

// Each stage's values over a stretch, channels interleaved where the filter reads them.
struct SettledStretch
{
    StretchTaps<settledLength> delayAt, loopAt;
    float duckEnvelope[settledLength], cutoff[settledLength];
    float ringSine[settledLength];
    FilterCoefficients filterAt[settledLength];
    float loopTap[2][settledLength], delayTap[2][settledLength], feed[2][settledLength], saturated[2][settledLength];
    alignas (16) float mixed[2 * settledLength]; // y, dry plus wet before the filter
    alignas (16) float band[2 * settledLength];  // the filter's band and low outputs
    alignas (16) float low[2 * settledLength];
    alignas (16) float filtered[2 * settledLength];
};

// What the echo reads and adds to: the loop's output and each sample's loop length.
struct EchoBuffers
{
    float loopLength[settledLength];
    float lockOut[2][settledLength], echoOut[2][settledLength];
};

// The detector, and the loop length each sample plays while the loop grows.
template <typename Block, typename State>
TOLVE_ALWAYS_INLINE void followDetector (const SettledConstants& s, SettledStretch& b, float* loopLength,
                                         const Block& block, State& st, int n0, int count) noexcept
{
    for (int j = 0; j < count; ++j)
    {
        st.env = block.follow (st.env, n0 + j);
        b.duckEnvelope[j] = duckEnvelopeOf (st.env);
        loopLength[j] = block.locked ? growLoop (st.growth, s.k.loopLength, s.limits.longestLoop) : s.k.loopLength;
    }
}

// The ring oscillator runs on; its sine is only needed while it is heard.
TOLVE_ALWAYS_INLINE void ringSines (const SettledConstants& s, SettledStretch& b, double& phase, int count) noexcept
{
    for (int j = 0; j < count; ++j)
    {
        if (s.ringDepth != 0.0f)
            b.ringSine[j] = static_cast<float> (std::sin (phase));
        advancePhase (phase, s.ringStep);
    }
}

TOLVE_ALWAYS_INLINE void filterCutoffs (const SettledConstants& s, SettledStretch& b, FilterCoefficients& coeffs,
                                        EnvelopeShift& shift, int count) noexcept
{
    for (int j = 0; j < count; ++j)
    {
        b.cutoff[j] = shift.cutoffFor (s.base, b.duckEnvelope[j], s.k.filterEnv, s.limits.envelopeCeiling);
        coeffs.update (b.cutoff[j], s.k.filterRes, s.limits.sampleRate);
        b.filterAt[j] = coeffs;
    }
}

// All read before the stretch writes either line.
template <int C>
TOLVE_ALWAYS_INLINE void readTaps (const SettledConstants& s, SettledStretch& b, const float* loopLength,
                                   float* const* loopLines, float* const* delayLines, int write, int count) noexcept
{
    const auto delay = s.k.delay;
    b.delayAt.locate (write, s.limits.length, count, [delay] (int) { return delay; });
    b.loopAt.locate (write, s.limits.length, count, [loopLength] (int j) { return loopLength[j]; });
    for (int c = 0; c < C; ++c)
    {
        b.delayAt.read (delayLines[c], b.delayTap[c], count, s.limits.length);
        b.loopAt.read (loopLines[c], b.loopTap[c], count, s.limits.length);
    }
}

// Ping-pong routing, the delay line's writes and the loop's feedback before saturation.
template <int C>
TOLVE_ALWAYS_INLINE void routeAndWriteDelayLine (const SettledConstants& s, SettledStretch& b, float* const* io,
                                                 float* const* delayLines, int n0, int count, int write) noexcept
{
    const auto& k = s.k;
    for (int j = 0; j < count; ++j)
    {
        float delayTapPP[2], loopTapPP[2];
        if constexpr (C == 2)
        {
            delayTapPP[0] = crossfade (b.delayTap[0][j], b.delayTap[1][j], k.pingPong);
            delayTapPP[1] = crossfade (b.delayTap[1][j], b.delayTap[0][j], k.pingPong);
            loopTapPP[0] = crossfade (b.loopTap[0][j], b.loopTap[1][j], s.loopPP);
            loopTapPP[1] = crossfade (b.loopTap[1][j], b.loopTap[0][j], s.loopPP);
            pingPongFeed (io[0][n0 + j] * k.srcGain, io[1][n0 + j] * k.srcGain, k.pingPong, b.feed[0][j], b.feed[1][j]);
        }
        else
        {
            delayTapPP[0] = b.delayTap[0][j];
            loopTapPP[0] = b.loopTap[0][j];
            b.feed[0][j] = io[0][n0 + j] * k.srcGain;
        }
        for (int c = 0; c < C; ++c)
        {
            delayLines[c][write + j] = keepFinite (lineInput (b.feed[c][j], k.feedback, delayTapPP[c]));
            b.saturated[c][j] = loopTapPP[c] * s.loopFeedback;
        }
    }
}

// The tanh calls of a stretch in a loop of their own, then the loop line's writes.
template <int C>
TOLVE_ALWAYS_INLINE void saturateAndWriteLoopLine (const SettledConstants& s, SettledStretch& b,
                                                   float* const* loopLines, int count, int write) noexcept
{
    for (int c = 0; c < C; ++c)
    {
        float* __restrict r = b.saturated[c];
        if (s.satAmount > 0.0f)
        {
            float t[settledLength];
            for (int j = 0; j < count; ++j)
                t[j] = std::tanh (s.drive * r[j]);
            for (int j = 0; j < count; ++j)
                r[j] = saturationBlend (r[j], t[j], s.drive, s.satAmount);
        }
        for (int j = 0; j < count; ++j)
            loopLines[c][write + j] = keepFinite (loopInput (b.feed[c][j], s.inputKeep, r[j]));
    }
}

// The loop's audible output through the ring modulator.
template <int C>
TOLVE_ALWAYS_INLINE void ringOutput (const SettledConstants& s, const SettledStretch& b, EchoBuffers& e, int count) noexcept
{
    for (int c = 0; c < C; ++c)
        for (int j = 0; j < count; ++j)
            e.lockOut[c][j] = s.ringDepth != 0.0f ? ringModulated (b.loopTap[c][j], b.ringSine[j], s.ringDepth)
                                                  : b.loopTap[c][j];
}

// The evolving echo on top of the loop's output: a whole stretch at once where it can.
template <int C, typename Block>
TOLVE_ALWAYS_INLINE void addEvolvingEcho (const SettledConstants& s, EchoBuffers& e, tolve::EvolvingEcho& echo,
                                          float shortestLoop, int count, const Block& block) noexcept
{
    if (echo.canRunStretch (shortestLoop, count, block.echoActive, block.jitter))
    {
        echo.processStretch (e.lockOut[0], e.lockOut[C - 1], e.loopLength, count, block.jitter, e.echoOut[0],
                             e.echoOut[1]);
        for (int j = 0; j < count; ++j)
            addEcho<C> (e.lockOut[0][j], e.lockOut[C - 1][j], e.echoOut[0][j], e.echoOut[1][j], s.k.lock);
        return;
    }
    for (int j = 0; j < count; ++j)
    {
        if (block.echoActive || ! echo.isIdle())
        {
            const auto out = echo.process (e.lockOut[0][j], e.lockOut[C - 1][j], e.loopLength[j], block.echoActive,
                                           block.jitter);
            addEcho<C> (e.lockOut[0][j], e.lockOut[C - 1][j], out.first, out.second, s.k.lock);
        }
    }
}

// Wet, width and the dry sum, channels interleaved.
template <int C>
TOLVE_ALWAYS_INLINE void mix (const SettledConstants& s, SettledStretch& b, const EchoBuffers& e, float* const* io,
                              int n0, int count) noexcept
{
    const auto& k = s.k;
    for (int j = 0; j < count; ++j)
    {
        const auto duckGain = duckGainFor (b.duckEnvelope[j], k.duck, k.lock);
        float wet[2];
        for (int c = 0; c < C; ++c)
            wet[c] = lockedWet (e.lockOut[c][j], duckGain, b.delayTap[c][j], k.lock, s.lockTrim);
        if constexpr (C == 2)
            widen (wet[0], wet[1], k.width);
        for (int c = 0; c < C; ++c)
            b.mixed[j * C + c] = drySum (io[c][n0 + j], k.srcGain, k.dry, wet[c], k.wet);
    }
}

template <int C>
TOLVE_ALWAYS_INLINE void measureActivity (const SettledConstants& s, const SettledStretch& b, int count,
                                          float& activityMax) noexcept
{
    if (s.k.bypass < activityBypassLimit)
        for (int j = 0; j < count; ++j)
            for (int c = 0; c < C; ++c)
                raiseActivity (activityMax, s.activityCeiling, b.mixed[j * C + c], b.cutoff[j], s.base);
}

// The output filter, first without its non-finite checks: a stretch with a non-finite output or
// final state is run again with them. Then the bypass.
template <int C, typename State>
TOLVE_ALWAYS_INLINE void filterAndBypass (const SettledConstants& s, SettledStretch& b, float* const* io, int n0,
                                          int count, State& st) noexcept
{
    const auto& k = s.k;
    const float startIc1[2] = { st.ic1[0], st.ic1[1] };
    const float startIc2[2] = { st.ic2[0], st.ic2[1] };
    filterStretch<C> (b.mixed, b.band, b.low, count, b.filterAt, st.ic1, st.ic2);

    int damaged = 0;
    for (int j = 0; j < count; ++j)
    {
        for (int c = 0; c < C; ++c)
        {
            const int i = j * C + c;
            const auto outputs = filter::outputs (b.mixed[i], b.band[i], b.low[i], b.filterAt[j].k);
            const auto out = filter::mix (outputs, k.hp, k.lp, k.notch) * k.outGain;
            damaged |= finite (out) ? 0 : 1;
            b.filtered[i] = keepFinite (bypassBlend (out, io[c][n0 + j], k.bypass));
        }
    }
    if (rewindIfDamaged<C> (damaged != 0, st.ic1, st.ic2, startIc1, startIc2))
    {
        for (int j = 0; j < count; ++j)
        {
            for (int c = 0; c < C; ++c)
            {
                const auto out = b.filterAt[j].process (b.mixed[j * C + c], st.ic1[c], st.ic2[c], k.hp, k.lp, k.notch,
                                                        k.outGain);
                b.filtered[j * C + c] = keepFinite (bypassBlend (out, io[c][n0 + j], k.bypass));
            }
        }
    }
    for (int c = 0; c < C; ++c)
        for (int j = 0; j < count; ++j)
            io[c][n0 + j] = b.filtered[j * C + c];
}
} // namespace

// A settled run in stretches short enough that neither line is read where the same stretch
// writes (the delay and the loop are longer than the stretch); stretches that cannot be split
// this way go through processRun itself.
template <int numChannels>
void DelayEngine::processSettled (float* const* io, int from, int to, BlockSetup& block) noexcept
{
    constexpr int C = numChannels;
    const SettledConstants s (settledControls (ramps), RunLimits (bufferLength, currentSampleRate),
                              block.pingPongLoopKeep);
    float* const loopLines[2] = { loopBuffer.getWritePointer (0), loopBuffer.getWritePointer (1) };
    float* const delayLines[2] = { delayBuffer.getWritePointer (0), delayBuffer.getWritePointer (1) };
    FilterCoefficients coeffs;
    EnvelopeShift shift;
    SettledStretch b;
    EchoBuffers e;

    for (int n0 = from; n0 < to;)
    {
        int count = std::min ({ settledLength, to - n0, bufferLength - writePosition });
        const auto shortestLoop = block.locked ? std::min (lockGrowth, s.k.loopLength) : s.k.loopLength; // it only grows
        const int unwritten = static_cast<int> (std::min (shortestLoop, s.k.delay)) - 2;
        if (unwritten < shortestStretch)
        {
            processRun<C, Run::settled> (io, n0, n0 + count, block);
            n0 += count;
            continue;
        }
        count = std::min (count, unwritten);

        RunState st (*this);
        followDetector (s, b, e.loopLength, block, st, n0, count);
        ringSines (s, b, st.phase, count);
        filterCutoffs (s, b, coeffs, shift, count);
        readTaps<C> (s, b, e.loopLength, loopLines, delayLines, st.write, count);
        routeAndWriteDelayLine<C> (s, b, io, delayLines, n0, count, st.write);
        saturateAndWriteLoopLine<C> (s, b, loopLines, count, st.write);
        ringOutput<C> (s, b, e, count);
        addEvolvingEcho<C> (s, e, evolvingEcho, shortestLoop, count, block);
        mix<C> (s, b, e, io, n0, count);
        auto activityMax = block.activityMax;
        measureActivity<C> (s, b, count, activityMax);
        block.activityMax = activityMax;
        filterAndBypass<C> (s, b, io, n0, count, st);

        st.write += count;
        if (st.write == bufferLength)
            st.write = 0;
        st.storeInto (*this);
        block.lastCutoff = b.cutoff[count - 1];
        n0 += count;
    }
}

template void DelayEngine::processSettled<1> (float* const*, int, int, BlockSetup&) noexcept;
template void DelayEngine::processSettled<2> (float* const*, int, int, BlockSetup&) noexcept;
} // namespace tolve::engine

// Settled runs that are not plain (locked, echoing, with a moving filter or a bypass fade), in
// stretches: the per-sample chain of SampleRuns.cpp taken apart into its stages, each a tight
// loop over the stretch, with the same formulas in the same order for every sample. The
// recursions that need nothing of the lines (detector, ring phase, the loop's growth) share one
// loop; the sines, tanh, exp2 and tangents of a stretch are worked out together in vector
// registers (VectorMaths.h, which rounds every float as the maths library does). Built for the
// baseline vectors and again for AVX2, like the plain stretches.
#include "processor/EngineRuns.h"
#include "processor/VectorMaths.h"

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
    bool wide; // the vector maths' wide build

    SettledConstants (const Controls& controls, const RunLimits& runLimits, float pingPongLoopKeep, bool wideMaths) noexcept
        : k (controls), limits (runLimits), ringDepth (k.ringOn * k.lock), drive (saturationDrive (k.sat)),
          base (limits.baseCutoff (k.filterHz)), loopPP (loopPingPong (k.pingPong, k.lock, pingPongLoopKeep)),
          loopFeedback (loopFeedbackFor (k.feedback, k.lock)), satAmount (k.sat * k.lock),
          inputKeep (inputKeepFor (k.lock)), lockTrim (lockTrimFor (k.lock)), activityCeiling (1.0f - k.bypass),
          ringStep (ringPhaseStep (k.ringHz, limits.rate)), wide (wideMaths)
    {
    }
};

// Each stage's values over a stretch, channels interleaved where the filter reads them.
struct SettledStretch
{
    StretchTaps<settledLength> delayAt, loopAt;
    alignas (32) double envelope[settledLength], ringPhase[settledLength];
    alignas (32) float duckEnvelope[settledLength], cutoff[settledLength], ringSine[settledLength];
    alignas (32) float shiftGain[settledLength], prewarpAngle[settledLength], prewarpedGain[settledLength];
    alignas (32) float a1[settledLength], a2[settledLength], a3[settledLength]; // the filter's coefficients
    float damping;
    alignas (32) float loopTap[2][settledLength], delayTap[2][settledLength];
    alignas (32) float feed[2][settledLength], saturated[2][settledLength], wet[2][settledLength];
    alignas (32) float mixed[2 * settledLength]; // y, dry plus wet before the filter
    alignas (32) float band[2 * settledLength];  // the filter's band and low outputs
    alignas (32) float low[2 * settledLength];
    alignas (32) float filtered[2 * settledLength];
};

// What the echo reads and adds to: the loop's output and each sample's loop length.
struct EchoBuffers
{
    alignas (32) float loopLength[settledLength];
    alignas (32) float lockOut[2][settledLength], echoOut[2][settledLength];
};

// The recursions that need nothing of the lines, in one loop so that their chains overlap: the
// detector, the ring oscillator's phase and the loop length each sample plays while it grows.
template <typename Block, typename State>
TOLVE_ALWAYS_INLINE void followAndAdvance (const SettledConstants& s, SettledStretch& b, float* loopLength,
                                           const Block& block, State& st, int n0, int count) noexcept
{
    const auto grows = block.locked;
    const auto loop = s.k.loopLength, longestLoop = s.limits.longestLoop;
    auto phase = st.phase;
    auto growth = st.growth;
#if defined(__SSE2__)
    if (block.detector.left != nullptr)
    {
        alignas (16) double level[settledLength];
        block.detectorLevels (n0, count, level);
        const auto attack = _mm_set_sd (block.coefficients[1]);
        const auto release = _mm_set_sd (block.coefficients[0]);
        auto env = _mm_set_sd (st.env);
        for (int j = 0; j < count; ++j)
        {
            env = followStep (env, _mm_load_sd (level + j), attack, release);
            _mm_store_sd (b.envelope + j, env);
            b.ringPhase[j] = phase;
            advancePhase (phase, s.ringStep);
            loopLength[j] = grows ? growLoop (growth, loop, longestLoop) : loop;
        }
        st.env = _mm_cvtsd_f64 (env);
    }
    else
#endif
    {
        for (int j = 0; j < count; ++j)
        {
            b.envelope[j] = st.env = block.follow (st.env, n0 + j);
            b.ringPhase[j] = phase;
            advancePhase (phase, s.ringStep);
            loopLength[j] = grows ? growLoop (growth, loop, longestLoop) : loop;
        }
    }
    st.phase = phase;
    st.growth = growth;
    for (int j = 0; j < count; ++j)
        b.duckEnvelope[j] = duckEnvelopeOf (b.envelope[j]);
}

// The ring oscillator's sine, only while it is heard.
TOLVE_ALWAYS_INLINE void ringSines (const SettledConstants& s, SettledStretch& b, int count) noexcept
{
    if (s.ringDepth != 0.0f)
        vectormaths::sinOf (b.ringPhase, b.ringSine, count, s.wide);
}

// Each sample's cutoff and coefficients. Without the envelope they stay those of the base cutoff.
TOLVE_ALWAYS_INLINE void filterCutoffs (const SettledConstants& s, SettledStretch& b, FilterCoefficients& coeffs,
                                        int count) noexcept
{
    const auto& k = s.k;
    coeffs.update (s.base, k.filterRes, s.limits.sampleRate);
    b.damping = coeffs.k;
    if (k.filterEnv == 0.0f)
    {
        std::fill (b.cutoff, b.cutoff + count, s.base);
        std::fill (b.a1, b.a1 + count, coeffs.a1);
        std::fill (b.a2, b.a2 + count, coeffs.a2);
        std::fill (b.a3, b.a3 + count, coeffs.a3);
        return;
    }

    for (int j = 0; j < count; ++j)
        b.shiftGain[j] = k.filterEnv * b.duckEnvelope[j];
    vectormaths::exp2Of (b.shiftGain, b.shiftGain, count, s.wide);
    for (int j = 0; j < count; ++j)
    {
        b.cutoff[j] = b.duckEnvelope[j] == 0.0f ? s.base
                                                : envelopeCutoff (s.base, b.shiftGain[j], s.limits.envelopeCeiling);
        b.prewarpAngle[j] = filter::prewarpAngle (b.cutoff[j], s.limits.sampleRate);
    }
    vectormaths::tanOf (b.prewarpAngle, b.prewarpedGain, count, s.wide);
    for (int j = 0; j < count; ++j)
        integratorGains (b.prewarpedGain[j], b.damping, b.a1[j], b.a2[j], b.a3[j]);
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

// Ping-pong routing, the delay line's writes and the loop's feedback before saturation: each
// channel in a loop of its own.
template <int C>
TOLVE_ALWAYS_INLINE void routeAndWriteDelayLine (const SettledConstants& s, SettledStretch& b, float* const* io,
                                                 float* const* delayLines, int n0, int count, int write) noexcept
{
    const auto k = s.k;
    const auto loopPP = s.loopPP, loopFeedback = s.loopFeedback;
    if constexpr (C == 2)
    {
        const float* __restrict x0 = io[0] + n0;
        const float* __restrict x1 = io[1] + n0;
        float* __restrict feed0 = b.feed[0];
        float* __restrict feed1 = b.feed[1];
        for (int j = 0; j < count; ++j)
            pingPongFeed (x0[j] * k.srcGain, x1[j] * k.srcGain, k.pingPong, feed0[j], feed1[j]);
    }
    else
    {
        const float* __restrict x0 = io[0] + n0;
        float* __restrict feed0 = b.feed[0];
        for (int j = 0; j < count; ++j)
            feed0[j] = x0[j] * k.srcGain;
    }
    for (int c = 0; c < C; ++c)
    {
        const float* __restrict feed = b.feed[c];
        const float* __restrict delay = b.delayTap[c];
        const float* __restrict otherDelay = b.delayTap[C - 1 - c];
        const float* __restrict loop = b.loopTap[c];
        const float* __restrict otherLoop = b.loopTap[C - 1 - c];
        float* __restrict delayOut = delayLines[c] + write;
        float* __restrict saturated = b.saturated[c];
        if constexpr (C == 2)
        {
            for (int j = 0; j < count; ++j)
            {
                delayOut[j] = keepFinite (
                    lineInput (feed[j], k.feedback, crossfade (delay[j], otherDelay[j], k.pingPong)));
                saturated[j] = crossfade (loop[j], otherLoop[j], loopPP) * loopFeedback;
            }
        }
        else
        {
            for (int j = 0; j < count; ++j)
            {
                delayOut[j] = keepFinite (lineInput (feed[j], k.feedback, delay[j]));
                saturated[j] = loop[j] * loopFeedback;
            }
        }
    }
}

// The tanh of a stretch in a batch, then the loop line's writes.
template <int C>
TOLVE_ALWAYS_INLINE void saturateAndWriteLoopLine (const SettledConstants& s, SettledStretch& b,
                                                   float* const* loopLines, int count, int write) noexcept
{
    const auto drive = s.drive, satAmount = s.satAmount, inputKeep = s.inputKeep;
    for (int c = 0; c < C; ++c)
    {
        float* __restrict r = b.saturated[c];
        if (satAmount > 0.0f)
        {
            alignas (32) float t[settledLength];
            for (int j = 0; j < count; ++j)
                t[j] = drive * r[j];
            vectormaths::tanhOf (t, t, count, s.wide);
            for (int j = 0; j < count; ++j)
                r[j] = saturationBlend (r[j], t[j], drive, satAmount);
        }
        const float* __restrict feed = b.feed[c];
        float* __restrict loopOut = loopLines[c] + write;
        for (int j = 0; j < count; ++j)
            loopOut[j] = keepFinite (loopInput (feed[j], inputKeep, r[j]));
    }
}

// The loop's audible output through the ring modulator.
template <int C>
TOLVE_ALWAYS_INLINE void ringOutput (const SettledConstants& s, const SettledStretch& b, EchoBuffers& e, int count) noexcept
{
    const auto depth = s.ringDepth;
    for (int c = 0; c < C; ++c)
    {
        const float* __restrict tap = b.loopTap[c];
        float* __restrict out = e.lockOut[c];
        if (depth != 0.0f)
        {
            const float* __restrict sine = b.ringSine;
            for (int j = 0; j < count; ++j)
                out[j] = ringModulated (tap[j], sine[j], depth);
        }
        else
        {
            std::copy (tap, tap + count, out);
        }
    }
}

// The evolving echo on top of the loop's output: a whole stretch at once where it can.
template <int C, typename Block>
TOLVE_ALWAYS_INLINE void addEvolvingEcho (const SettledConstants& s, EchoBuffers& e, tolve::EvolvingEcho& echo,
                                          float shortestLoop, int count, const Block& block) noexcept
{
    if (echo.canRunStretch (shortestLoop, count, block.echoActive, block.jitter))
    {
        echo.processStretch (e.lockOut[0], e.lockOut[C - 1], e.loopLength, count, block.jitter, e.echoOut[0],
                             e.echoOut[1], s.wide);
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
    const auto k = s.k;
    const auto lockTrim = s.lockTrim;
    for (int c = 0; c < C; ++c)
    {
        const float* __restrict lockOut = e.lockOut[c];
        const float* __restrict delay = b.delayTap[c];
        const float* __restrict duckEnvelope = b.duckEnvelope;
        float* __restrict wet = b.wet[c];
        for (int j = 0; j < count; ++j)
            wet[j] = lockedWet (lockOut[j], duckGainFor (duckEnvelope[j], k.duck, k.lock), delay[j], k.lock, lockTrim);
    }
    if constexpr (C == 2)
    {
        const float* __restrict x0 = io[0] + n0;
        const float* __restrict x1 = io[1] + n0;
        float* __restrict mixed = b.mixed;
        for (int j = 0; j < count; ++j)
        {
            auto left = b.wet[0][j], right = b.wet[1][j];
            widen (left, right, k.width);
            mixed[2 * j] = drySum (x0[j], k.srcGain, k.dry, left, k.wet);
            mixed[2 * j + 1] = drySum (x1[j], k.srcGain, k.dry, right, k.wet);
        }
    }
    else
    {
        const float* __restrict x0 = io[0] + n0;
        float* __restrict mixed = b.mixed;
        for (int j = 0; j < count; ++j)
            mixed[j] = drySum (x0[j], k.srcGain, k.dry, b.wet[0][j], k.wet);
    }
}

// raiseActivity for every sample, with log2 worked out only where the shift could raise the
// maximum: a cutoff within `within` of the base cannot (the margin covers every rounding).
template <int C>
TOLVE_ALWAYS_INLINE void measureActivity (const SettledConstants& s, const SettledStretch& b, int count,
                                          float& activityMax) noexcept
{
    if (s.k.bypass >= activityBypassLimit)
        return;
    const auto ratioBound = [&s] (float maximum) {
        return std::exp2 (static_cast<double> (maximum) / (activityPerOctave * s.activityCeiling) * (1.0 - 0x1p-20));
    };
    auto within = ratioBound (activityMax);
    for (int j = 0; j < count && activityMax < s.activityCeiling; ++j)
    {
        const auto ratio = static_cast<double> (b.cutoff[j] / s.base);
        if (ratio < within && ratio > 1.0 / within)
            continue;
        const auto before = activityMax;
        for (int c = 0; c < C; ++c)
            raiseActivity (activityMax, s.activityCeiling, b.mixed[j * C + c], b.cutoff[j], s.base);
        if (activityMax != before)
            within = ratioBound (activityMax);
    }
}

// The output filter, first without its non-finite checks: a stretch with a non-finite output or
// final state is run again with them. Then the bypass.
template <int C, typename State>
TOLVE_ALWAYS_INLINE void filterAndBypass (const SettledConstants& s, SettledStretch& b, float* const* io, int n0,
                                          int count, State& st) noexcept
{
    const auto k = s.k;
    const float startIc1[2] = { st.ic1[0], st.ic1[1] };
    const float startIc2[2] = { st.ic2[0], st.ic2[1] };
    filterStretch<C> (b.mixed, b.band, b.low, count, b.a1, b.a2, b.a3, st.ic1, st.ic2);

    int damaged = 0;
    for (int j = 0; j < count; ++j)
    {
        for (int c = 0; c < C; ++c)
        {
            const int i = j * C + c;
            const auto outputs = filter::outputs (b.mixed[i], b.band[i], b.low[i], b.damping);
            const auto out = filter::mix (outputs, k.hp, k.lp, k.notch) * k.outGain;
            damaged |= isFiniteMagnitude (out) ? 0 : 1;
            b.filtered[i] = keepFinite (bypassBlend (out, io[c][n0 + j], k.bypass));
        }
    }
    if (rewindIfDamaged<C> (damaged != 0, st.ic1, st.ic2, startIc1, startIc2))
    {
        FilterCoefficients at;
        at.k = b.damping;
        for (int j = 0; j < count; ++j)
        {
            at.a1 = b.a1[j];
            at.a2 = b.a2[j];
            at.a3 = b.a3[j];
            for (int c = 0; c < C; ++c)
            {
                const auto out = at.process (b.mixed[j * C + c], st.ic1[c], st.ic2[c], k.hp, k.lp, k.notch, k.outGain);
                b.filtered[j * C + c] = keepFinite (bypassBlend (out, io[c][n0 + j], k.bypass));
            }
        }
    }
    for (int c = 0; c < C; ++c)
    {
        float* __restrict out = io[c] + n0;
        for (int j = 0; j < count; ++j)
            out[j] = b.filtered[j * C + c];
    }
}
} // namespace

// A settled run in stretches short enough that neither line is read where the same stretch
// writes (the delay and the loop are longer than the stretch); stretches that cannot be split
// this way go through processRun itself.
template <int numChannels>
void DelayEngine::processSettled (float* const* io, int from, int to, BlockSetup& block) noexcept
{
#if TOLVE_WIDE_VECTORS
    if (wideVectors)
    {
        processSettledWide<numChannels> (io, from, to, block);
        return;
    }
#endif
    processSettledStretches<numChannels> (io, from, to, block);
}

// The same stretches compiled for the wider vectors.
template <int numChannels>
#if TOLVE_WIDE_VECTORS
TOLVE_WIDE_TARGET
#endif
    void
    DelayEngine::processSettledWide (float* const* io, int from, int to, BlockSetup& block) noexcept
{
    processSettledStretches<numChannels> (io, from, to, block);
}

template <int numChannels>
TOLVE_ALWAYS_INLINE void DelayEngine::processSettledStretches (float* const* io, int from, int to,
                                                               BlockSetup& block) noexcept
{
    constexpr int C = numChannels;
    const SettledConstants s (settledControls (ramps), RunLimits (bufferLength, currentSampleRate),
                              block.pingPongLoopKeep, wideVectors);
    float* const loopLines[2] = { loopBuffer.getWritePointer (0), loopBuffer.getWritePointer (1) };
    float* const delayLines[2] = { delayBuffer.getWritePointer (0), delayBuffer.getWritePointer (1) };
    FilterCoefficients coeffs;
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
        followAndAdvance (s, b, e.loopLength, block, st, n0, count);
        ringSines (s, b, count);
        filterCutoffs (s, b, coeffs, count);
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

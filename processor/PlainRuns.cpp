// Plain runs (unlocked, nothing fading, no filter envelope, no bypass fade) in stretches: the
// per-sample chain of SampleRuns.cpp with every lock term dropped, taken apart into stages that
// vectorise, compiled for the baseline vectors and again for 256-bit ones.
#include "processor/EngineRuns.h"

namespace tolve::engine
{
namespace
{
// The longest stretch processPlain works in, for each vector width: the fastest measured.
constexpr int plainStretch = 32;
constexpr int plainStretchWide = 64;

// One plain stretch's values, channels interleaved where the filter reads them.
template <int stretch> struct PlainStretch
{
    StretchTaps<stretch> taps;
    alignas (32) float loopTap[2][stretch];
    alignas (32) float delayTap[2][stretch];
    alignas (32) float feed[2][stretch];
    alignas (32) float mixed[2 * stretch]; // y, dry plus wet before the filter
    alignas (32) float band[2 * stretch];  // the filter's band and low outputs
    alignas (32) float low[2 * stretch];
    alignas (32) float filtered[2 * stretch];
};

// Ping-pong routing and the line writes; unlocked, the loop line takes the same feedback as the
// delay line, and both are read at the delay.
template <int C, int stretch>
TOLVE_ALWAYS_INLINE void routeAndWriteLines (PlainStretch<stretch>& s, const Controls& k, float* const* io, int n0,
                                             int count, float* const* loopLines, float* const* delayLines,
                                             int write) noexcept
{
    const auto pp = k.pingPong;
    if constexpr (C == 2)
    {
        const float* __restrict x0 = io[0] + n0;
        const float* __restrict x1 = io[1] + n0;
        const float* __restrict delay0 = s.delayTap[0];
        const float* __restrict delay1 = s.delayTap[1];
        const float* __restrict loop0 = s.loopTap[0];
        const float* __restrict loop1 = s.loopTap[1];
        float* __restrict delayOut0 = delayLines[0] + write;
        float* __restrict delayOut1 = delayLines[1] + write;
        float* __restrict loopOut0 = loopLines[0] + write;
        float* __restrict loopOut1 = loopLines[1] + write;
        float* __restrict feed0 = s.feed[0];
        float* __restrict feed1 = s.feed[1];
        for (int j = 0; j < count; ++j)
            pingPongFeed (x0[j] * k.srcGain, x1[j] * k.srcGain, pp, feed0[j], feed1[j]);
        for (int j = 0; j < count; ++j)
        {
            delayOut0[j] = keepFinite (lineInput (feed0[j], k.feedback, crossfade (delay0[j], delay1[j], pp)));
            loopOut0[j] = keepFinite (lineInput (feed0[j], k.feedback, crossfade (loop0[j], loop1[j], pp)));
        }
        for (int j = 0; j < count; ++j)
        {
            delayOut1[j] = keepFinite (lineInput (feed1[j], k.feedback, crossfade (delay1[j], delay0[j], pp)));
            loopOut1[j] = keepFinite (lineInput (feed1[j], k.feedback, crossfade (loop1[j], loop0[j], pp)));
        }
    }
    else
    {
        const float* __restrict x0 = io[0] + n0;
        const float* __restrict delay0 = s.delayTap[0];
        const float* __restrict loop0 = s.loopTap[0];
        float* __restrict delayOut0 = delayLines[0] + write;
        float* __restrict loopOut0 = loopLines[0] + write;
        for (int j = 0; j < count; ++j)
        {
            const auto feed0 = x0[j] * k.srcGain;
            delayOut0[j] = keepFinite (lineInput (feed0, k.feedback, delay0[j]));
            loopOut0[j] = keepFinite (lineInput (feed0, k.feedback, loop0[j]));
        }
    }
}

// Unlocked, the wet signal is the loop line's tap: its width, then the dry sum.
template <int C, int stretch>
TOLVE_ALWAYS_INLINE void mixStretch (PlainStretch<stretch>& s, const Controls& k, float* const* io, int n0,
                                     int count) noexcept
{
    if constexpr (C == 2)
    {
        for (int j = 0; j < count; ++j)
        {
            auto left = s.loopTap[0][j], right = s.loopTap[1][j];
            widen (left, right, k.width);
            s.mixed[2 * j] = drySum (io[0][n0 + j], k.srcGain, k.dry, left, k.wet);
            s.mixed[2 * j + 1] = drySum (io[1][n0 + j], k.srcGain, k.dry, right, k.wet);
        }
    }
    else
    {
        for (int j = 0; j < count; ++j)
            s.mixed[j] = drySum (io[0][n0 + j], k.srcGain, k.dry, s.loopTap[0][j], k.wet);
    }
}

// The sample-by-sample recursions of a plain stretch: the detector, the ring phase, and the
// filter states without their non-finite checks, keeping each sample's band and low.
template <int C, int stretch, typename Setup, typename State>
TOLVE_ALWAYS_INLINE void runRecursions (PlainStretch<stretch>& s, int count, int n0, const Setup& block, State& st,
                                        const FilterCoefficients& coeffs, double ringStep) noexcept
{
#if defined(__SSE2__)
    if constexpr (C == 2)
    {
        if (block.detector.left != nullptr)
        {
            // The detector's level per sample first, so that it vectorises.
            alignas (16) double level[stretch];
            const float* __restrict l = block.detector.left + n0;
            const float* __restrict r = block.detector.right + n0;
            if (block.detector.sanitise)
                for (int j = 0; j < count; ++j)
                    level[j] = static_cast<double> (0.5f * (std::abs (keepFinite (l[j])) + std::abs (keepFinite (r[j]))));
            else
                for (int j = 0; j < count; ++j)
                    level[j] = static_cast<double> (0.5f * (std::abs (l[j]) + std::abs (r[j])));

            // Both channels of the filter side by side in one register, lane for lane the scalar
            // arithmetic. The follower works out both candidates and then selects with a mask: its
            // chain does not wait for the comparison, and noise leaves no branch to miss.
            const auto attack = _mm_set_sd (block.coefficients[1]);
            const auto release = _mm_set_sd (block.coefficients[0]);
            const auto a1 = _mm_set1_ps (coeffs.a1);
            const auto a2 = _mm_set1_ps (coeffs.a2);
            const auto a3 = _mm_set1_ps (coeffs.a3);
            auto env = _mm_set_sd (st.env);
            auto phase = st.phase;
            auto ic1 = _mm_setr_ps (st.ic1[0], st.ic1[1], 0.0f, 0.0f);
            auto ic2 = _mm_setr_ps (st.ic2[0], st.ic2[1], 0.0f, 0.0f);
            for (int j = 0; j < count; ++j)
            {
                const auto d = _mm_load_sd (level + j);
                const auto towards = _mm_sub_sd (env, d);
                const auto rising = _mm_add_sd (d, _mm_mul_sd (towards, attack));
                const auto falling = _mm_add_sd (d, _mm_mul_sd (towards, release));
                const auto above = _mm_cmpgt_sd (d, env);
                env = _mm_or_pd (_mm_and_pd (above, rising), _mm_andnot_pd (above, falling));

                advancePhase (phase, ringStep);

                uncheckedFilterStep (s.mixed + 2 * j, ic1, ic2, a1, a2, a3, s.band + 2 * j, s.low + 2 * j);
            }
            st.env = _mm_cvtsd_f64 (env);
            st.phase = phase;
            storeStates (ic1, ic2, st.ic1, st.ic2);
            return;
        }
    }
#endif
    for (int j = 0; j < count; ++j)
    {
        st.env = block.follow (st.env, n0 + j);
        advancePhase (st.phase, ringStep);
        for (int c = 0; c < C; ++c)
            uncheckedFilterStep (s.mixed[j * C + c], st.ic1[c], st.ic2[c], coeffs.a1, coeffs.a2, coeffs.a3,
                                 s.band[j * C + c], s.low[j * C + c]);
    }
}

// The filter's outputs in a vectorised pass. A stretch needed a reset exactly when one of its
// outputs or final states is not finite; it is then run again with the checks.
template <int C, int stretch, typename State>
TOLVE_ALWAYS_INLINE void filterOutputs (PlainStretch<stretch>& s, const Controls& k, const FilterCoefficients& coeffs,
                                        float* const* io, int n0, int count, State& st, const float* startIc1,
                                        const float* startIc2) noexcept
{
    int damaged = 0;
    for (int i = 0; i < count * C; ++i)
    {
        const auto outputs = filter::outputs (s.mixed[i], s.band[i], s.low[i], coeffs.k);
        const auto out = filter::mix (outputs, k.hp, k.lp, k.notch) * k.outGain;
        s.filtered[i] = keepFinite (out);
        damaged |= isFiniteMagnitude (out) ? 0 : 1;
    }
    if (rewindIfDamaged<C> (damaged != 0, st.ic1, st.ic2, startIc1, startIc2))
    {
        for (int j = 0; j < count; ++j)
            for (int c = 0; c < C; ++c)
                io[c][n0 + j] = keepFinite (
                    coeffs.process (s.mixed[j * C + c], st.ic1[c], st.ic2[c], k.hp, k.lp, k.notch, k.outGain));
        return;
    }
    for (int c = 0; c < C; ++c)
    {
        float* __restrict out = io[c] + n0;
        for (int j = 0; j < count; ++j)
            out[j] = s.filtered[j * C + c];
    }
}
} // namespace

// The plain run in stretches short enough that no line is read where the same stretch writes
// (the delay is at least the stretch): the taps of the whole stretch first, then the routing,
// line writes and wet sum, which vectorise, and last the detector and the output filter, the
// only sample-by-sample recursions.
template <int numChannels>
void DelayEngine::processPlain (float* const* io, int from, int to, BlockSetup& block) noexcept
{
#if TOLVE_WIDE_VECTORS
    if (wideVectors)
    {
        processPlainWide<numChannels> (io, from, to, block);
        return;
    }
#endif
    processPlainStretches<numChannels, plainStretch> (io, from, to, block);
}

bool DelayEngine::processorHasWideVectors() noexcept
{
#if TOLVE_WIDE_VECTORS
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0; // also asks whether the system saves the registers
#else
    return false;
#endif
}

// The same stretches compiled for the wider vectors.
template <int numChannels>
#if TOLVE_WIDE_VECTORS
TOLVE_WIDE_TARGET
#endif
    void
    DelayEngine::processPlainWide (float* const* io, int from, int to, BlockSetup& block) noexcept
{
    processPlainStretches<numChannels, plainStretchWide> (io, from, to, block);
}

template <int numChannels, int stretch>
TOLVE_ALWAYS_INLINE void DelayEngine::processPlainStretches (float* const* io, int from, int to, BlockSetup& block) noexcept
{
    constexpr int C = numChannels;
    const auto k = settledControls (ramps);
    const int longestStretch = std::min (stretch, static_cast<int> (k.delay) - 2);
    if (longestStretch < shortestStretch)
    {
        processRun<C, Run::plain> (io, from, to, block);
        return;
    }

    RunState st (*this);
    const RunLimits limits (bufferLength, currentSampleRate);
    const auto base = limits.baseCutoff (k.filterHz);
    FilterCoefficients coeffs;
    coeffs.update (base, k.filterRes, limits.sampleRate);
    const auto ringStep = ringPhaseStep (k.ringHz, limits.rate);

    float* const loopLines[2] = { loopBuffer.getWritePointer (0), loopBuffer.getWritePointer (1) };
    float* const delayLines[2] = { delayBuffer.getWritePointer (0), delayBuffer.getWritePointer (1) };
    PlainStretch<stretch> s;

    for (int n0 = from; n0 < to;)
    {
        const int count = std::min ({ longestStretch, to - n0, limits.length - st.write });

        s.taps.locate (st.write, limits.length, count, [&k] (int) { return k.delay; });
        for (int c = 0; c < C; ++c)
        {
            s.taps.read (loopLines[c], s.loopTap[c], count, limits.length);
            s.taps.read (delayLines[c], s.delayTap[c], count, limits.length);
        }
        routeAndWriteLines<C> (s, k, io, n0, count, loopLines, delayLines, st.write);
        mixStretch<C> (s, k, io, n0, count);

        const float startIc1[2] = { st.ic1[0], st.ic1[1] };
        const float startIc2[2] = { st.ic2[0], st.ic2[1] };
        runRecursions<C> (s, count, n0, block, st, coeffs, ringStep);
        filterOutputs<C> (s, k, coeffs, io, n0, count, st, startIc1, startIc2);

        n0 += count;
        st.write += count;
        if (st.write == limits.length)
            st.write = 0;
    }

    st.storeInto (*this);
    block.lastCutoff = base;
}

template void DelayEngine::processPlain<1> (float* const*, int, int, BlockSetup&) noexcept;
template void DelayEngine::processPlain<2> (float* const*, int, int, BlockSetup&) noexcept;
} // namespace tolve::engine

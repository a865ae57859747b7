// Plain runs (unlocked, nothing fading, no filter envelope, no bypass fade) in stretches, compiled
// for the baseline vectors and again for 256-bit ones.
#include "processor/EngineKernels.h"

using namespace tolve::engine;

namespace
{
// The longest stretch processPlain works in, for each vector width: the fastest measured.
constexpr int plainStretch = 32;
constexpr int plainStretchWide = 64;

// The sample-by-sample recursions of a plain stretch: the detector, the ring phase, and the
// filter states without their non-finite checks (processPlain makes up for those), keeping each
// sample's band and low. Channels are interleaved in mixed, band and low. The setup and state
// are DelayProcessor's BlockSetup and RunState.
template <int C, int stretch, typename Setup, typename State>
TOLVE_ALWAYS_INLINE void runRecursions (const float* mixed, float* band, float* low, int count, int n0,
                                        const Setup& block, State& st, const FilterCoefficients& coeffs,
                                        double ringStep) noexcept
{
#if defined(__SSE2__)
    if constexpr (C == 2)
    {
        if (block.detectorL != nullptr)
        {
            // The detector's level per sample first, so that it vectorises.
            alignas (16) double level[stretch];
            const auto largest = std::numeric_limits<float>::max();
            const auto keep = [largest] (float v) { return std::abs (v) <= largest ? v : 0.0f; };
            const float* __restrict l = block.detectorL + n0;
            const float* __restrict r = block.detectorR + n0;
            if (block.sanitiseDetector)
                for (int j = 0; j < count; ++j)
                    level[j] = static_cast<double> (0.5f * (std::abs (keep (l[j])) + std::abs (keep (r[j]))));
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

                phase += ringStep;
                if (phase > twoPi)
                    phase -= twoPi;

                uncheckedFilterStep (mixed + 2 * j, ic1, ic2, a1, a2, a3, band + 2 * j, low + 2 * j);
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
        st.phase += ringStep;
        if (st.phase > twoPi)
            st.phase -= twoPi;
        for (int c = 0; c < C; ++c)
            uncheckedFilterStep (mixed[j * C + c], st.ic1[c], st.ic2[c], coeffs.a1, coeffs.a2, coeffs.a3,
                                 band[j * C + c], low[j * C + c]);
    }
}
} // namespace

// The plain run in stretches short enough that no line is read where the same stretch writes
// (the delay is at least the stretch): the taps of the whole stretch first, then the routing,
// line writes and wet sum, which vectorise, and last the detector and the output filter, the
// only sample-by-sample recursions. Each sample gets exactly the arithmetic of processRun.
template <int numChannels>
void DelayProcessor::processPlain (float* const* io, int from, int to, BlockSetup& block) noexcept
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

bool DelayProcessor::processorHasWideVectors() noexcept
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
    DelayProcessor::processPlainWide (float* const* io, int from, int to, BlockSetup& block) noexcept
{
    processPlainStretches<numChannels, plainStretchWide> (io, from, to, block);
}

template <int numChannels, int stretch>
TOLVE_ALWAYS_INLINE void DelayProcessor::processPlainStretches (float* const* io, int from, int to,
                                                                BlockSetup& block) noexcept
{
    constexpr int C = numChannels;
    const auto k = settledControls (*this);
    const int longestStretch = std::min (stretch, static_cast<int> (k.delay) - 2);
    if (longestStretch < 16)
    {
        processRun<C, Run::plain> (io, from, to, block);
        return;
    }

    RunState st (*this);

    const int length = bufferLength;
    const double rate = currentSampleRate;
    const auto sampleRate = static_cast<float> (rate);
    const auto base = std::min (tolve::filter::highestCutoff (sampleRate), k.filterHz);
    FilterCoefficients coeffs;
    coeffs.update (base, k.filterRes, sampleRate);
    const auto ringStep = twoPi * k.ringHz / rate;
    const auto largest = std::numeric_limits<float>::max();

    float* const loopLines[2] = { loopBuffer.getWritePointer (0), loopBuffer.getWritePointer (1) };
    float* const delayLines[2] = { delayBuffer.getWritePointer (0), delayBuffer.getWritePointer (1) };

    alignas (32) float loopTap[2][stretch];
    alignas (32) float delayTap[2][stretch];
    alignas (32) float feed[2][stretch];
    alignas (32) float mixed[2 * stretch]; // y, dry plus wet before the filter, channels interleaved
    alignas (32) float band[2 * stretch];  // the filter's band and low outputs, the same way
    alignas (32) float low[2 * stretch];
    alignas (32) float filtered[2 * stretch];
    StretchTaps<stretch> taps;

    for (int n0 = from; n0 < to;)
    {
        const int count = std::min ({ longestStretch, to - n0, length - st.write });

        // Both lines are read at the delay.
        taps.locate (st.write, length, count, [&k] (int) { return k.delay; });
        for (int c = 0; c < C; ++c)
        {
            taps.read (loopLines[c], loopTap[c], count, length);
            taps.read (delayLines[c], delayTap[c], count, length);
        }

        // Ping-pong routing and the line writes (unlocked: the loop line takes the same feedback).
        const auto pp = k.pingPong;
        const auto keep = [largest] (float v) { return std::abs (v) <= largest ? v : 0.0f; };
        if constexpr (C == 2)
        {
            const float* __restrict x0 = io[0] + n0;
            const float* __restrict x1 = io[1] + n0;
            const float* __restrict delay0 = delayTap[0];
            const float* __restrict delay1 = delayTap[1];
            const float* __restrict loop0 = loopTap[0];
            const float* __restrict loop1 = loopTap[1];
            float* __restrict delayOut0 = delayLines[0] + st.write;
            float* __restrict delayOut1 = delayLines[1] + st.write;
            float* __restrict loopOut0 = loopLines[0] + st.write;
            float* __restrict loopOut1 = loopLines[1] + st.write;
            float* __restrict feed0 = feed[0];
            float* __restrict feed1 = feed[1];
            for (int j = 0; j < count; ++j)
            {
                const auto inL = x0[j] * k.srcGain;
                const auto inR = x1[j] * k.srcGain;
                const auto mono = (inL + inR) * 0.70710677f;
                feed0[j] = inL + (mono - inL) * pp;
                feed1[j] = inR * (1.0f - pp);
            }
            for (int j = 0; j < count; ++j)
            {
                const auto delayPP = delay0[j] + (delay1[j] - delay0[j]) * pp;
                const auto loopPP = loop0[j] + (loop1[j] - loop0[j]) * pp;
                delayOut0[j] = keep (feed0[j] + k.feedback * delayPP);
                loopOut0[j] = keep (feed0[j] + loopPP * k.feedback);
            }
            for (int j = 0; j < count; ++j)
            {
                const auto delayPP = delay1[j] + (delay0[j] - delay1[j]) * pp;
                const auto loopPP = loop1[j] + (loop0[j] - loop1[j]) * pp;
                delayOut1[j] = keep (feed1[j] + k.feedback * delayPP);
                loopOut1[j] = keep (feed1[j] + loopPP * k.feedback);
            }
        }
        else
        {
            const float* __restrict x0 = io[0] + n0;
            const float* __restrict delay0 = delayTap[0];
            const float* __restrict loop0 = loopTap[0];
            float* __restrict delayOut0 = delayLines[0] + st.write;
            float* __restrict loopOut0 = loopLines[0] + st.write;
            for (int j = 0; j < count; ++j)
            {
                const auto feed0 = x0[j] * k.srcGain;
                delayOut0[j] = keep (feed0 + k.feedback * delay0[j]);
                loopOut0[j] = keep (feed0 + loop0[j] * k.feedback);
            }
        }

        if constexpr (C == 2)
        {
            for (int j = 0; j < count; ++j)
            {
                const auto mid = (loopTap[0][j] + loopTap[1][j]) * 0.5f;
                const auto side = (loopTap[0][j] - loopTap[1][j]) * 0.5f * k.width;
                mixed[2 * j] = io[0][n0 + j] * k.srcGain * k.dry + (mid + side) * k.wet;
                mixed[2 * j + 1] = io[1][n0 + j] * k.srcGain * k.dry + (mid - side) * k.wet;
            }
        }
        else
        {
            for (int j = 0; j < count; ++j)
                mixed[j] = io[0][n0 + j] * k.srcGain * k.dry + loopTap[0][j] * k.wet;
        }

        // The recursions: the detector, the ring phase and the filter states. The filter runs
        // here without its non-finite checks, keeping band and low of every sample; the outputs
        // follow in a vectorised pass. A non-finite state never turns finite again (inf - inf
        // and every operation on NaN give NaN), so a stretch needed a reset exactly when one of
        // its outputs or its final states is not finite; it is then run again with the checks.
        const float startIc1[2] = { st.ic1[0], st.ic1[1] };
        const float startIc2[2] = { st.ic2[0], st.ic2[1] };
        runRecursions<C, stretch> (mixed, band, low, count, n0, block, st, coeffs, ringStep);

        int damaged = 0;
        for (int i = 0; i < count * C; ++i)
        {
            const auto outputs = tolve::filter::outputs (mixed[i], band[i], low[i], coeffs.k);
            const auto out = tolve::filter::mix (outputs, k.hp, k.lp, k.notch) * k.outGain;
            const bool fine = std::abs (out) <= largest;
            filtered[i] = fine ? out : 0.0f;
            damaged |= fine ? 0 : 1;
        }
        if (rewindIfDamaged<C> (damaged != 0, st.ic1, st.ic2, startIc1, startIc2))
        {
            for (int j = 0; j < count; ++j)
                for (int c = 0; c < C; ++c)
                {
                    const auto out = coeffs.process (mixed[j * C + c], st.ic1[c], st.ic2[c], k.hp, k.lp, k.notch,
                                                     k.outGain);
                    io[c][n0 + j] = finite (out) ? out : 0.0f;
                }
        }
        else
        {
            for (int c = 0; c < C; ++c)
            {
                float* __restrict out = io[c] + n0;
                for (int j = 0; j < count; ++j)
                    out[j] = filtered[j * C + c];
            }
        }

        n0 += count;
        st.write += count;
        if (st.write == length)
            st.write = 0;
    }

    st.storeInto (*this);
    block.lastCutoff = base;
}

template void DelayProcessor::processPlain<1> (float* const*, int, int, BlockSetup&) noexcept;
template void DelayProcessor::processPlain<2> (float* const*, int, int, BlockSetup&) noexcept;

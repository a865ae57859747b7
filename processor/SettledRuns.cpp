// Settled runs that are not plain (locked, echoing, with a moving filter or a bypass fade), in
// stretches.
#include "processor/EngineKernels.h"

using namespace tolve::engine;

namespace
{
// The longest stretch processSettled works in.
constexpr int settledStretch = tolve::EvolvingEcho::longestStretch;

// The echo's output added onto the loop's, for both channels or folded to mono.
template <int C>
void addEcho (float (&lockOut)[2][settledStretch], int j, float echoL, float echoR, float lock) noexcept
{
    if constexpr (C == 2)
    {
        lockOut[0][j] += echoL * lock;
        lockOut[1][j] += echoR * lock;
    }
    else
    {
        lockOut[0][j] += (echoL + echoR) * 0.5f * lock;
    }
}
} // namespace

// A settled run in stretches short enough that neither line is read where the same stretch
// writes (the delay and the loop are longer than the stretch). Each stretch is worked out stage by
// stage, each stage a tight loop: what does not depend on the lines (the detector, the loop's
// growth, the ring sine, the filter cutoff and coefficients), the taps, the line writes with the
// saturation, the loop's output with the ring and the echo, and last the output filter. Each
// sample gets exactly the arithmetic of processRun; stretches that cannot be split this way go
// through processRun itself.
template <int numChannels>
void DelayProcessor::processSettled (float* const* io, int from, int to, BlockSetup& block) noexcept
{
    constexpr int C = numChannels;
    constexpr int stretch = settledStretch;
    const auto k = settledControls (*this);

    const auto [length, rate, sampleRate, nyquistLimit, envelopeCeiling, longestLoop] = RunLimits (bufferLength,
                                                                                                   currentSampleRate);
    const bool locked = block.locked;
    const float pingPongLoopKeep = pingPongAtLock ? 0.0f : 1.0f;

    const auto ringDepth = k.ringOn * k.lock;
    const auto drive = 1.0f + 9.0f * k.sat;
    const auto base = std::min (nyquistLimit, k.filterHz);
    const auto pp = k.pingPong;
    const auto ppLoop = pp * (1.0f - k.lock * pingPongLoopKeep);
    const auto loopFeedback = k.feedback + k.lock * (1.0f - k.feedback);
    const auto satAmount = k.sat * k.lock;
    const auto inputKeep = 1.0f - k.lock;
    const auto lockTrim = 1.0f - 0.29289323f * k.lock;
    const auto bypassNow = k.bypass;
    const auto activityCeiling = 1.0f - bypassNow;

    float* const loopLines[2] = { loopBuffer.getWritePointer (0), loopBuffer.getWritePointer (1) };
    float* const delayLines[2] = { delayBuffer.getWritePointer (0), delayBuffer.getWritePointer (1) };

    FilterCoefficients coeffs;
    float shiftedFrom = -1.0f, shift = 0.0f, shiftedCutoff = 0.0f; // the last envelope shift worked out
    float activityMax = block.activityMax;

    StretchTaps<stretch> delayAt, loopAt;
    float duckEnvelope[stretch], loopLength[stretch], ringSine[stretch], cutoff[stretch];
    FilterCoefficients filterAt[stretch];
    float loopTap[2][stretch], delayTap[2][stretch], feed[2][stretch], saturated[2][stretch];
    float lockOut[2][stretch], echoOut[2][stretch];
    alignas (16) float mixed[2 * stretch]; // y, dry plus wet before the filter, channels interleaved
    alignas (16) float band[2 * stretch];  // the filter's band and low outputs, the same way
    alignas (16) float low[2 * stretch];
    alignas (16) float filtered[2 * stretch];

    for (int n0 = from; n0 < to;)
    {
        int count = std::min ({ stretch, to - n0, length - writePosition });
        const auto shortestLoop = locked ? std::min (lockGrowth, k.loopLength) : k.loopLength; // it only grows
        const int unwritten = static_cast<int> (std::min (shortestLoop, k.delay)) - 2;
        if (unwritten < 16)
        {
            processRun<C, Run::settled> (io, n0, n0 + count, block);
            activityMax = block.activityMax;
            n0 += count;
            continue;
        }
        count = std::min (count, unwritten);

        RunState st (*this);

        // What does not depend on the lines.
        for (int j = 0; j < count; ++j)
        {
            st.env = block.follow (st.env, n0 + j);
            duckEnvelope[j] = std::min (1.0f, static_cast<float> (3.0 * st.env));
            loopLength[j] = k.loopLength;
            if (locked)
            {
                loopLength[j] = std::min (st.growth, k.loopLength);
                st.growth = std::min (st.growth + 1.0f, longestLoop);
            }
        }
        for (int j = 0; j < count; ++j)
        {
            if (ringDepth != 0.0f)
                ringSine[j] = static_cast<float> (std::sin (st.phase));
            st.phase += twoPi * k.ringHz / rate;
            if (st.phase > twoPi)
                st.phase -= twoPi;
        }
        for (int j = 0; j < count; ++j)
        {
            cutoff[j] = base;
            if (duckEnvelope[j] != 0.0f && k.filterEnv != 0.0f)
            {
                const auto octaves = k.filterEnv * duckEnvelope[j];
                if (octaves != shift || base != shiftedFrom)
                {
                    shift = octaves;
                    shiftedFrom = base;
                    shiftedCutoff = std::max (20.0f, std::min (base * std::exp2 (octaves), envelopeCeiling));
                }
                cutoff[j] = shiftedCutoff;
            }
            coeffs.update (cutoff[j], k.filterRes, sampleRate);
            filterAt[j] = coeffs;
        }

        // Taps, all read before the stretch writes either line.
        delayAt.locate (st.write, length, count, [&k] (int) { return k.delay; });
        loopAt.locate (st.write, length, count, [&loopLength] (int j) { return loopLength[j]; });
        for (int c = 0; c < C; ++c)
        {
            delayAt.read (delayLines[c], delayTap[c], count, length);
            loopAt.read (loopLines[c], loopTap[c], count, length);
        }

        // Ping-pong routing, the delay line's writes and the loop's feedback before saturation.
        for (int j = 0; j < count; ++j)
        {
            float delayTapPP[2], loopTapPP[2];
            if constexpr (C == 2)
            {
                delayTapPP[0] = delayTap[0][j] + (delayTap[1][j] - delayTap[0][j]) * pp;
                delayTapPP[1] = delayTap[1][j] + (delayTap[0][j] - delayTap[1][j]) * pp;
                loopTapPP[0] = loopTap[0][j] + (loopTap[1][j] - loopTap[0][j]) * ppLoop;
                loopTapPP[1] = loopTap[1][j] + (loopTap[0][j] - loopTap[1][j]) * ppLoop;
                const auto inL = io[0][n0 + j] * k.srcGain;
                const auto inR = io[1][n0 + j] * k.srcGain;
                const auto mono = (inL + inR) * 0.70710677f;
                feed[0][j] = inL + (mono - inL) * pp;
                feed[1][j] = inR * (1.0f - pp);
            }
            else
            {
                delayTapPP[0] = delayTap[0][j];
                loopTapPP[0] = loopTap[0][j];
                feed[0][j] = io[0][n0 + j] * k.srcGain;
            }
            for (int c = 0; c < C; ++c)
            {
                const auto v = feed[c][j] + k.feedback * delayTapPP[c];
                delayLines[c][st.write + j] = finite (v) ? v : 0.0f;
                saturated[c][j] = loopTapPP[c] * loopFeedback;
            }
        }

        // Saturation and the loop line's writes.
        for (int c = 0; c < C; ++c)
        {
            float* __restrict r = saturated[c];
            if (satAmount > 0.0f)
            {
                float t[stretch];
                for (int j = 0; j < count; ++j)
                    t[j] = std::tanh (drive * r[j]);
                for (int j = 0; j < count; ++j)
                    r[j] = r[j] + (t[j] / drive - r[j]) * satAmount;
            }
            for (int j = 0; j < count; ++j)
            {
                const auto v = feed[c][j] * inputKeep + r[j];
                loopLines[c][st.write + j] = finite (v) ? v : 0.0f;
            }
        }

        // The loop's audible output: ring modulation, then the evolving echo on top.
        for (int c = 0; c < C; ++c)
        {
            for (int j = 0; j < count; ++j)
            {
                lockOut[c][j] = loopTap[c][j];
                if (ringDepth != 0.0f)
                {
                    const auto m = loopTap[c][j] * (0.15f + 0.85f * 1.4142135f * ringSine[j]);
                    lockOut[c][j] = loopTap[c][j] + (m - loopTap[c][j]) * ringDepth;
                }
            }
        }
        if (evolvingEcho.canRunStretch (shortestLoop, count, block.echoActive, block.jitter))
        {
            evolvingEcho.processStretch (lockOut[0], lockOut[C - 1], loopLength, count, block.jitter, echoOut[0],
                                         echoOut[1]);
            for (int j = 0; j < count; ++j)
                addEcho<C> (lockOut, j, echoOut[0][j], echoOut[1][j], k.lock);
        }
        else
        {
            for (int j = 0; j < count; ++j)
            {
                if (block.echoActive || ! evolvingEcho.isIdle())
                {
                    const auto echo = evolvingEcho.process (lockOut[0][j], lockOut[C - 1][j], loopLength[j],
                                                            block.echoActive, block.jitter);
                    addEcho<C> (lockOut, j, echo.first, echo.second, k.lock);
                }
            }
        }

        // The mix, channels interleaved.
        for (int j = 0; j < count; ++j)
        {
            const auto duckGain = 1.0f - duckEnvelope[j] * k.duck * k.lock;
            float wet[2];
            for (int c = 0; c < C; ++c)
                wet[c] = (lockOut[c][j] * duckGain + delayTap[c][j] * k.lock) * lockTrim;
            if constexpr (C == 2)
            {
                const auto mid = (wet[0] + wet[1]) * 0.5f;
                const auto side = (wet[0] - wet[1]) * 0.5f * k.width;
                wet[0] = mid + side;
                wet[1] = mid - side;
            }
            for (int c = 0; c < C; ++c)
                mixed[j * C + c] = io[c][n0 + j] * k.srcGain * k.dry + wet[c] * k.wet;
        }

        // Activity of the envelope on the filter, worked out only when it could raise the maximum.
        if (bypassNow < 0.99f)
        {
            for (int j = 0; j < count; ++j)
                for (int c = 0; c < C; ++c)
                    if (activityMax < activityCeiling && std::abs (mixed[j * C + c]) > 0.000001f && cutoff[j] != base)
                    {
                        const auto e = std::log2 (cutoff[j] / base);
                        activityMax = std::max (activityMax, activityCeiling * std::min (1.0f, 8.0f * std::abs (e)));
                    }
        }

        // The output filter, first without its non-finite checks (see processPlain): a stretch
        // with a non-finite output or final state is run again with them.
        const float startIc1[2] = { st.ic1[0], st.ic1[1] };
        const float startIc2[2] = { st.ic2[0], st.ic2[1] };
        filterStretch<C> (mixed, band, low, count, filterAt, st.ic1, st.ic2);

        int damaged = 0;
        for (int j = 0; j < count; ++j)
        {
            for (int c = 0; c < C; ++c)
            {
                const int i = j * C + c;
                const auto outputs = tolve::filter::outputs (mixed[i], band[i], low[i], filterAt[j].k);
                const auto out = tolve::filter::mix (outputs, k.hp, k.lp, k.notch) * k.outGain;
                damaged |= finite (out) ? 0 : 1;
                const auto x = io[c][n0 + j];
                const auto z = bypassNow == 1.0f ? x : out + (x - out) * bypassNow;
                filtered[i] = finite (z) ? z : 0.0f;
            }
        }
        if (rewindIfDamaged<C> (damaged != 0, st.ic1, st.ic2, startIc1, startIc2))
        {
            for (int j = 0; j < count; ++j)
            {
                for (int c = 0; c < C; ++c)
                {
                    const auto x = io[c][n0 + j];
                    const auto out = filterAt[j].process (mixed[j * C + c], st.ic1[c], st.ic2[c], k.hp, k.lp, k.notch,
                                                          k.outGain);
                    const auto z = bypassNow == 1.0f ? x : out + (x - out) * bypassNow;
                    filtered[j * C + c] = finite (z) ? z : 0.0f;
                }
            }
        }
        for (int c = 0; c < C; ++c)
            for (int j = 0; j < count; ++j)
                io[c][n0 + j] = filtered[j * C + c];

        st.write += count;
        if (st.write == length)
            st.write = 0;
        st.storeInto (*this);
        block.activityMax = activityMax;
        block.lastCutoff = cutoff[count - 1];
        n0 += count;
    }
}

template void DelayProcessor::processSettled<1> (float* const*, int, int, BlockSetup&) noexcept;
template void DelayProcessor::processSettled<2> (float* const*, int, int, BlockSetup&) noexcept;

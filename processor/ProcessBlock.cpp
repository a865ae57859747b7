// The per-block audio path of DelayProcessor: preamble, the per-sample chain and the epilogue
// that feeds the editor. Everything that is constant over a block, or unchanged since the last
// sample, is computed once; the results are the same as evaluating every formula per sample.
#include "processor/PluginProcessor.h"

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

namespace
{
constexpr float halfPi = 1.5707963267948966f;
constexpr double twoPi = 6.283185307179586;
constexpr float pi = 3.14159265358979323846f;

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

// The largest magnitude in a channel; with `sanitise`, non-finite samples are first replaced by 0
// in place, in the same pass. Eight running maxima side by side vectorise, and the order does not
// matter: magnitudes are all at least +0, and what is measured holds no NaN (the input is
// sanitised here, and every output sample is checked).
template <bool sanitise>
float blockPeak (float* data, int numSamples) noexcept
{
    constexpr auto largest = std::numeric_limits<float>::max();
    alignas (16) float lanes[8] {};
    int i = 0;
#if defined(__SSE2__)
    const auto magnitudeBits = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    const auto ceiling = _mm_set1_ps (largest);
    auto low = _mm_setzero_ps(), high = _mm_setzero_ps();
    for (; i + 8 <= numSamples; i += 8)
    {
        auto a = _mm_loadu_ps (data + i);
        auto b = _mm_loadu_ps (data + i + 4);
        auto magnitudeA = _mm_and_ps (a, magnitudeBits);
        auto magnitudeB = _mm_and_ps (b, magnitudeBits);
        if constexpr (sanitise)
        {
            const auto keepA = _mm_cmple_ps (magnitudeA, ceiling); // false for NaN and infinity
            const auto keepB = _mm_cmple_ps (magnitudeB, ceiling);
            a = _mm_and_ps (a, keepA);
            b = _mm_and_ps (b, keepB);
            magnitudeA = _mm_and_ps (magnitudeA, keepA);
            magnitudeB = _mm_and_ps (magnitudeB, keepB);
            _mm_storeu_ps (data + i, a);
            _mm_storeu_ps (data + i + 4, b);
        }
        low = _mm_max_ps (low, magnitudeA);
        high = _mm_max_ps (high, magnitudeB);
    }
    _mm_store_ps (lanes, low);
    _mm_store_ps (lanes + 4, high);
#endif
    float peak = 0.0f;
    for (; i < numSamples; ++i)
    {
        if constexpr (sanitise)
            data[i] = std::abs (data[i]) <= largest ? data[i] : 0.0f;
        peak = std::max (peak, std::abs (data[i]));
    }
    for (const auto lane : lanes)
        peak = std::max (peak, lane);
    return peak;
}

void raisePeak (std::atomic<float>& field, float peak) noexcept
{
    const auto old = field.load (std::memory_order_relaxed);
    field.store (std::max (old, peak), std::memory_order_relaxed);
}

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
            k = 1.0f / (0.707f + 9.3f * resonance * resonance);
            fc = -1.0f; // a1 depends on k
        }
        if (cutoff != fc)
        {
            fc = cutoff;
            const auto g = std::tan (pi * cutoff / sampleRate);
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
        const auto notch = y - k * band;
        const auto high = notch - low;
        const auto out = (hp * high + lp * low + notchWeight * notch) * gain;
        if (! finite (out) || ! finite (ic1) || ! finite (ic2))
            ic1 = ic2 = 0.0f;
        return out;
    }
};
} // namespace

struct DelayProcessor::BlockSetup
{
    const float* detectorL = nullptr; // null: the detector hears silence
    const float* detectorR = nullptr;
    bool sanitiseDetector = false;    // the sidechain is not sanitised beforehand
    double coefficients[2] {};        // release, attack

    // The envelope follower after sample n of the detector source.
    double follow (double env, int n) const noexcept
    {
        if (detectorL == nullptr)
            return env * coefficients[0]; // silence: d = 0, which is never above the state
        auto l = detectorL[n];
        auto r = detectorR[n];
        if (sanitiseDetector)
        {
            if (! finite (l)) l = 0.0f;
            if (! finite (r)) r = 0.0f;
        }
        const auto d = static_cast<double> (0.5f * (std::abs (l) + std::abs (r)));
        return d + (env - d) * coefficients[d > env ? 1 : 0]; // a lookup: on noise a branch often misses
    }
    bool locked = false, jitter = false, echoActive = false;
    float lastCutoff = 20.0f;         // in: the raw cutoff; out: the cutoff of the last sample
    float activityMax = 0.0f;
};

namespace
{
// The value of every ramp at one sample.
struct Controls
{
    float duck, srcGain, outGain, delay, loopLength, feedback, dry, wet, lock, sat, ringHz, ringOn, bypass;
    float filterHz, filterEnv, filterRes, hp, lp, notch, pingPong, width;
};

Controls nextControls (DelayProcessor& p) noexcept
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

// Once no ramp moves, every sample sees the targets.
Controls settledControls (const DelayProcessor& p) noexcept
{
    return { p.duckAmount.getTargetValue(), p.sourceGain.getTargetValue(), p.outputGain.getTargetValue(),
             p.smoothedDelay.getTargetValue(), p.smoothedLoopLength.getTargetValue(),
             p.smoothedFeedback.getTargetValue(), p.dryGain.getTargetValue(), p.wetGain.getTargetValue(),
             p.lockAmount.getTargetValue(), p.smoothedLockSat.getTargetValue(), p.smoothedRingHz.getTargetValue(),
             p.ringOn.getTargetValue(), p.bypassAmount.getTargetValue(), p.smoothedFilterHz.getTargetValue(),
             p.smoothedFilterEnv.getTargetValue(), p.smoothedFilterRes.getTargetValue(), p.hpWeight.getTargetValue(),
             p.lpWeight.getTargetValue(), p.notchWeight.getTargetValue(), p.pingPongAmount.getTargetValue(),
             p.smoothedWidth.getTargetValue() };
}
} // namespace

void DelayProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    if (bufferLength < 3) // a host that never prepared us: prepare at the last known rate
        prepareToPlay (currentSampleRate, buffer.getNumSamples());

    const int numSamples = buffer.getNumSamples();
    const int hostChannels = buffer.getNumChannels();
    const int mainChannels = std::min (getMainBusNumInputChannels(), hostChannels);
    const int numChannels = std::max (0, std::min (mainChannels, 2));

    const auto p = readParameters();

    // Input trim, then non-finite input zeroed while the input meters take their peaks.
    inputTrim.process (buffer, numChannels, p.inGain, p.bypass);
    for (int c = 0; c < numChannels; ++c)
        raisePeak (inputPeaks[(size_t) c], blockPeak<true> (buffer.getWritePointer (c), numSamples));

    // Host tempo and transport.
    bool playing = true;
    if (auto* head = getPlayHead())
    {
        if (const auto position = head->getPosition())
        {
            if (const auto bpm = position->getBpm(); bpm.hasValue() && std::isfinite (*bpm) && *bpm > 0.0)
                hostBpm.exchange (*bpm);
            playing = position->getIsPlaying();
        }
    }
    hostIsPlaying.store (playing, std::memory_order_relaxed);

    // The tempo may just have changed: the delay time follows it in this block.
    auto params = p;
    params.delayTimeMs = tolve::delayTimeMs (p.sync ? 1.0f : 0.0f, static_cast<float> (p.division), p.delayMs,
                                             hostBpm.load (std::memory_order_relaxed));

    lockAmount.setTargetValue (params.lock ? 1.0f : 0.0f);
    smoothedFeedback.setTargetValue (params.feedback);
    if (params.lock && ! lockWasOn)
    {
        const auto r = std::round (smoothedDelay.getCurrentValue());
        smoothedDelay.setCurrentAndTargetValue (r);
        smoothedLoopLength.setCurrentAndTargetValue (r);
        lockGrowth = r;
        pingPongAtLock = params.pingPong;
    }
    lockWasOn = params.lock;
    smoothedLockSat.setTargetValue (params.lockSat);
    smoothedRingHz.setTargetValue (params.lockRing);
    ringOn.setTargetValue (params.lockRing > 0.5f ? 1.0f : 0.0f);
    bypassAmount.setTargetValue (params.bypass ? 1.0f : 0.0f);
    pingPongAmount.setTargetValue (params.pingPong ? 1.0f : 0.0f);
    smoothedWidth.setTargetValue (params.width);
    duckAmount.setTargetValue (params.scDuck);
    sourceGain.setTargetValue (params.srcMute ? 0.0f : 1.0f);
    outputGain.setTargetValue (std::pow (10.0f, params.outGain / 20.0f));

    // Detector source.
    const float* detectorL = nullptr;
    const float* detectorR = nullptr;
    bool sanitiseDetector = false;
    if (params.scSource == 1)
    {
        const int sidechainChannels = getBusCount (true) > 1 ? getChannelCountOfBus (true, 1) : 0;
        const int offset = getMainBusNumInputChannels();
        const int available = std::max (0, std::min (sidechainChannels, hostChannels - offset));
        if (available > 0)
        {
            detectorL = buffer.getReadPointer (offset);
            detectorR = available > 1 ? buffer.getReadPointer (offset + 1) : detectorL;
            sanitiseDetector = true;
        }
    }
    else if (numChannels > 0)
    {
        detectorL = buffer.getReadPointer (0);
        detectorR = numChannels > 1 ? buffer.getReadPointer (1) : detectorL;
    }

    smoothedFilterEnv.setTargetValue (params.filterEnv);
    smoothedFilterHz.setTargetValue (params.filterHz);
    smoothedFilterRes.setTargetValue (params.filterRes);
    hpWeight.setTargetValue (params.filterType == 0 ? 1.0f : 0.0f);
    lpWeight.setTargetValue (params.filterType == 1 ? 1.0f : 0.0f);
    notchWeight.setTargetValue (params.filterType == 2 ? 1.0f : 0.0f);

    dryGain.setTargetValue (std::cos (params.mix * halfPi));
    wetGain.setTargetValue (std::sin (params.mix * halfPi));

    const auto delayTarget = delayTargetSamples (params);
    smoothedDelay.setTargetValue (delayTarget);
    smoothedLoopLength.setTargetValue (loopTargetSamples (params, delayTarget));

    if (! std::isfinite (envelope))
        envelope = 0.0;

    BlockSetup block;
    block.detectorL = detectorL;
    block.detectorR = detectorR;
    block.sanitiseDetector = sanitiseDetector;
    block.coefficients[1] = std::exp (-1.0 / (currentSampleRate * params.scAttack / 1000.0));
    block.coefficients[0] = std::exp (-1.0 / (currentSampleRate * params.scRelease / 1000.0));
    block.locked = params.lock;
    block.jitter = params.lockJitter;
    block.echoActive = params.lock && (params.lockJitter || (numChannels == 2 && params.pingPong && ! pingPongAtLock));
    block.lastCutoff = params.filterHz;

    if (numSamples > 0)
    {
        if (numChannels >= 2)
            processSamples<2> (buffer.getArrayOfWritePointers(), numSamples, block);
        else
            processSamples<1> (buffer.getArrayOfWritePointers(), numSamples, block);
        loopClear = delayClear = false;
    }

    for (int c = 0; c < numChannels; ++c)
        raisePeak (outputPeaks[(size_t) c], blockPeak<false> (buffer.getWritePointer (c), numSamples));

    uiFilterCutoff.store (block.lastCutoff, std::memory_order_relaxed);
    uiEnvelopeActivity.store (block.activityMax, std::memory_order_relaxed);

    processedSamples.fetch_add (numSamples);
    uiLoopLength = params.lock ? std::min (lockGrowth, smoothedLoopLength.getCurrentValue())
                               : smoothedLoopLength.getCurrentValue();
    uiLockAmount.store (lockAmount.getCurrentValue(), std::memory_order_relaxed);

    waveformCountdown -= numSamples;
    if (waveformCountdown <= 0)
    {
        publishWaveform();
        waveformCountdown = std::max (1, static_cast<int> (currentSampleRate / 60.0));
    }
}

// Engine state in locals for a run of samples, so that stores into the lines and the output
// cannot force it back to memory on every sample.
struct DelayProcessor::RunState
{
    double env, phase;
    int write;
    float growth;
    float ic1[2], ic2[2];

    explicit RunState (const DelayProcessor& p) noexcept
        : env (p.envelope), phase (p.ringPhase), write (p.writePosition), growth (p.lockGrowth),
          ic1 { p.filterIc1[0], p.filterIc1[1] }, ic2 { p.filterIc2[0], p.filterIc2[1] }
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

int DelayProcessor::longestRampLeft() const noexcept
{
    int longest = 0;
    for (const auto* r : { &smoothedDelay, &smoothedFeedback, &dryGain, &wetGain, &lockAmount, &smoothedLoopLength,
                           &smoothedLockSat, &smoothedRingHz, &ringOn, &bypassAmount, &pingPongAmount, &smoothedWidth,
                           &smoothedFilterEnv, &smoothedFilterHz, &smoothedFilterRes, &hpWeight, &lpWeight,
                           &notchWeight, &duckAmount, &sourceGain, &outputGain })
        longest = std::max (longest, r->stepsLeft());
    return longest;
}

// The samples while any ramp still moves, then the settled rest of the block, where the same
// formulas run with the ramp values held in registers.
template <int numChannels>
void DelayProcessor::processSamples (float* const* io, int numSamples, BlockSetup& block) noexcept
{
    const int ramping = std::min (numSamples, longestRampLeft());
    if (ramping > 0)
        processRun<numChannels, Run::ramping> (io, 0, ramping, block);
    if (ramping == numSamples)
        return;

    const auto k = settledControls (*this);
    const bool plain = k.lock == 0.0f && ! block.locked && ! block.echoActive && evolvingEcho.isIdle()
                       && k.filterEnv == 0.0f && k.bypass == 0.0f && k.loopLength == k.delay;
    if (plain)
        processPlain<numChannels> (io, ramping, numSamples, block);
    else
        processSettled<numChannels> (io, ramping, numSamples, block);
}

template <int numChannels, DelayProcessor::Run run>
void DelayProcessor::processRun (float* const* io, int from, int to, BlockSetup& block) noexcept
{
    constexpr int C = numChannels;

    RunState st (*this);
    float activityMax = block.activityMax;
    float cutoff = block.lastCutoff;

    const int length = bufferLength;
    const double rate = currentSampleRate;
    const auto sampleRate = static_cast<float> (rate);
    const auto nyquistLimit = 0.49f * sampleRate;
    const auto envelopeCeiling = std::min (nyquistLimit, 20000.0f);
    const auto longestLoop = static_cast<float> (length - 2);
    const bool locked = block.locked;
    const float pingPongLoopKeep = pingPongAtLock ? 0.0f : 1.0f;

    float* const loopLines[2] = { loopBuffer.getWritePointer (0), loopBuffer.getWritePointer (1) };
    float* const delayLines[2] = { delayBuffer.getWritePointer (0), delayBuffer.getWritePointer (1) };

    FilterCoefficients coeffs;
    float shiftedFrom = -1.0f, shift = 0.0f, shiftedCutoff = 0.0f; // the last envelope shift worked out

    constexpr bool plain = run == Run::plain;
    Controls k {};
    if constexpr (run != Run::ramping)
        k = settledControls (*this);
    if constexpr (plain)
        coeffs.update (std::min (nyquistLimit, k.filterHz), k.filterRes, sampleRate);

    for (int n = from; n < to; ++n)
    {
        st.env = block.follow (st.env, n);
        const auto duckEnvelope = std::min (1.0f, static_cast<float> (3.0 * st.env));

        // Ramps.
        if constexpr (run == Run::ramping)
            k = nextControls (*this);
        float loopLength = k.loopLength;
        if (! plain && locked)
        {
            loopLength = std::min (st.growth, k.loopLength);
            st.growth = std::min (st.growth + 1.0f, longestLoop);
        }

        // Ring oscillator: always running; its sine is only needed while it is heard.
        const auto ringDepth = plain ? 0.0f : k.ringOn * k.lock;
        float ringSine = 0.0f;
        if (! plain && ringDepth != 0.0f)
            ringSine = static_cast<float> (std::sin (st.phase));
        st.phase += twoPi * k.ringHz / rate;
        if (st.phase > twoPi)
            st.phase -= twoPi;
        const auto drive = 1.0f + 9.0f * k.sat;

        // Output filter cutoff and coefficients.
        const auto base = std::min (nyquistLimit, k.filterHz);
        cutoff = base;
        if (! plain && duckEnvelope != 0.0f && k.filterEnv != 0.0f)
        {
            const auto octaves = k.filterEnv * duckEnvelope;
            if (octaves != shift || base != shiftedFrom)
            {
                shift = octaves;
                shiftedFrom = base;
                shiftedCutoff = std::max (20.0f, std::min (base * std::exp2 (octaves), envelopeCeiling));
            }
            cutoff = shiftedCutoff;
        }
        if constexpr (! plain)
            coeffs.update (cutoff, k.filterRes, sampleRate);

        // Taps, read before either line is written.
        float loopTap[2], delayTap[2], loopTapPP[2], delayTapPP[2], feed[2], lockOut[2], wet[2], x[2];
        const Tap delayAt (st.write, length, k.delay);
        const Tap loopAt = plain || loopLength == k.delay ? delayAt : Tap (st.write, length, loopLength);
        for (int c = 0; c < C; ++c)
        {
            loopTap[c] = loopAt.read (loopLines[c]);
            delayTap[c] = delayAt.read (delayLines[c]);
            x[c] = io[c][n];
        }

        const auto pp = k.pingPong;
        if constexpr (C == 2)
        {
            delayTapPP[0] = delayTap[0] + (delayTap[1] - delayTap[0]) * pp;
            delayTapPP[1] = delayTap[1] + (delayTap[0] - delayTap[1]) * pp;
            const auto ppLoop = plain ? pp : pp * (1.0f - k.lock * pingPongLoopKeep);
            loopTapPP[0] = loopTap[0] + (loopTap[1] - loopTap[0]) * ppLoop;
            loopTapPP[1] = loopTap[1] + (loopTap[0] - loopTap[1]) * ppLoop;
            const auto inL = x[0] * k.srcGain;
            const auto inR = x[1] * k.srcGain;
            const auto mono = (inL + inR) * 0.70710677f;
            feed[0] = inL + (mono - inL) * pp;
            feed[1] = inR * (1.0f - pp);
        }
        else
        {
            delayTapPP[0] = delayTap[0];
            loopTapPP[0] = loopTap[0];
            feed[0] = x[0] * k.srcGain;
        }

        // Line writes and the loop's audible output.
        const auto loopFeedback = k.feedback + k.lock * (1.0f - k.feedback);
        const auto satAmount = k.sat * k.lock;
        const auto inputKeep = 1.0f - k.lock;
        for (int c = 0; c < C; ++c)
        {
            auto v = feed[c] + k.feedback * delayTapPP[c];
            delayLines[c][st.write] = finite (v) ? v : 0.0f;

            if constexpr (plain)
            {
                // Unlocked: the loop feedback is the feedback, all input enters, no saturation.
                v = feed[c] + loopTapPP[c] * k.feedback;
                loopLines[c][st.write] = finite (v) ? v : 0.0f;
                lockOut[c] = loopTap[c];
                continue;
            }

            auto r = loopTapPP[c] * loopFeedback;
            if (satAmount > 0.0f)
            {
                const auto t = std::tanh (drive * r) / drive;
                r = r + (t - r) * satAmount;
            }
            v = feed[c] * inputKeep + r;
            loopLines[c][st.write] = finite (v) ? v : 0.0f;

            lockOut[c] = loopTap[c];
            if (ringDepth != 0.0f)
            {
                const auto m = loopTap[c] * (0.15f + 0.85f * 1.4142135f * ringSine);
                lockOut[c] = loopTap[c] + (m - loopTap[c]) * ringDepth;
            }
        }

        // Evolving echo on top of the loop; an idle echo returns silence without changing.
        if (! plain && (block.echoActive || ! evolvingEcho.isIdle()))
        {
            const auto echo = evolvingEcho.process (lockOut[0], lockOut[C - 1], loopLength, block.echoActive,
                                                    block.jitter);
            if constexpr (C == 2)
            {
                lockOut[0] += echo.first * k.lock;
                lockOut[1] += echo.second * k.lock;
            }
            else
            {
                lockOut[0] += (echo.first + echo.second) * 0.5f * k.lock;
            }
        }

        const auto duckGain = 1.0f - duckEnvelope * k.duck * k.lock;
        const auto lockTrim = 1.0f - 0.29289323f * k.lock;
        for (int c = 0; c < C; ++c)
        {
            // Unlocked, the wet signal is the loop line's tap: the lock terms add or scale by an
            // exact 0 or 1 (at most the sign of a zero result differs, which nothing downstream sees).
            if constexpr (plain)
                wet[c] = lockOut[c];
            else
                wet[c] = (lockOut[c] * duckGain + delayTap[c] * k.lock) * lockTrim;
        }

        if constexpr (C == 2)
        {
            const auto mid = (wet[0] + wet[1]) * 0.5f;
            const auto side = (wet[0] - wet[1]) * 0.5f * k.width;
            wet[0] = mid + side;
            wet[1] = mid - side;
        }

        const auto bypassNow = k.bypass;
        const auto activityCeiling = 1.0f - bypassNow; // no sample's activity can exceed it
        for (int c = 0; c < C; ++c)
        {
            const auto y = x[c] * k.srcGain * k.dry + wet[c] * k.wet;

            // Activity of the envelope on the filter, worked out only when it could raise the maximum.
            if (! plain && activityMax < activityCeiling && std::abs (y) > 0.000001f && bypassNow < 0.99f
                && cutoff != base)
            {
                const auto e = std::log2 (cutoff / base);
                activityMax = std::max (activityMax, activityCeiling * std::min (1.0f, 8.0f * std::abs (e)));
            }

            const auto out = coeffs.process (y, st.ic1[c], st.ic2[c], k.hp, k.lp, k.notch, k.outGain);
            const auto z = plain ? out : bypassNow == 1.0f ? x[c] : out + (x[c] - out) * bypassNow;
            io[c][n] = finite (z) ? z : 0.0f;
        }

        if (++st.write == length)
            st.write = 0;
    }

    st.storeInto (*this);
    block.activityMax = activityMax;
    block.lastCutoff = cutoff;
}

namespace
{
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
TOLVE_ALWAYS_INLINE void uncheckedFilterStep (const float* y, __m128& ic1, __m128& ic2, __m128 a1, __m128 a2,
                                              __m128 a3, float* band, float* low) noexcept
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
bool rewindIfDamaged (bool damagedOutput, float* ic1, float* ic2, const float* startIc1,
                      const float* startIc2) noexcept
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
} // namespace

// Where a line is read over a stretch: for each sample the arithmetic of Tap, written branch-free
// so that it vectorises. Usually the positions simply count up; then the reads are plain runs of
// memory. Inlined everywhere, so that the wide vector paths compile it for their own width.
template <int stretch>
struct StretchTaps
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

    TOLVE_ALWAYS_INLINE void read (const float* __restrict line, float* __restrict out, int count,
                                   int length) const noexcept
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

    const int length = bufferLength;
    const double rate = currentSampleRate;
    const auto sampleRate = static_cast<float> (rate);
    const auto nyquistLimit = 0.49f * sampleRate;
    const auto envelopeCeiling = std::min (nyquistLimit, 20000.0f);
    const auto longestLoop = static_cast<float> (length - 2);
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
                const auto notch = mixed[i] - filterAt[j].k * band[i];
                const auto high = notch - low[i];
                const auto out = (k.hp * high + k.lp * low[i] + k.notch * notch) * k.outGain;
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
                    const auto out = filterAt[j].process (mixed[j * C + c], st.ic1[c], st.ic2[c], k.hp, k.lp,
                                                          k.notch, k.outGain);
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
void DelayProcessor::processPlainWide (float* const* io, int from, int to, BlockSetup& block) noexcept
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
    const auto base = std::min (0.49f * sampleRate, k.filterHz);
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
            const auto notch = mixed[i] - coeffs.k * band[i];
            const auto high = notch - low[i];
            const auto out = (k.hp * high + k.lp * low[i] + k.notch * notch) * k.outGain;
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

template void DelayProcessor::processSamples<1> (float* const*, int, BlockSetup&) noexcept;
template void DelayProcessor::processSamples<2> (float* const*, int, BlockSetup&) noexcept;

//==============================================================================
namespace
{
// Whether the column peaks taken at `last` still hold for a window at `start` of `loop` samples:
// the same window, and none of the engine's writes since (one per processed sample, moving on
// from the write position then) landed inside it.
template <typename Peaks>
bool peaksStillHold (const Peaks& last, int start, int loop, std::int64_t processed, int writePosition,
                     int length) noexcept
{
    if (! last.valid || start != last.start || loop != last.loopLength)
        return false;
    const auto written = processed - last.processed;
    if (written <= 0 || written >= length)
        return false;
    const auto count = static_cast<int> (written);
    if ((last.writePosition + count) % length != writePosition)
        return false;
    // Relative to the old write position the writes cover [0, count), the window [gap, gap + loop).
    const auto gap = (start - last.writePosition + length) % length;
    return gap >= count && gap + loop <= length;
}
} // namespace

void DelayProcessor::publishWaveform() noexcept
{
    auto& slot = waveformSlots[waveformWriteSlot];
    const int length = bufferLength;

    auto loop = static_cast<int> (uiLoopLength);
    loop = loop <= 0 ? 1 : std::min (loop, std::max (1, length - 2));
    slot.loopLength = loop;

    const auto processed = processedSamples.load (std::memory_order_relaxed);
    const auto offset = static_cast<int> (processed % loop);
    slot.offset = offset;

    auto start = writePosition - offset - loop;
    while (start < 0)
        start += length;

    auto& last = lastWaveformPeaks;
    constexpr auto columns = tolve::WaveformSnapshot::numColumns;
    if (peaksStillHold (last, start, loop, processed, writePosition, length))
    {
        std::copy (last.peaks, last.peaks + columns, slot.peaks);
    }
    else
    {
        const auto* left = loopBuffer.getReadPointer (0);
        const auto* right = loopBuffer.getReadPointer (1);
        const auto loop64 = static_cast<std::int64_t> (loop);

        for (int i = 0; i < columns; ++i)
        {
            const auto a = static_cast<int> ((2 * i * loop64) / 455);
            auto b = static_cast<int> (((2 * i + 2) * loop64) / 455);
            b = std::max (b, a + 1);
            b = std::min (b, loop);
            const int stride = std::max (1, (b - a) / 6);

            float peak = 0.0f;
            if (start + b <= length) // the column does not wrap
            {
                // Left and right in separate running maxima: the reads need not wait for each other.
                float peakLeft = 0.0f, peakRight = 0.0f;
                for (int j = start + a; j < start + b; j += stride)
                {
                    peakLeft = std::max (peakLeft, std::abs (left[j]));
                    peakRight = std::max (peakRight, std::abs (right[j]));
                }
                peak = std::max (peakLeft, peakRight);
            }
            else
            {
                for (int j = a; j < b; j += stride)
                {
                    auto index = start + j;
                    if (index >= length)
                        index -= length;
                    peak = std::max (peak, std::max (std::abs (left[index]), std::abs (right[index])));
                }
            }
            slot.peaks[i] = peak;
        }

        std::copy (slot.peaks, slot.peaks + columns, last.peaks);
        last.valid = true;
        last.start = start;
        last.loopLength = loop;
    }
    last.processed = processed;
    last.writePosition = writePosition;

    const auto old = waveformExchange.exchange (waveformWriteSlot | tolve::waveformExchange::freshFlag);
    waveformWriteSlot = old & tolve::waveformExchange::slotMask;
}

const tolve::WaveformSnapshot& DelayProcessor::readWaveform() noexcept
{
    if ((waveformExchange.load() & tolve::waveformExchange::freshFlag) != 0)
        waveformReadSlot = waveformExchange.exchange (waveformReadSlot) & tolve::waveformExchange::slotMask;
    return waveformSlots[waveformReadSlot];
}

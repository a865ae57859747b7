// The per-block audio path of DelayProcessor: preamble, the per-sample chain and the epilogue
// that feeds the editor. Everything that is constant over a block, or unchanged since the last
// sample, is computed once; the results are the same as evaluating every formula per sample.
#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
constexpr float halfPi = 1.5707963267948966f;
constexpr double twoPi = 6.283185307179586;
constexpr float pi = 3.14159265358979323846f;

inline bool finite (float v) noexcept { return std::isfinite (v); }

// Linear read of a line at a fractional delay; non-finite samples count as 0.
inline float readLine (const float* line, int writePosition, int length, float delay) noexcept
{
    auto p = static_cast<float> (writePosition) - delay;
    if (p < 0.0f)
        p += static_cast<float> (length);
    auto i0 = static_cast<int> (p);
    const auto f = p - static_cast<float> (i0);
    // A position a hair below 0 rounds up to exactly the length once the length is added; it is
    // position 0 then, not one past the used part of the line.
    if (i0 >= length)
        i0 -= length;
    const auto i1 = i0 + 1 == length ? 0 : i0 + 1;
    auto a = line[i0];
    auto b = line[i1];
    if (! finite (a))
        a = 0.0f;
    if (! finite (b))
        b = 0.0f;
    return a + (b - a) * f;
}

float blockPeak (const float* data, int numSamples) noexcept
{
    float peak = 0.0f;
    for (int i = 0; i < numSamples; ++i)
        peak = std::max (peak, std::abs (data[i]));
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
};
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

    // Input trim, then non-finite input zeroed.
    inputTrim.process (buffer, numChannels, p.inGain, p.bypass);
    for (int c = 0; c < numChannels; ++c)
    {
        auto* data = buffer.getWritePointer (c);
        for (int i = 0; i < numSamples; ++i)
            if (! finite (data[i]))
                data[i] = 0.0f;
    }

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

    for (int c = 0; c < numChannels; ++c)
        raisePeak (inputPeaks[(size_t) c], blockPeak (buffer.getReadPointer (c), numSamples));

    if (! std::isfinite (envelope))
        envelope = 0.0;

    const auto attackCoeff = std::exp (-1.0 / (currentSampleRate * params.scAttack / 1000.0));
    const auto releaseCoeff = std::exp (-1.0 / (currentSampleRate * params.scRelease / 1000.0));

    float lastCutoff = params.filterHz;
    float activityMax = 0.0f;

    if (numSamples > 0)
    {
        if (numChannels >= 2)
            processSamples<2> (buffer.getArrayOfWritePointers(), detectorL, detectorR, sanitiseDetector,
                               numSamples, params, attackCoeff, releaseCoeff, lastCutoff, activityMax);
        else
            processSamples<1> (buffer.getArrayOfWritePointers(), detectorL, detectorR, sanitiseDetector,
                               numSamples, params, attackCoeff, releaseCoeff, lastCutoff, activityMax);
        loopClear = delayClear = false;
    }

    for (int c = 0; c < numChannels; ++c)
        raisePeak (outputPeaks[(size_t) c], blockPeak (buffer.getReadPointer (c), numSamples));

    uiFilterCutoff.store (lastCutoff, std::memory_order_relaxed);
    uiEnvelopeActivity.store (activityMax, std::memory_order_relaxed);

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

template <int numChannels>
void DelayProcessor::processSamples (float* const* io, const float* detectorL, const float* detectorR,
                                     bool sanitiseDetector, int numSamples, const Snapshot& p,
                                     double attackCoeff, double releaseCoeff, float& lastCutoff,
                                     float& activityMax) noexcept
{
    constexpr int C = numChannels;
    const auto sampleRate = static_cast<float> (currentSampleRate);
    const auto nyquistLimit = 0.49f * sampleRate;
    const auto envelopeCeiling = std::min (nyquistLimit, 20000.0f);
    const auto longestLoop = static_cast<float> (bufferLength - 2);
    const bool locked = p.lock;
    const bool echoActive = locked && (p.lockJitter || (C == 2 && p.pingPong && ! pingPongAtLock));
    const float pingPongLoopKeep = pingPongAtLock ? 0.0f : 1.0f;

    float* loopLines[2] = { loopBuffer.getWritePointer (0), loopBuffer.getWritePointer (1) };
    float* delayLines[2] = { delayBuffer.getWritePointer (0), delayBuffer.getWritePointer (1) };

    FilterCoefficients coeffs;
    float cutoff = lastCutoff;

    for (int n = 0; n < numSamples; ++n)
    {
        // Detector.
        float duckEnvelope = 0.0f;
        if (detectorL != nullptr)
        {
            auto l = detectorL[n];
            auto r = detectorR[n];
            if (sanitiseDetector)
            {
                if (! finite (l)) l = 0.0f;
                if (! finite (r)) r = 0.0f;
            }
            const auto d = 0.5f * (std::abs (l) + std::abs (r));
            const auto dd = static_cast<double> (d);
            const auto coefficient = dd > envelope ? attackCoeff : releaseCoeff;
            envelope = dd + (envelope - dd) * coefficient;
        }
        else
        {
            envelope = envelope * releaseCoeff; // silence: d = 0, which is never above the state
        }
        duckEnvelope = std::min (1.0f, static_cast<float> (3.0 * envelope));

        // Ramps.
        const auto duck = duckAmount.getNextValue();
        const auto srcGain = sourceGain.getNextValue();
        const auto outGainNow = outputGain.getNextValue();
        const auto delayNow = smoothedDelay.getNextValue();
        const auto loopSmoothed = smoothedLoopLength.getNextValue();
        float loopLength = loopSmoothed;
        if (locked)
        {
            loopLength = std::min (lockGrowth, loopSmoothed);
            lockGrowth = std::min (lockGrowth + 1.0f, longestLoop);
        }
        const auto feedbackNow = smoothedFeedback.getNextValue();
        const auto dry = dryGain.getNextValue();
        const auto wetG = wetGain.getNextValue();
        const auto lockNow = lockAmount.getNextValue();
        const auto satNow = smoothedLockSat.getNextValue();
        const auto ringHz = smoothedRingHz.getNextValue();
        const auto ringOnNow = ringOn.getNextValue();
        const auto bypassNow = bypassAmount.getNextValue();

        // Ring oscillator: always running; its sine is only needed while it is heard.
        const auto ringDepth = ringOnNow * lockNow;
        float ringSine = 0.0f;
        if (ringDepth != 0.0f)
            ringSine = static_cast<float> (std::sin (ringPhase));
        ringPhase += twoPi * ringHz / currentSampleRate;
        if (ringPhase > twoPi)
            ringPhase -= twoPi;
        const auto drive = 1.0f + 9.0f * satNow;

        // Output filter cutoff and coefficients.
        const auto filterHz = smoothedFilterHz.getNextValue();
        const auto filterEnv = smoothedFilterEnv.getNextValue();
        const auto filterRes = smoothedFilterRes.getNextValue();
        const auto hp = hpWeight.getNextValue();
        const auto lp = lpWeight.getNextValue();
        const auto notchW = notchWeight.getNextValue();
        const auto base = std::min (nyquistLimit, filterHz);
        cutoff = base;
        if (duckEnvelope != 0.0f && filterEnv != 0.0f)
        {
            cutoff = base * std::exp2 (filterEnv * duckEnvelope);
            cutoff = std::min (cutoff, envelopeCeiling);
            if (cutoff < 20.0f)
                cutoff = 20.0f;
        }
        coeffs.update (cutoff, filterRes, sampleRate);

        const auto pp = pingPongAmount.getNextValue();
        const auto widthNow = smoothedWidth.getNextValue();

        // Taps, read before either line is written.
        float loopTap[2], delayTap[2], loopTapPP[2], delayTapPP[2], feed[2], lockOut[2], wet[2], x[2];
        for (int c = 0; c < C; ++c)
        {
            loopTap[c] = readLine (loopLines[c], writePosition, bufferLength, loopLength);
            delayTap[c] = readLine (delayLines[c], writePosition, bufferLength, delayNow);
            x[c] = io[c][n];
        }

        if constexpr (C == 2)
        {
            delayTapPP[0] = delayTap[0] + (delayTap[1] - delayTap[0]) * pp;
            delayTapPP[1] = delayTap[1] + (delayTap[0] - delayTap[1]) * pp;
            const auto ppLoop = pp * (1.0f - lockNow * pingPongLoopKeep);
            loopTapPP[0] = loopTap[0] + (loopTap[1] - loopTap[0]) * ppLoop;
            loopTapPP[1] = loopTap[1] + (loopTap[0] - loopTap[1]) * ppLoop;
            const auto inL = x[0] * srcGain;
            const auto inR = x[1] * srcGain;
            const auto mono = (inL + inR) * 0.70710677f;
            feed[0] = inL + (mono - inL) * pp;
            feed[1] = inR * (1.0f - pp);
        }
        else
        {
            delayTapPP[0] = delayTap[0];
            loopTapPP[0] = loopTap[0];
            feed[0] = x[0] * srcGain;
        }

        // Line writes and the loop's audible output.
        const auto loopFeedback = feedbackNow + lockNow * (1.0f - feedbackNow);
        const auto satAmount = satNow * lockNow;
        const auto inputKeep = 1.0f - lockNow;
        for (int c = 0; c < C; ++c)
        {
            auto v = feed[c] + feedbackNow * delayTapPP[c];
            delayLines[c][writePosition] = finite (v) ? v : 0.0f;

            auto r = loopTapPP[c] * loopFeedback;
            if (satAmount > 0.0f)
            {
                const auto t = std::tanh (drive * r) / drive;
                r = r + (t - r) * satAmount;
            }
            v = feed[c] * inputKeep + r;
            loopLines[c][writePosition] = finite (v) ? v : 0.0f;

            lockOut[c] = loopTap[c];
            if (ringDepth != 0.0f)
            {
                const auto m = loopTap[c] * (0.15f + 0.85f * 1.4142135f * ringSine);
                lockOut[c] = loopTap[c] + (m - loopTap[c]) * ringDepth;
            }
        }

        // Evolving echo on top of the loop.
        if (echoActive || ! evolvingEcho.isIdle())
        {
            const auto echo = evolvingEcho.process (lockOut[0], C == 2 ? lockOut[C - 1] : lockOut[0],
                                                    loopLength, echoActive, p.lockJitter);
            if constexpr (C == 2)
            {
                lockOut[0] += echo.first * lockNow;
                lockOut[1] += echo.second * lockNow;
            }
            else
            {
                lockOut[0] += (echo.first + echo.second) * 0.5f * lockNow;
            }
        }

        const auto duckGain = 1.0f - duckEnvelope * duck * lockNow;
        const auto lockTrim = 1.0f - 0.29289323f * lockNow;
        for (int c = 0; c < C; ++c)
            wet[c] = (lockOut[c] * duckGain + delayTap[c] * lockNow) * lockTrim;

        if constexpr (C == 2)
        {
            const auto mid = (wet[0] + wet[1]) * 0.5f;
            const auto side = (wet[0] - wet[1]) * 0.5f * widthNow;
            wet[0] = mid + side;
            wet[1] = mid - side;
        }

        // Activity of the envelope on the filter, only worked out when the cutoff moved.
        float activity = 0.0f;
        if (cutoff != base)
        {
            const auto e = std::log2 (cutoff / base);
            activity = (1.0f - bypassNow) * std::min (1.0f, 8.0f * std::abs (e));
        }

        for (int c = 0; c < C; ++c)
        {
            const auto y = x[c] * srcGain * dry + wet[c] * wetG;

            if (std::abs (y) > 0.000001f && bypassNow < 0.99f)
                activityMax = std::max (activityMax, activity);

            const auto diff = y - filterIc2[c];
            const auto band = coeffs.a1 * filterIc1[c] + coeffs.a2 * diff;
            const auto low = filterIc2[c] + coeffs.a2 * filterIc1[c] + coeffs.a3 * diff;
            filterIc1[c] = 2.0f * band - filterIc1[c];
            filterIc2[c] = 2.0f * low - filterIc2[c];
            const auto notch = y - coeffs.k * band;
            const auto high = notch - low;
            const auto f = hp * high + lp * low + notchW * notch;
            const auto out = f * outGainNow;
            if (! finite (out) || ! finite (filterIc1[c]) || ! finite (filterIc2[c]))
                filterIc1[c] = filterIc2[c] = 0.0f;

            auto z = bypassNow == 1.0f ? x[c] : out + (x[c] - out) * bypassNow;
            io[c][n] = finite (z) ? z : 0.0f;
        }

        if (++writePosition == bufferLength)
            writePosition = 0;
    }

    lastCutoff = cutoff;
}

template void DelayProcessor::processSamples<1> (float* const*, const float*, const float*, bool, int,
                                                 const Snapshot&, double, double, float&, float&) noexcept;
template void DelayProcessor::processSamples<2> (float* const*, const float*, const float*, bool, int,
                                                 const Snapshot&, double, double, float&, float&) noexcept;

//==============================================================================
void DelayProcessor::publishWaveform() noexcept
{
    auto& slot = waveformSlots[waveformWriteSlot];
    const int length = bufferLength;

    auto loop = static_cast<int> (uiLoopLength);
    loop = loop <= 0 ? 1 : std::min (loop, std::max (1, length - 2));
    slot.loopLength = loop;

    const auto offset = static_cast<int> (processedSamples.load (std::memory_order_relaxed) % loop);
    slot.offset = offset;

    auto start = writePosition - offset - loop;
    while (start < 0)
        start += length;

    const auto* left = loopBuffer.getReadPointer (0);
    const auto* right = loopBuffer.getReadPointer (1);
    const auto loop64 = static_cast<std::int64_t> (loop);

    for (int i = 0; i < tolve::WaveformSnapshot::numColumns; ++i)
    {
        const auto a = static_cast<int> ((2 * i * loop64) / 455);
        auto b = static_cast<int> (((2 * i + 2) * loop64) / 455);
        b = std::max (b, a + 1);
        b = std::min (b, loop);
        const int stride = std::max (1, (b - a) / 6);

        float peak = 0.0f;
        for (int j = a; j < b; j += stride)
        {
            auto index = start + j;
            if (index >= length)
                index -= length;
            peak = std::max (peak, std::max (std::abs (left[index]), std::abs (right[index])));
        }
        slot.peaks[i] = peak;
    }

    const auto old = waveformExchange.exchange (waveformWriteSlot | tolve::waveformExchange::freshFlag);
    waveformWriteSlot = old & tolve::waveformExchange::slotMask;
}

const tolve::WaveformSnapshot& DelayProcessor::readWaveform() noexcept
{
    if ((waveformExchange.load() & tolve::waveformExchange::freshFlag) != 0)
        waveformReadSlot = waveformExchange.exchange (waveformReadSlot) & tolve::waveformExchange::slotMask;
    return waveformSlots[waveformReadSlot];
}

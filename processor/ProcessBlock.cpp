// The per-block audio path of DelayProcessor: the preamble, the per-sample chain, the epilogue
// that feeds the editor and the waveform picture. Settled stretches (SettledRuns.cpp) and plain
// ones (PlainRuns.cpp) take over where they can. Everything that is constant over a block, or
// unchanged since the last sample, is computed once; the results are the same as evaluating
// every formula per sample.
#include "processor/EngineKernels.h"

using namespace tolve::engine;

namespace
{
constexpr float halfPi = 1.5707963267948966f;

// The largest magnitude in a channel; with `sanitise`, non-finite samples are first replaced by 0
// in place, in the same pass. Eight running maxima side by side vectorise, and the order does not
// matter: magnitudes are all at least +0, and what is measured holds no NaN (the input is
// sanitised here, and every output sample is checked).
template <bool sanitise> float blockPeak (float* data, int numSamples) noexcept
{
    // Any magnitude above the largest finite float is infinity, and NaN compares false, so "at
    // most `largest`" is the test for a finite sample in both the vector and the scalar paths.
    constexpr auto largest = std::numeric_limits<float>::max();
    alignas (16) float lanes[8] {};
    int i = 0;
#if defined(__SSE2__)
    // Clearing the sign bit of each lane gives the magnitude without a branch.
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
            // ANDing with the all-ones or all-zeros compare mask keeps a finite sample unchanged
            // and turns a non-finite one into +0, which is then stored back.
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
    // Without SSE2 the lanes stay at their zero start, so the final fold leaves the scalar peak as
    // it is.
    _mm_store_ps (lanes, low);
    _mm_store_ps (lanes + 4, high);
#endif
    float peak = 0.0f;
    // The tail that does not fill a group of eight is handled here, as is the whole channel when
    // SSE2 is absent.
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

// Keeps the larger of the stored and the new peak, so within this code the meter field only grows.
void raisePeak (std::atomic<float>& field, float peak) noexcept
{
    const auto old = field.load (std::memory_order_relaxed);
    field.store (std::max (old, peak), std::memory_order_relaxed);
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
    // At most two main channels are processed; any further channels, such as a sidechain, are only
    // read.
    const int numChannels = std::max (0, std::min (mainChannels, 2));

    const auto p = readParameters();

    // Input trim, then non-finite input zeroed while the input meters take their peaks.
    inputTrim.process (buffer, numChannels, p.inGain, p.bypass);
    // Sanitising the main input here, before anything reads it, is why the main-input detector
    // below needs no sanitising of its own.
    for (int c = 0; c < numChannels; ++c)
        raisePeak (inputPeaks[(size_t) c], blockPeak<true> (buffer.getWritePointer (c), numSamples));

    // Host tempo and transport.
    bool playing = true;
    if (auto* head = getPlayHead())
    {
        if (const auto position = head->getPosition())
        {
            // A missing, non-finite or non-positive tempo leaves the last accepted value in place.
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
    // On the block where lock switches on, the delay is rounded to whole samples and both delay
    // and loop length jump there without a ramp. Loop growth restarts from that length, and the
    // ping-pong state at that moment is remembered. This must run before lockWasOn is updated on
    // the next line.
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
    // The decibel parameter becomes a linear gain, e.g. -6 dB gives about 0.501 and 0 dB gives 1.
    outputGain.setTargetValue (std::pow (10.0f, params.outGain / 20.0f));

    // Detector source.
    const float* detectorL = nullptr;
    const float* detectorR = nullptr;
    bool sanitiseDetector = false;
    // Source 1 reads the sidechain channels that follow the main bus in the host buffer, clamped
    // to what the buffer actually holds. A mono sidechain feeds both detector sides, and those
    // channels were not sanitised above, hence the flag.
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

    // Equal-power crossfade: at mix 0.5 both gains are about 0.7071, and their squares always sum
    // to 1.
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
    // One-pole follower coefficients per time constant, e.g. 48000 Hz with 10 ms gives exp(-1/480)
    // ≈ 0.99792. Index 1 is attack and index 0 is release.
    block.coefficients[1] = std::exp (-1.0 / (currentSampleRate * params.scAttack / 1000.0));
    block.coefficients[0] = std::exp (-1.0 / (currentSampleRate * params.scRelease / 1000.0));
    block.locked = params.lock;
    block.jitter = params.lockJitter;
    // The evolving echo is driven only while locked, and then only for jitter or for stereo
    // ping-pong switched on after the lock.
    block.echoActive = params.lock && (params.lockJitter || (numChannels == 2 && params.pingPong && ! pingPongAtLock));
    block.lastCutoff = params.filterHz;

    if (numSamples > 0)
    {
        if (numChannels >= 2)
            processSamples<2> (buffer.getArrayOfWritePointers(), numSamples, block);
        else
            processSamples<1> (buffer.getArrayOfWritePointers(), numSamples, block);
        // The clear requests are dropped only once samples have actually run through the lines.
        loopClear = delayClear = false;
    }

    for (int c = 0; c < numChannels; ++c)
        raisePeak (outputPeaks[(size_t) c], blockPeak<false> (buffer.getWritePointer (c), numSamples));

    uiFilterCutoff.store (block.lastCutoff, std::memory_order_relaxed);
    uiEnvelopeActivity.store (block.activityMax, std::memory_order_relaxed);

    processedSamples.fetch_add (numSamples);
    // While locked, the editor sees the loop as far as it has grown, not the ramp's target.
    uiLoopLength = params.lock ? std::min (lockGrowth, smoothedLoopLength.getCurrentValue())
                               : smoothedLoopLength.getCurrentValue();
    uiLockAmount.store (lockAmount.getCurrentValue(), std::memory_order_relaxed);

    waveformCountdown -= numSamples;
    if (waveformCountdown <= 0)
    {
        publishWaveform();
        // About sixty publications a second, e.g. every 800 samples at 48 kHz. The floor of 1
        // stops a very low rate from publishing on every block forever.
        waveformCountdown = std::max (1, static_cast<int> (currentSampleRate / 60.0));
    }
}

// Returns how many samples remain until the slowest of the listed ramps reaches its target, and 0
// when all have settled. processSamples uses this to split the block.
int DelayProcessor::longestRampLeft() const noexcept
{
    int longest = 0;
    for (const auto* r :
         { &smoothedDelay,      &smoothedFeedback, &dryGain,           &wetGain,          &lockAmount,
           &smoothedLoopLength, &smoothedLockSat,  &smoothedRingHz,    &ringOn,           &bypassAmount,
           &pingPongAmount,     &smoothedWidth,    &smoothedFilterEnv, &smoothedFilterHz, &smoothedFilterRes,
           &hpWeight,           &lpWeight,         &notchWeight,       &duckAmount,       &sourceGain,
           &outputGain })
        longest = std::max (longest, r->stepsLeft());
    return longest;
}

// The samples while any ramp still moves, then the settled rest of the block, where the same
// formulas run with the ramp values held in registers.
template <int numChannels>
void DelayProcessor::processSamples (float* const* io, int numSamples, BlockSetup& block) noexcept
{
    // Only the first `ramping` samples need per-sample ramp steps; the rest of the block sees
    // constant controls.
    const int ramping = std::min (numSamples, longestRampLeft());
    if (ramping > 0)
        processRun<numChannels, Run::ramping> (io, 0, ramping, block);
    if (ramping == numSamples)
        return;

    const auto k = settledControls (*this);
    // Plain needs every lock, envelope, bypass and echo term to be exactly neutral and the loop
    // tap to coincide with the delay tap, so the simpler arithmetic gives the same result.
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

    // The engine state is worked on in locals and written back by storeInto at the end of the run.
    RunState st (*this);
    float activityMax = block.activityMax;
    float cutoff = block.lastCutoff;

    const auto [length, rate, sampleRate, nyquistLimit, envelopeCeiling, longestLoop] = RunLimits (bufferLength,
                                                                                                   currentSampleRate);
    const bool locked = block.locked;
    // If ping-pong was on when lock engaged, the loop keeps swapping at full depth; otherwise its
    // swap fades out as lock rises.
    const float pingPongLoopKeep = pingPongAtLock ? 0.0f : 1.0f;

    float* const loopLines[2] = { loopBuffer.getWritePointer (0), loopBuffer.getWritePointer (1) };
    float* const delayLines[2] = { delayBuffer.getWritePointer (0), delayBuffer.getWritePointer (1) };

    FilterCoefficients coeffs;
    float shiftedFrom = -1.0f, shift = 0.0f, shiftedCutoff = 0.0f; // the last envelope shift worked out

    constexpr bool plain = run == Run::plain;
    Controls k {};
    if constexpr (run != Run::ramping)
        k = settledControls (*this);
    // In a plain run the cutoff cannot move, so the filter coefficients are computed once for the
    // whole run.
    if constexpr (plain)
        coeffs.update (std::min (nyquistLimit, k.filterHz), k.filterRes, sampleRate);

    for (int n = from; n < to; ++n)
    {
        st.env = block.follow (st.env, n);
        // Three times the follower, capped at 1, e.g. an envelope of 0.2 gives 0.6.
        const auto duckEnvelope = std::min (1.0f, static_cast<float> (3.0 * st.env));

        // Ramps.
        if constexpr (run == Run::ramping)
            k = nextControls (*this);
        float loopLength = k.loopLength;
        if (! plain && locked)
        {
            // While locked, the loop in use grows by one sample per sample from the length at
            // lock, up to the target and longestLoop.
            loopLength = std::min (st.growth, k.loopLength);
            st.growth = std::min (st.growth + 1.0f, longestLoop);
        }

        // Ring oscillator: always running; its sine is only needed while it is heard.
        const auto ringDepth = plain ? 0.0f : k.ringOn * k.lock;
        float ringSine = 0.0f;
        if (! plain && ringDepth != 0.0f)
            ringSine = static_cast<float> (std::sin (st.phase));
        // The phase advances even when the sine is not used, so the ring restarts in step when it
        // is heard again.
        st.phase += twoPi * k.ringHz / rate;
        if (st.phase > twoPi)
            st.phase -= twoPi;
        // Saturation drive runs from 1 at sat 0 to 10 at sat 1.
        const auto drive = 1.0f + 9.0f * k.sat;

        // Output filter cutoff and coefficients.
        const auto base = std::min (nyquistLimit, k.filterHz);
        cutoff = base;
        if (! plain && duckEnvelope != 0.0f && k.filterEnv != 0.0f)
        {
            const auto octaves = k.filterEnv * duckEnvelope;
            // The exp2 is redone only when the shift or the base has changed since the last
            // sample.
            if (octaves != shift || base != shiftedFrom)
            {
                shift = octaves;
                shiftedFrom = base;
                // e.g. base 1000 Hz with one octave of shift gives 2000 Hz, kept between 20 Hz and
                // the envelope ceiling.
                shiftedCutoff = std::max (20.0f, std::min (base * std::exp2 (octaves), envelopeCeiling));
            }
            cutoff = shiftedCutoff;
        }
        if constexpr (! plain)
            coeffs.update (cutoff, k.filterRes, sampleRate);

        // Taps, read before either line is written.
        float loopTap[2], delayTap[2], loopTapPP[2], delayTapPP[2], feed[2], lockOut[2], wet[2], x[2];
        const Tap delayAt (st.write, length, k.delay);
        // When both lengths match, the loop reuses the delay tap position instead of computing a
        // second one.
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
            // Ping-pong crossfades each tap toward the other side: at 0 the sides stay, at 1 they
            // are fully swapped.
            delayTapPP[0] = delayTap[0] + (delayTap[1] - delayTap[0]) * pp;
            delayTapPP[1] = delayTap[1] + (delayTap[0] - delayTap[1]) * pp;
            const auto ppLoop = plain ? pp : pp * (1.0f - k.lock * pingPongLoopKeep);
            loopTapPP[0] = loopTap[0] + (loopTap[1] - loopTap[0]) * ppLoop;
            loopTapPP[1] = loopTap[1] + (loopTap[0] - loopTap[1]) * ppLoop;
            const auto inL = x[0] * k.srcGain;
            const auto inR = x[1] * k.srcGain;
            // At full ping-pong the left feed is the 1/√2-scaled mono sum and the right feed is
            // silent, so the input enters on one side and bounces.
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
            // A non-finite value is written as 0, so it cannot circulate in the line.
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
                // tanh(drive·r)/drive keeps small signals at about unity gain and limits large
                // ones to ±1/drive. satAmount crossfades toward that.
                const auto t = std::tanh (drive * r) / drive;
                r = r + (t - r) * satAmount;
            }
            v = feed[c] * inputKeep + r;
            loopLines[c][st.write] = finite (v) ? v : 0.0f;

            lockOut[c] = loopTap[c];
            if (ringDepth != 0.0f)
            {
                // The modulator keeps 0.15 of the signal and adds an 0.85·√2-scaled sine, so it
                // swings between about -1.05 and 1.35.
                const auto m = loopTap[c] * (0.15f + 0.85f * 1.4142135f * ringSine);
                lockOut[c] = loopTap[c] + (m - loopTap[c]) * ringDepth;
            }
        }

        // Evolving echo on top of the loop; an idle echo returns silence without changing.
        if (! plain && (block.echoActive || ! evolvingEcho.isIdle()))
        {
            // In mono the single channel is passed as both sides.
            const auto echo = evolvingEcho.process (lockOut[0], lockOut[C - 1], loopLength, block.echoActive,
                                                    block.jitter);
            if constexpr (C == 2)
            {
                lockOut[0] += echo.first * k.lock;
                lockOut[1] += echo.second * k.lock;
            }
            else
            {
                // In mono the two echo sides are averaged.
                lockOut[0] += (echo.first + echo.second) * 0.5f * k.lock;
            }
        }

        // Ducking applies only in proportion to lock, e.g. envelope 1, duck 0.5, lock 1 gives a
        // gain of 0.5.
        const auto duckGain = 1.0f - duckEnvelope * k.duck * k.lock;
        // At full lock the trim is 1 - (1 - 1/√2) = 0.7071, offsetting the loop and delay taps
        // being summed.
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
            // Width scales only the side part: 0 gives mono, 1 leaves the pair unchanged.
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
                // Activity is eight times the shift in octaves, e.g. cutoff 1.09 × base gives
                // about 0.124 octave and activity ≈ 0.99 × ceiling.
                const auto e = std::log2 (cutoff / base);
                activityMax = std::max (activityMax, activityCeiling * std::min (1.0f, 8.0f * std::abs (e)));
            }

            const auto out = coeffs.process (y, st.ic1[c], st.ic2[c], k.hp, k.lp, k.notch, k.outGain);
            // Full bypass returns the trimmed input exactly; between 0 and 1 the filtered output
            // crossfades toward it.
            const auto z = plain ? out : bypassNow == 1.0f ? x[c] : out + (x[c] - out) * bypassNow;
            io[c][n] = finite (z) ? z : 0.0f;
        }

        // The write position wraps at the line length, one step per sample.
        if (++st.write == length)
            st.write = 0;
    }

    st.storeInto (*this);
    // The maximum activity and the last cutoff carry over to the next run in the block and then to
    // the editor.
    block.activityMax = activityMax;
    block.lastCutoff = cutoff;
}

// processSamples is instantiated for both channel counts that processBlock dispatches to.
template void DelayProcessor::processSamples<1> (float* const*, int, BlockSetup&) noexcept;
template void DelayProcessor::processSamples<2> (float* const*, int, BlockSetup&) noexcept;
// The stretch paths hand what they cannot split to these.
template void DelayProcessor::processRun<1, DelayProcessor::Run::settled> (float* const*, int, int, BlockSetup&) noexcept;
template void DelayProcessor::processRun<2, DelayProcessor::Run::settled> (float* const*, int, int, BlockSetup&) noexcept;
template void DelayProcessor::processRun<1, DelayProcessor::Run::plain> (float* const*, int, int, BlockSetup&) noexcept;
template void DelayProcessor::processRun<2, DelayProcessor::Run::plain> (float* const*, int, int, BlockSetup&) noexcept;

//==============================================================================
namespace
{
// Whether the column peaks taken at `last` still hold for a window at `start` of `loop` samples:
// the same window, and none of the engine's writes since (one per processed sample, moving on
// from the write position then) landed inside it.
template <typename Peaks>
bool peaksStillHold (const Peaks& last, int start, int loop, std::int64_t processed, int writePosition, int length) noexcept
{
    // Any change of window start or length means the stored peaks describe different samples.
    if (! last.valid || start != last.start || loop != last.loopLength)
        return false;
    // No progress, or a full lap or more of writes, cannot be checked against the window, so the
    // peaks are recomputed.
    const auto written = processed - last.processed;
    if (written <= 0 || written >= length)
        return false;
    const auto count = static_cast<int> (written);
    // If the write position did not advance by exactly the count, something else moved it, and the
    // stored peaks are not trusted.
    if ((last.writePosition + count) % length != writePosition)
        return false;
    // Relative to the old write position the writes cover [0, count), the window [gap, gap + loop).
    const auto gap = (start - last.writePosition + length) % length;
    // e.g. length 1000, old write 100, 50 writes (100 to 149), window start 200 and loop 300: gap
    // 100 ≥ 50 and 400 ≤ 1000, so the peaks still hold.
    return gap >= count && gap + loop <= length;
}
} // namespace

void DelayProcessor::publishWaveform() noexcept
{
    // The writer fills its own slot; the exchange at the end hands it to the reader.
    auto& slot = waveformSlots[waveformWriteSlot];
    const int length = bufferLength;

    auto loop = static_cast<int> (uiLoopLength);
    // The displayed loop is kept between 1 and length - 2 samples.
    loop = loop <= 0 ? 1 : std::min (loop, std::max (1, length - 2));
    slot.loopLength = loop;

    const auto processed = processedSamples.load (std::memory_order_relaxed);
    // The offset tells the editor how far playback has moved through the loop.
    const auto offset = static_cast<int> (processed % loop);
    slot.offset = offset;

    // The window ends `offset` samples before the write position, so it covers one loop of
    // already-written samples. Adding length brings it back into the buffer.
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
            // Each column covers 2/455 of the loop, e.g. a loop of 4550 gives column i the samples
            // [20i, 20i + 20).
            const auto a = static_cast<int> ((2 * i * loop64) / 455);
            auto b = static_cast<int> (((2 * i + 2) * loop64) / 455);
            // Every column covers at least one sample and never runs past the loop's end.
            b = std::max (b, a + 1);
            b = std::min (b, loop);
            // About six reads per column: in the 20-sample example the stride is 3 and reads fall
            // at 0, 3, …, 18.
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
                // A column that crosses the buffer's end wraps each index back to the start.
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

        // The fresh peaks and their window are remembered so the next publication can reuse them
        // if nothing inside was overwritten.
        std::copy (slot.peaks, slot.peaks + columns, last.peaks);
        last.valid = true;
        last.start = start;
        last.loopLength = loop;
    }
    last.processed = processed;
    last.writePosition = writePosition;

    // The filled slot is published with the fresh flag, and the slot the exchange held before
    // becomes the next one to write.
    const auto old = waveformExchange.exchange (waveformWriteSlot | tolve::waveformExchange::freshFlag);
    waveformWriteSlot = old & tolve::waveformExchange::slotMask;
}

const tolve::WaveformSnapshot& DelayProcessor::readWaveform() noexcept
{
    // The reader swaps only when something fresh is waiting. It hands back its slot index without
    // the flag, which marks the exchange as consumed.
    if ((waveformExchange.load() & tolve::waveformExchange::freshFlag) != 0)
        waveformReadSlot = waveformExchange.exchange (waveformReadSlot) & tolve::waveformExchange::slotMask;
    return waveformSlots[waveformReadSlot];
}

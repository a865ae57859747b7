/*
 * A plain per-sample model of the delay engine that tests run beside the real one. Settings holds
 * the raw parameter values, `Engine::prepare` sizes the two lines and starts every Ramp at its
 * value, and `Engine::process` then works through one block in place. Each block runs the input
 * Trim, zeroes non-finite input, adopts a valid host tempo and sets new ramp targets. Each sample
 * then runs the detector, the ramps, the ring oscillator, the filter coefficients, the loop and
 * delay lines, the Echo, width and the output filter. `prepare` must come before `process`, since
 * the lines stay empty until then.
 */
#pragma once

// A deliberately plain rendering of the delay engine's per-sample formulas, written from the
// description of the engine rather than from its code: every quantity is recomputed for every
// sample, nothing is cached or skipped. Tests run it beside DelayProcessor to prove that the
// engine's shortcuts change nothing. Only what a session without re-preparing needs is here.

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace reference
{
// Raw parameter values. division indexes beats (clamped to 0..10), so the default 5 gives 0.75 ×
// 60000 / 120 = 375 ms at 120 BPM. filterType 0, 1 and 2 weight the high, low and notch outputs,
// and scSource 1 selects the sidechain for the detector.
struct Settings
{
    float inGain = 0.0f, delayMs = 375.0f, feedback = 0.4f, mix = 0.5f;
    bool sync = true;
    int division = 5;
    bool lock = false;
    float lockSat = 0.0f, lockRing = 0.0f;
    bool lockJitter = false;
    float lockTimeOffset = 0.0f;
    bool pingPong = false;
    float width = 1.0f;
    bool srcMute = false;
    float outGain = 0.0f, scDuck = 0.0f, scAttack = 5.0f, scRelease = 150.0f;
    int scSource = 0;
    float filterEnv = 0.0f, filterHz = 20.0f, filterRes = 0.0f;
    int filterType = 0;
    bool bypass = false;
};

// A linear ramp: a new target starts a ramp of a fixed number of steps from the present value.
struct Ramp
{
    // A Ramp takes steps = floor(seconds × rate) to reach its target; 0.03 s at 48 kHz is 1440
    // steps. countdown is the number of steps still to take.
    float current = 0.0f, target = 0.0f, step = 0.0f;
    int countdown = 0, steps = 0;

    void setup (double rate, double seconds, float value)
    {
        steps = static_cast<int> (std::floor (seconds * rate));
        // setup starts with no ramp running, holding value.
        snap (value);
    }
    void snap (float v)
    {
        current = target = v;
        countdown = 0;
    }
    void setTarget (float v)
    {
        // Repeating the present target does not restart the ramp; only a changed value does.
        if (v == target)
            return;
        // A zero-step ramp (rate × seconds below 1) jumps straight to the new value.
        if (steps <= 0)
        {
            snap (v);
            return;
        }
        target = v;
        countdown = steps;
        // The step is taken from the present value, so a change mid-ramp glides on from where it
        // stands over a full set of steps.
        step = (target - current) / static_cast<float> (countdown);
    }
    float next()
    {
        if (countdown <= 0)
            return target;
        --countdown;
        // The last step assigns the target rather than adding, so float rounding cannot leave the
        // ramp short of it.
        if (countdown > 0)
            current += step;
        else
            current = target;
        return current;
    }
};

// std::round rounds halves away from zero, e.g. 2.5 becomes 3 and −2.5 becomes −3.
inline float roundHalfAway (float v) { return std::round (v); }
inline bool finite (double v) { return std::isfinite (v); }

// A second stereo line of fixed capacity. Its left and right each feed the other through a
// one-pole low-pass and tanh, with slowly wobbling read positions. amount fades the whole thing in
// and out, and mode remembers the jitter setting it runs under.
struct Echo
{
    static constexpr int capacity = 768388;
    static constexpr int longest = 768386;
    std::vector<float> lineL = std::vector<float> (capacity, 0.0f), lineR = std::vector<float> (capacity, 0.0f);
    // filled counts samples written since reset, up to capacity. tap stays silent until filled
    // covers the requested delay.
    int write = 0, filled = 0;
    double rate = 48000.0, coeff = 0.0, amount = 0.0, side = 0.5, cycle = 0.0;
    bool mode = false;
    double lpL = 0.0, lpR = 0.0, lfo1 = 0.0, lfo2 = 1.3;

    // The lines are not cleared here: write and filled going to 0 keep tap silent until enough new
    // samples are written.
    void reset()
    {
        write = filled = 0;
        lpL = lpR = 0.0;
        amount = 0.0;
        side = 0.5;
        cycle = 0.0;
        lfo1 = 0.0;
        lfo2 = 1.3;
    }
    void prepare (double sampleRate)
    {
        reset();
        rate = std::max (sampleRate, 1.0);
        // The one-pole coefficient at 6 kHz: at 48 kHz, 1 − exp(−0.785) ≈ 0.544.
        coeff = 1.0 - std::exp (-37699.11184307752 / rate); // 2π × 6 kHz
    }
    // Reads d samples behind write by linear interpolation between two neighbours, wrapping around
    // the line.
    float tap (const std::vector<float>& line, double d, int filledBefore) const
    {
        if (! (filledBefore >= static_cast<int> (std::ceil (d))))
            return 0.0f;
        double q = write - d;
        if (q < 0.0)
            q += capacity;
        int i = static_cast<int> (q);
        const double f = q - i;
        if (i == capacity) // q just below 0 rounded up to the capacity: position 0
            i = 0;
        const int j = i + 1 == capacity ? 0 : i + 1;
        return static_cast<float> (line[(size_t) i] + (line[(size_t) j] - line[(size_t) i]) * f);
    }
    std::pair<float, float> process (float inL, float inR, float loopLength, bool active, bool jitter)
    {
        const double twoPi = 2.0 * 3.14159265358979323846;
        // The mode follows jitter only once the echo has faded to nothing, so a change never cuts
        // a sounding echo.
        if (mode != jitter)
        {
            if (amount == 0.0)
            {
                reset();
                mode = jitter;
            }
        }
        const bool m = mode;
        // When inactive and silent, the echo returns silence. It resets once if anything was
        // written, so a later start reads no old content.
        if (! (active && m == jitter))
        {
            if (amount == 0.0)
            {
                if (filled == 0)
                    return { 0.0f, 0.0f };
                reset();
                mode = false;
                return { 0.0f, 0.0f };
            }
        }
        const bool fadingOut = ! (active && m == jitter);
        // Jitter mode shortens the echo to 0.75 of the loop, e.g. 18000 samples become 13500.
        const double len = std::clamp (static_cast<double> (loopLength) * (m ? 0.75 : 1.0), 1.0, (double) longest);
        if (fadingOut)
            amount = std::max (0.0, amount - 1.0 / (0.2 * rate));
        else
        {
            // Fade-in lasts 3 s in jitter mode. Otherwise it lasts twice the loop's duration,
            // clamped to 0.2..2 s, so an 18000-sample loop at 48 kHz fades in over 0.75 s.
            // Fade-out always takes 0.2 s.
            const double fade = m ? 3.0 : std::clamp (2.0 * len / rate, 0.2, 2.0);
            amount = std::min (1.0, amount + 1.0 / (fade * rate));
        }
        // cycle counts loop lengths from 0 to 2, so side flips between 0 and 1 every len samples.
        // It moves at most 1/(0.03 × rate) per sample, a 30 ms glide.
        const double sideTarget = cycle < 1.0 ? 0.0 : 1.0;
        const double maxMove = 1.0 / (0.03 * rate);
        side = side < sideTarget ? std::min (sideTarget, side + maxMove) : std::max (sideTarget, side - maxMove);
        // Wobble depth in samples is the smaller of 1.5 % of len and 2 ms (jitter) or 0.7 ms of
        // samples. At 48 kHz with len 18000 that is 96 or 33.6.
        const double depth = std::min (0.015 * len, (m ? 0.002 : 0.0007) * rate);

        const double d1 = std::clamp (std::sin (lfo1) * depth + len, 1.0, (double) longest);
        // The phase advances by a fixed angle per second, whatever the rate.
        lfo1 += 0.45867252742410974 / rate;
        cycle += 1.0 / len;
        if (cycle >= 2.0)
            cycle -= 2.0;
        if (lfo1 >= twoPi)
            lfo1 -= twoPi;
        // Both sides test availability against filled before this sample's write, so they agree on
        // it.
        const int filledBefore = filled;
        const float tapL = tap (lineL, d1, filledBefore);
        lpL += (tapL - lpL) * coeff;
        // A non-finite tap or filter state resets the echo and gives silence for this sample.
        if (! finite (tapL) || ! finite (lpL))
        {
            reset();
            mode = false;
            return { 0.0f, 0.0f };
        }
        const double d2 = std::clamp (std::sin (lfo2) * depth + len, 1.0, (double) longest);
        lfo2 += 0.5717698629533423 / rate;
        if (lfo2 >= twoPi)
            lfo2 -= twoPi;
        const float tapR = tap (lineR, d2, filledBefore);
        lpR += (tapR - lpR) * coeff;
        if (! finite (tapR) || ! finite (lpR))
        {
            reset();
            mode = false;
            return { 0.0f, 0.0f };
        }
        // The fade follows a smoothstep of amount, 3a² − 2a³, e.g. a = 0.5 gives 0.5. The input is
        // sent in at 0.18 times that.
        const double s = amount * amount * (3.0 - 2.0 * amount);
        const double g = 0.18 * s;
        const double xL = finite (inL) ? inL : 0.0;
        const double xR = finite (inR) ? inR : 0.0;
        // Each side takes the other side's filtered tap plus its own input, weighted by side: at
        // side 0 left takes 1 and right 0.28, at side 1 the reverse. tanh keeps stored values
        // inside ±0.5.
        lineL[(size_t) write] = static_cast<float> (0.5 * std::tanh (2.0 * (0.8 * lpR + (1.0 - 0.72 * side) * g * xL)));
        lineR[(size_t) write] = static_cast<float> (0.5 * std::tanh (2.0 * (0.8 * lpL + (0.28 + 0.72 * side) * g * xR)));
        write = write + 1 == capacity ? 0 : write + 1;
        filled = std::min (filled, capacity - 1) + 1;
        return { static_cast<float> (tapL * 0.45 * s), static_cast<float> (tapR * 0.45 * s) };
    }
};

// Input gain ramped in linear gain. gainFor reads non-finite dB as 0, clamps to −24..+12 dB and
// treats bypass as unity.
struct Trim
{
    double current = 1.0, target = 1.0, step = 0.0;
    int rampSamples = 1, remaining = 0;

    static double gainFor (float db, bool bypassed)
    {
        double d = bypassed ? 0.0 : db;
        if (! finite (d))
            d = 0.0;
        d = std::clamp (d, -24.0, 12.0);
        return std::pow (10.0, d / 20.0);
    }
    void prepare (double rate, float db, bool bypassed)
    {
        // The ramp lasts 20 ms and at least one sample: 0.02 × 44100 = 882.
        rampSamples = std::max (1, static_cast<int> (0.02 * rate));
        remaining = 0;
        current = target = gainFor (db, bypassed);
        step = 0.0;
    }
    void process (float* const* io, int channels, int n, float db, bool bypassed)
    {
        const double t = gainFor (db, bypassed);
        // A changed target restarts a full ramp from the present gain, even mid-ramp.
        if (t != target)
        {
            target = t;
            remaining = rampSamples;
            step = (t - current) / rampSamples;
        }
        // At unity with no ramp running, the buffer is left untouched.
        if (remaining == 0 && current == 1.0)
            return;
        for (int i = 0; i < n; ++i)
        {
            // The step comes before the multiply, so the first sample of a ramp already carries
            // one step. The last step snaps to the target.
            if (remaining > 0)
            {
                --remaining;
                if (remaining == 0)
                    current = target;
                else
                    current += step;
            }
            for (int c = 0; c < channels; ++c)
                io[c][i] *= static_cast<float> (current);
        }
    }
};

// Lengths per division, turned into milliseconds as beats × 60000 / bpm: index 3 (0.5) at 120 BPM
// is 250 ms.
inline constexpr std::array<float, 11> beats { 0.25f, 1.0f / 3.0f, 0.375f, 0.5f, 2.0f / 3.0f, 0.75f,
                                               1.0f,  4.0f / 3.0f, 1.5f,   2.0f, 4.0f };

struct Engine
{
    double rate = 48000.0, bpm = 120.0;
    // bufferLength is the length of each loop and delay line. Every read and write wraps at it,
    // and delays are kept at or below bufferLength − 2.
    int bufferLength = 1, writePosition = 0;
    std::vector<float> loopLine[2], delayLine[2];
    Ramp smoothedDelay, smoothedFeedback, dryGain, wetGain, lockAmount, smoothedLoopLength, smoothedLockSat,
        smoothedRingHz, ringOn, bypassAmount, pingPongAmount, smoothedWidth, smoothedFilterEnv, smoothedFilterHz,
        smoothedFilterRes, hpWeight, lpWeight, notchWeight, duckAmount, sourceGain, outputGain;
    // lockGrowth caps the locked loop length. It starts at the length at lock and rises one sample
    // per sample.
    float lockGrowth = 1.0f;
    // lockWasOn detects the moment the lock engages. pingPongAtLock keeps the ping-pong setting
    // from that moment.
    bool lockWasOn = false, pingPongAtLock = false;
    double ringPhase = 0.0, envelope = 0.0;
    float ic1[2] {}, ic2[2] {};
    Echo echo;
    Trim trim;
    // lastCutoff and activity are per-block readings: the last cutoff used and the highest filter
    // activity seen.
    float lastCutoff = 20.0f, activity = 0.0f;

    float targetDelayMs (const Settings& s) const
    {
        // Unsynced, the delay is returned unclamped. Synced, it is clamped to 1..4000 ms.
        if (! s.sync)
            return s.delayMs;
        const int index = std::clamp (s.division, 0, 10);
        double ms = beats[(size_t) index] * 60000.0 / bpm;
        ms = ms < 1.0 ? 1.0 : std::min (ms, 4000.0);
        return static_cast<float> (ms);
    }
    // Turns the target into samples, at least 1 and at most bufferLength − 2. When locked it is
    // rounded to whole samples: 375 ms at 44100 Hz is 16537.5, which becomes 16538.
    float delayTarget (const Settings& s) const
    {
        float d = static_cast<float> (targetDelayMs (s) * rate / 1000.0);
        if (d < 1.0f)
            d = 1.0f;
        else
            d = std::min (d, static_cast<float> (bufferLength - 2));
        if (s.lock)
            d = roundHalfAway (d);
        return d;
    }
    // Locked, the loop time is scaled by 1 + offset/100: +25 turns 375 ms into 468.75 ms, 22500
    // samples at 48 kHz. It is kept within 1..4000 ms and the line.
    float loopTarget (const Settings& s) const
    {
        if (! s.lock)
            return delayTarget (s);
        float ms = (1.0f + 0.01f * s.lockTimeOffset) * targetDelayMs (s);
        ms = ms < 1.0f ? 1.0f : std::min (ms, 4000.0f);
        const float l = static_cast<float> (ms * rate / 1000.0);
        if (l < 1.0f)
            return 1.0f;
        return roundHalfAway (std::min (l, static_cast<float> (bufferLength - 2)));
    }

    // Unlocked preparation of a fresh engine.
    void prepare (double sampleRate, const Settings& s)
    {
        rate = sampleRate;
        trim.prepare (rate, s.inGain, s.bypass);
        // ceil(4 s × rate) + 2 with a cap: 48000 Hz gives 192002, while 384000 Hz would need
        // 1536002 and is held at 768002.
        bufferLength = std::min (static_cast<int> (std::ceil (4.0 * rate)) + 2, 768002);
        for (int c = 0; c < 2; ++c)
        {
            loopLine[c].assign ((size_t) bufferLength, 0.0f);
            delayLine[c].assign ((size_t) bufferLength, 0.0f);
        }
        writePosition = 0;
        const float halfPi = 1.5707963267948966f;
        smoothedFeedback.setup (rate, 0.03, s.feedback);
        // Equal-power mix: dry is cos and wet is sin of mix × π/2, so mix 0.5 gives about 0.707
        // each.
        dryGain.setup (rate, 0.03, std::cos (s.mix * halfPi));
        wetGain.setup (rate, 0.03, std::sin (s.mix * halfPi));
        lockAmount.setup (rate, 0.04, 0.0f);
        smoothedLockSat.setup (rate, 0.03, s.lockSat);
        smoothedRingHz.setup (rate, 0.05, s.lockRing);
        ringOn.setup (rate, 0.03, s.lockRing > 0.5f ? 1.0f : 0.0f);
        bypassAmount.setup (rate, 0.05, s.bypass ? 1.0f : 0.0f);
        pingPongAmount.setup (rate, 0.02, s.pingPong ? 1.0f : 0.0f);
        smoothedWidth.setup (rate, 0.03, s.width);
        smoothedFilterEnv.setup (rate, 0.03, s.filterEnv);
        smoothedFilterHz.setup (rate, 0.05, s.filterHz);
        smoothedFilterRes.setup (rate, 0.05, s.filterRes);
        hpWeight.setup (rate, 0.05, s.filterType == 0 ? 1.0f : 0.0f);
        lpWeight.setup (rate, 0.05, s.filterType == 1 ? 1.0f : 0.0f);
        notchWeight.setup (rate, 0.05, s.filterType == 2 ? 1.0f : 0.0f);
        duckAmount.setup (rate, 0.03, s.scDuck);
        sourceGain.setup (rate, 0.02, s.srcMute ? 0.0f : 1.0f);
        // dB to linear gain, e.g. +6 dB ≈ 1.995.
        outputGain.setup (rate, 0.03, std::pow (10.0f, s.outGain / 20.0f));
        ringPhase = envelope = 0.0;
        ic1[0] = ic1[1] = ic2[0] = ic2[1] = 0.0f;
        echo.prepare (rate);
        // The delay and loop lengths both start at the delay target and glide over 150 ms. Growth
        // starts there too.
        const float d = delayTarget (s);
        smoothedDelay.setup (rate, 0.15, d);
        smoothedLoopLength.setup (rate, 0.15, d);
        lockGrowth = d;
        lockWasOn = false;
    }

    // One block in place on io[0 .. C-1]; sc holds the sidechain channels (may be none).
    void process (float* const* io, int C, const float* const* sc, int scChannels, int N, const Settings& s,
                  std::optional<double> hostTempo)
    {
        // Trim runs first; anything non-finite it leaves is zeroed before the detector or lines
        // see it.
        trim.process (io, C, N, s.inGain, s.bypass);
        for (int c = 0; c < C; ++c)
            for (int i = 0; i < N; ++i)
                if (! finite (io[c][i]))
                    io[c][i] = 0.0f;
        // Only a finite, positive host tempo is adopted; otherwise the last one stays in force.
        if (hostTempo && finite (*hostTempo) && *hostTempo > 0.0)
            bpm = *hostTempo;

        lockAmount.setTarget (s.lock ? 1.0f : 0.0f);
        smoothedFeedback.setTarget (s.feedback);
        // When the lock engages, the delay snaps to its nearest whole sample. The loop restarts at
        // that length and growth counts up from it.
        if (s.lock && ! lockWasOn)
        {
            const float r = roundHalfAway (smoothedDelay.current);
            smoothedDelay.snap (r);
            smoothedLoopLength.snap (r);
            lockGrowth = r;
            pingPongAtLock = s.pingPong;
        }
        lockWasOn = s.lock;
        smoothedLockSat.setTarget (s.lockSat);
        smoothedRingHz.setTarget (s.lockRing);
        ringOn.setTarget (s.lockRing > 0.5f ? 1.0f : 0.0f);
        bypassAmount.setTarget (s.bypass ? 1.0f : 0.0f);
        pingPongAmount.setTarget (s.pingPong ? 1.0f : 0.0f);
        smoothedWidth.setTarget (s.width);
        duckAmount.setTarget (s.scDuck);
        sourceGain.setTarget (s.srcMute ? 0.0f : 1.0f);
        outputGain.setTarget (std::pow (10.0f, s.outGain / 20.0f));

        // Detector source: null pointers mean silence.
        const float* detL = nullptr;
        const float* detR = nullptr;
        bool fromSidechain = false;
        // The sidechain source falls back to silence, not to the main input, when there are no
        // sidechain channels. A mono source feeds both detector sides.
        if (s.scSource == 1)
        {
            if (scChannels > 0)
            {
                detL = sc[0];
                detR = scChannels > 1 ? sc[1] : sc[0];
                fromSidechain = true;
            }
        }
        else if (C > 0)
        {
            detL = io[0];
            detR = C > 1 ? io[1] : io[0];
        }

        smoothedFilterEnv.setTarget (s.filterEnv);
        smoothedFilterHz.setTarget (s.filterHz);
        smoothedFilterRes.setTarget (s.filterRes);
        hpWeight.setTarget (s.filterType == 0 ? 1.0f : 0.0f);
        lpWeight.setTarget (s.filterType == 1 ? 1.0f : 0.0f);
        notchWeight.setTarget (s.filterType == 2 ? 1.0f : 0.0f);
        const float halfPi = 1.5707963267948966f;
        dryGain.setTarget (std::cos (s.mix * halfPi));
        wetGain.setTarget (std::sin (s.mix * halfPi));
        smoothedDelay.setTarget (delayTarget (s));
        smoothedLoopLength.setTarget (loopTarget (s));
        if (! finite (envelope))
            envelope = 0.0;

        // These are per-sample exponents, so the coefficient is exp(−1 / (rate × ms / 1000)). A 5
        // ms attack at 48 kHz gives exp(−1/240) ≈ 0.9958.
        const double A = -1.0 / (rate * s.scAttack / 1000.0);
        const double R = -1.0 / (rate * s.scRelease / 1000.0);
        const double twoPi = 2.0 * 3.14159265358979323846;
        const float pi = 3.14159265358979323846f;
        lastCutoff = s.filterHz;
        activity = 0.0f;

        for (int n = 0; n < N; ++n)
        {
            // 1. Detector.
            float left = detL != nullptr ? detL[n] : 0.0f;
            float right = detR != nullptr ? detR[n] : 0.0f;
            if (fromSidechain)
            {
                // Only sidechain samples need this; the main input was already sanitised above.
                if (! finite (left))
                    left = 0.0f;
                if (! finite (right))
                    right = 0.0f;
            }
            const float d = 0.5f * (std::abs (left) + std::abs (right));
            // The attack coefficient applies while the level rises and the release coefficient
            // while it falls. The envelope moves from its old value toward d.
            const double coefficient = d > envelope ? std::exp (A) : std::exp (R);
            envelope = d + (envelope - d) * coefficient;
            // Three times the envelope, capped at 1, e.g. an envelope of 0.2 gives 0.6.
            const float duckEnvelope = static_cast<float> (std::min (1.0, 3.0 * envelope));

            // 2. Ramps.
            const float duck = duckAmount.next();
            const float srcGain = sourceGain.next();
            const float outGain = outputGain.next();
            const float delayNow = smoothedDelay.next();
            const float loopSmoothed = smoothedLoopLength.next();
            float loopLength = loopSmoothed;
            if (s.lock)
            {
                // Locked, the loop may lengthen only one sample per sample from its length at
                // lock. At 18000, 100 samples later it can be at most 18100, even if the glide
                // wants more.
                loopLength = std::min (lockGrowth, loopSmoothed);
                lockGrowth = std::min (lockGrowth + 1.0f, static_cast<float> (bufferLength - 2));
            }
            const float fb = smoothedFeedback.next();
            const float dry = dryGain.next();
            const float wetG = wetGain.next();
            const float lockNow = lockAmount.next();
            const float sat = smoothedLockSat.next();
            const float ringHz = smoothedRingHz.next();
            const float ringOnNow = ringOn.next();
            const float bypassNow = bypassAmount.next();

            // 3. Ring oscillator.
            const float sine = static_cast<float> (std::sin (ringPhase));
            // The phase advances 2π × Hz / rate and wraps once past 2π.
            ringPhase += twoPi * ringHz / rate;
            if (ringPhase > twoPi)
                ringPhase -= twoPi;
            // Saturation drive runs from 1 to 10 as sat goes from 0 to 1.
            const float drive = 1.0f + 9.0f * sat;

            // 4. Filter cutoff and coefficients.
            const float filterHz = smoothedFilterHz.next();
            const float filterEnv = smoothedFilterEnv.next();
            const float filterRes = smoothedFilterRes.next();
            const float hp = hpWeight.next();
            const float lp = lpWeight.next();
            const float notchW = notchWeight.next();
            const float nyquistLimit = 0.49f * static_cast<float> (rate);
            const float base = std::min (nyquistLimit, filterHz);
            float fc = base;
            // The envelope shifts the cutoff by filterEnv × duckEnvelope octaves, e.g. 1000 Hz,
            // env 2 and duck envelope 0.5 give 2000 Hz. The result is kept within 20 Hz and the
            // lower of 0.49 × rate and 20 kHz.
            if (duckEnvelope != 0.0f && filterEnv != 0.0f)
            {
                fc = base * std::exp2 (filterEnv * duckEnvelope);
                fc = std::min (fc, std::min (nyquistLimit, 20000.0f));
                if (fc < 20.0f)
                    fc = 20.0f;
            }
            // e is the shift in octaves. Activity reaches 1 at an eighth of an octave and scales
            // down with bypass.
            const float e = std::log2 (fc / base);
            const float act = (1.0f - bypassNow) * std::min (1.0f, 8.0f * std::abs (e));
            // Q runs from 0.707 to 10.007 as resonance goes from 0 to 1. g is the prewarped tan
            // gain, and a1..a3 are the state-variable filter's coefficients.
            const float Q = 0.707f + 9.3f * filterRes * filterRes;
            const float k = 1.0f / Q;
            const float g = std::tan (pi * fc / static_cast<float> (rate));
            const float a1 = 1.0f / (1.0f + g * (g + k));
            const float a2 = g * a1;
            const float a3 = g * a2;
            lastCutoff = fc;

            // 5.
            const float pp = pingPongAmount.next();
            const float width = smoothedWidth.next();

            // 6. Taps.
            float loopTap[2] {}, delayTap[2] {}, x[2] {};
            // Reads D samples behind the write position by linear interpolation. Stored non-finite
            // values read as 0.
            const auto read = [this] (const std::vector<float>& line, float D) {
                float p = static_cast<float> (writePosition) - D;
                if (p < 0.0f)
                    p += static_cast<float> (bufferLength);
                int i0 = static_cast<int> (p);
                const float f = p - static_cast<float> (i0);
                if (i0 == bufferLength) // a hair below 0 rounds up to the length: that is position 0
                    i0 = 0;
                const int i1 = i0 + 1 == bufferLength ? 0 : i0 + 1;
                float a = line[(size_t) i0], b = line[(size_t) i1];
                if (! finite (a))
                    a = 0.0f;
                if (! finite (b))
                    b = 0.0f;
                return a + (b - a) * f;
            };
            for (int c = 0; c < C; ++c)
            {
                loopTap[c] = read (loopLine[c], loopLength);
                delayTap[c] = read (delayLine[c], delayNow);
                x[c] = io[c][n];
            }

            // 7. Ping-pong.
            float loopPP[2] {}, delayPP[2] {}, feed[2] {};
            if (C == 2)
            {
                // pp blends each delay tap toward the other channel, so at pp 1 the two swap.
                delayPP[0] = delayTap[0] + (delayTap[1] - delayTap[0]) * pp;
                delayPP[1] = delayTap[1] + (delayTap[0] - delayTap[1]) * pp;
                // If ping-pong was on at lock, the loop keeps swapping sides. If it was off, the
                // swap fades out as the lock comes in.
                const float kLoop = pingPongAtLock ? 0.0f : 1.0f;
                const float ppLoop = pp * (1.0f - lockNow * kLoop);
                loopPP[0] = loopTap[0] + (loopTap[1] - loopTap[0]) * ppLoop;
                loopPP[1] = loopTap[1] + (loopTap[0] - loopTap[1]) * ppLoop;
                const float inL = x[0] * srcGain, inR = x[1] * srcGain;
                const float mono = (inL + inR) * 0.70710677f;
                // At pp 1 the input goes in on the left as the mono sum × 1/√2 and the right gets
                // none.
                feed[0] = inL + (mono - inL) * pp;
                feed[1] = inR * (1.0f - pp);
            }
            else if (C == 1)
            {
                loopPP[0] = loopTap[0];
                delayPP[0] = delayTap[0];
                feed[0] = x[0] * srcGain;
            }

            // 8. Writes and lock output.
            float lockOut[2] {};
            for (int c = 0; c < C; ++c)
            {
                // The delay line takes the input plus the feedback times the ping-ponged tap.
                // Non-finite results are stored as 0.
                float v = feed[c] + fb * delayPP[c];
                delayLine[c][(size_t) writePosition] = finite (v) ? v : 0.0f;

                // Loop feedback rises from fb to 1 and the input fades out as lockNow reaches 1. A
                // full lock therefore recirculates the loop unchanged, apart from saturation.
                const float loopFeedback = fb + lockNow * (1.0f - fb);
                float r = loopPP[c] * loopFeedback;
                const float satAmount = sat * lockNow;
                if (satAmount > 0.0f)
                {
                    // Soft saturation, tanh(drive × r) / drive, is blended in by sat × lock.
                    const float t = std::tanh (drive * r) / drive;
                    r = r + (t - r) * satAmount;
                }
                v = feed[c] * (1.0f - lockNow) + r;
                loopLine[c][(size_t) writePosition] = finite (v) ? v : 0.0f;

                const float depth = ringOnNow * lockNow;
                // The ring carrier is 0.15 + 0.85 × √2 × sine, mixed in by ringOn × lock.
                const float m = loopTap[c] * (0.15f + 0.85f * 1.4142135f * sine);
                lockOut[c] = loopTap[c] + (m - loopTap[c]) * depth;
            }

            // 9. Evolving echo.
            if (C > 0)
            {
                // The echo runs when locked and either jitter is on or stereo ping-pong was turned
                // on after the lock.
                const bool active = s.lock && (s.lockJitter || (C == 2 && s.pingPong && ! pingPongAtLock));
                // Mono feeds the one channel to both echo sides and averages the two outputs.
                const auto [eL, eR] = echo.process (lockOut[0], C == 2 ? lockOut[1] : lockOut[0], loopLength, active,
                                                    s.lockJitter);
                if (C == 2)
                {
                    lockOut[0] += eL * lockNow;
                    lockOut[1] += eR * lockNow;
                }
                else
                {
                    lockOut[0] += (eL + eR) * 0.5f * lockNow;
                }
            }

            // 10, 11. Wet and width.
            float wet[2] {};
            for (int c = 0; c < C; ++c)
                wet[c] = (lockOut[c] * (1.0f - duckEnvelope * duck * lockNow) + delayTap[c] * lockNow)
                         * (1.0f - 0.29289323f * lockNow);
            // Width scales only the side part: width 0 gives mono, width 2 doubles the difference.
            if (C == 2)
            {
                const float mid = (wet[0] + wet[1]) * 0.5f;
                const float side = (wet[0] - wet[1]) * 0.5f * width;
                wet[0] = mid + side;
                wet[1] = mid - side;
            }

            // 12. Output.
            for (int c = 0; c < C; ++c)
            {
                // The dry input and the wet signal are summed, then the sum passes through the
                // filter and output gain.
                const float y = x[c] * srcGain * dry + wet[c] * wetG;
                // Near-silent output and an almost finished bypass do not count as activity.
                if (std::abs (y) > 0.000001f && bypassNow < 0.99f)
                    activity = std::max (activity, act);
                const float diff = y - ic2[c];
                const float band = a1 * ic1[c] + a2 * diff;
                const float low = ic2[c] + a2 * ic1[c] + a3 * diff;
                ic1[c] = 2.0f * band - ic1[c];
                ic2[c] = 2.0f * low - ic2[c];
                const float notch = y - k * band;
                const float high = notch - low;
                const float f = hp * high + lp * low + notchW * notch;
                const float out = f * outGain;
                // A non-finite output or filter state clears the state, so the next sample starts
                // clean.
                if (! finite (out) || ! finite (ic1[c]) || ! finite (ic2[c]))
                    ic1[c] = ic2[c] = 0.0f;
                float z = out + (x[c] - out) * bypassNow;
                // At full bypass the output is the sanitised input bit for bit, with no crossfade
                // rounding.
                if (bypassNow == 1.0f)
                    z = x[c];
                io[c][n] = finite (z) ? z : 0.0f;
            }

            // 13.
            writePosition = writePosition + 1 == bufferLength ? 0 : writePosition + 1;
        }
    }
};
} // namespace reference

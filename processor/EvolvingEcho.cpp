/*
 * Runs the echo one sample at a time in process(), or a stretch at once in processStretch(), which
 * repeats process()'s arithmetic but holds back the line writes until every read of the stretch is
 * done. setRate() turns the rate into per-sample steps, updateSteps() recomputes the fade-in and
 * side-cycle steps only when the echo length or mode changes, and advanceDrift() moves both drift
 * phases and the side cycle one sample on. Each sample reads two interpolated taps at delays
 * drifting around the echo length, low-passes them, and writes each line from the other side's
 * low-pass plus the input, limited by tanh. A tap or low-pass that is not finite resets
 * everything, and the mode changes only once the echo has faded to zero.
 */
#include "processor/EvolvingEcho.h"
#include "processor/EngineKernels.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace tolve
{
namespace
{
using engine::twoPi;
constexpr double lfo1Step = 0.45867252742410974;   // 2π × 0.073 Hz
constexpr double lfo2Step = 0.5717698629533423;    // 2π × 0.091 Hz
constexpr double lowpassOmega = 37699.11184307752; // 2π × 6 kHz

// At least 1 keeps the newest sample a tap reads behind the write position; at most longestEcho
// keeps both interpolated samples within the line.
double clampDelay (double d) noexcept { return std::clamp (d, 1.0, static_cast<double> (EvolvingEcho::longestEcho)); }
} // namespace

EvolvingEcho::EvolvingEcho()
    : echoL (capacity, 0.0f), echoR (capacity, 0.0f), lowpassCoeff (1.0 - std::exp (-lowpassOmega / 48000.0))
{
    // Fills the per-sample steps at the default rate, so process() works even before prepare().
    setRate (echoRate);
}

void EvolvingEcho::setRate (double sampleRate) noexcept
{
    echoRate = sampleRate;
    // One-pole low-pass coefficient 1 - e^(-ω/rate).
    lowpassCoeff = 1.0 - std::exp (-lowpassOmega / sampleRate);
    lfo1Increment = lfo1Step / sampleRate;
    lfo2Increment = lfo2Step / sampleRate;
    // Fade-out covers 0.2 s and the side slew a full swing in 0.03 s; at 48 kHz they are 1/9600
    // and 1/1440 per sample.
    fadeOutStep = 1.0 / (0.2 * sampleRate);
    sideSlew = 1.0 / (0.03 * sampleRate);
    // The fade-in step depends on the rate, so the next updateSteps() must recompute it.
    stepsLength = -1.0;
}

void EvolvingEcho::reset() noexcept
{
    // The line contents are left as they are: with echoFilled at 0, readTap() returns silence
    // until enough new samples cover the delay.
    echoWrite = echoFilled = 0;
    lowpassL = lowpassR = 0.0;
    amount = 0.0;
    side = 0.5;
    cycle = 0.0;
    lfo1Phase = 0.0;
    // The second drift starts at a different phase from the first, so the two sides do not drift
    // together.
    lfo2Phase = 1.3;
}

void EvolvingEcho::prepare (double sampleRate, bool keepRunning) noexcept
{
    // Clamped so that setRate() never divides by zero; the comparison uses the clamped rate.
    const auto r = std::max (sampleRate, 1.0);
    if (! keepRunning || echoRate != r)
        reset();
    setRate (r);
}

float EvolvingEcho::readTap (const float* line, int write, double delay, int filled) noexcept
{
    if (static_cast<double> (filled) < delay) // filled is whole: the same as filled < ceil (delay)
        return 0.0f;
    // Example: write 5, delay 2.25 gives q 2.75, i 2, fraction 0.75: line[2] + 0.75 × (line[3] −
    // line[2]).
    auto q = write - delay;
    if (q < 0.0)
        q += capacity;
    auto i = static_cast<int> (q);
    const auto fraction = q - i;
    if (i >= capacity) // a position a hair below 0 rounds to the capacity once it is added: it is 0
        i -= capacity;
    const auto j = i + 1 == capacity ? 0 : i + 1;
    return static_cast<float> (line[(size_t) i] + (line[(size_t) j] - line[(size_t) i]) * fraction);
}

void EvolvingEcho::updateSteps (double len, bool modeInForce) noexcept
{
    if (len != stepsLength || modeInForce != stepsMode)
    {
        stepsLength = len;
        stepsMode = modeInForce;
        // The cycle runs from 0 to 2 over two echo lengths, so the side target flips on every
        // pass.
        cycleStep = 1.0 / len;
        // Jitter mode always fades in over 3 s; otherwise over two echo lengths, held between 0.2
        // and 2 s (24000 samples at 48 kHz: 1 s).
        const auto fadeSeconds = modeInForce ? 3.0 : std::clamp (2.0 * len / echoRate, 0.2, 2.0);
        fadeInStep = 1.0 / (fadeSeconds * echoRate);
    }
}

void EvolvingEcho::advanceDrift() noexcept
{
    lfo1Phase += lfo1Increment;
    if (lfo1Phase >= twoPi)
        lfo1Phase -= twoPi;
    lfo2Phase += lfo2Increment;
    if (lfo2Phase >= twoPi)
        lfo2Phase -= twoPi;
    cycle += cycleStep;
    if (cycle >= 2.0)
        cycle -= 2.0;
}

std::pair<float, float> EvolvingEcho::process (float inL, float inR, float loopLength, bool active, bool jitter) noexcept
{
    // A change of mode takes effect only once the echo has fully faded out; until then the old
    // mode fades out.
    if (mode != jitter && amount == 0.0)
    {
        reset();
        mode = jitter;
    }
    const bool modeInForce = mode;
    const bool fadingIn = active && modeInForce == jitter;

    // Faded out and not fading in: an echo that held anything is cleared once, and the result is
    // silence.
    if (! fadingIn && amount == 0.0)
    {
        if (echoFilled != 0)
        {
            reset();
            mode = false;
        }
        return { 0.0f, 0.0f };
    }

    // Jitter mode plays at three quarters of the loop: a 96000-sample loop gives 72000.
    const auto len = std::clamp (static_cast<double> (loopLength) * (modeInForce ? 0.75 : 1.0), 1.0,
                                 static_cast<double> (longestEcho));

    updateSteps (len, modeInForce);

    if (! fadingIn)
        amount = std::max (0.0, amount - fadeOutStep);
    else
        amount = std::min (1.0, amount + fadeInStep);

    const auto sideTarget = cycle < 1.0 ? 0.0 : 1.0;
    side = side < sideTarget ? std::min (sideTarget, side + sideSlew) : std::max (sideTarget, side - sideSlew);

    // Drift depth is 1.5% of the length, capped at 2 ms (jitter) or 0.7 ms; at 48 kHz a
    // 4000-sample length gives 60 samples.
    const auto depth = std::min (0.015 * len, (modeInForce ? 0.002 : 0.0007) * echoRate);
    const auto filled = echoFilled;

    // Delays come from the phases before they advance.
    const auto d1 = clampDelay (std::sin (lfo1Phase) * depth + len);
    const auto d2 = clampDelay (std::sin (lfo2Phase) * depth + len);
    advanceDrift();

    const auto tapL = readTap (echoL.data(), echoWrite, d1, filled);
    lowpassL += (tapL - lowpassL) * lowpassCoeff;
    if (! std::isfinite (tapL) || ! std::isfinite (lowpassL))
    {
        reset();
        mode = false;
        return { 0.0f, 0.0f };
    }

    const auto tapR = readTap (echoR.data(), echoWrite, d2, filled);
    lowpassR += (tapR - lowpassR) * lowpassCoeff;
    if (! std::isfinite (tapR) || ! std::isfinite (lowpassR))
    {
        reset();
        mode = false;
        return { 0.0f, 0.0f };
    }

    // Smoothstep of amount, so gain starts and ends its fade with zero slope.
    const auto s = amount * amount * (3.0 - 2.0 * amount);
    const auto g = 0.18 * s;
    const auto xL = std::isfinite (inL) ? static_cast<double> (inL) : 0.0;
    const auto xR = std::isfinite (inR) ? static_cast<double> (inR) : 0.0;

    // Cross-coupled: each line takes the other side's low-pass. At side 0 the left input enters at
    // full weight and the right at 0.28; at side 1 the reverse. tanh keeps every write within
    // ±0.5.
    echoL[(size_t) echoWrite] = static_cast<float> (
        0.5 * std::tanh (2.0 * (0.8 * lowpassR + (1.0 - 0.72 * side) * g * xL)));
    echoR[(size_t) echoWrite] = static_cast<float> (
        0.5 * std::tanh (2.0 * (0.8 * lowpassL + (0.28 + 0.72 * side) * g * xR)));

    if (++echoWrite == capacity)
        echoWrite = 0;
    // Saturates at capacity.
    echoFilled = std::min (echoFilled, capacity - 1) + 1;

    return { static_cast<float> (tapL * 0.45 * s), static_cast<float> (tapR * 0.45 * s) };
}

// Example: a stretch of 64 needs a shortest loop of 132 samples, or 176 in jitter mode.
bool EvolvingEcho::canRunStretch (float shortestLoop, int count, bool active, bool jitter) const noexcept
{
    // Every delay is at least 0.985 of the echo length: with the length above twice the stretch,
    // each read lies behind all of the stretch's writes.
    return active && mode == jitter && count >= 1 && count <= longestStretch
           && static_cast<double> (shortestLoop) * (jitter ? 0.75 : 1.0) >= 2.0 * count + 4.0;
}

// Assumes canRunStretch() held, so every sample fades in and in the mode in force.
void EvolvingEcho::processStretch (const float* inL, const float* inR, const float* loopLength, int count, bool jitter,
                                   float* outL, float* outR) noexcept
{
    // The drift sines depend on nothing but their phases.
    double sine1[longestStretch], sine2[longestStretch];
    // The same additions and wraps as advanceDrift(), so the sines equal those process() would
    // take.
    auto phase = lfo1Phase;
    for (int j = 0; j < count; ++j)
    {
        sine1[j] = std::sin (phase);
        phase += lfo1Increment;
        if (phase >= twoPi)
            phase -= twoPi;
    }
    phase = lfo2Phase;
    for (int j = 0; j < count; ++j)
    {
        sine2[j] = std::sin (phase);
        phase += lfo2Increment;
        if (phase >= twoPi)
            phase -= twoPi;
    }

    // Sample by sample, process() without its calls: the values to limit are kept for the writes.
    // A tap or low-pass that is not finite stops the stretch before that sample's state is kept;
    // process() then takes over from there and resets as it would have.
    double towardsL[longestStretch], towardsR[longestStretch];
    const auto modeInForce = mode;
    const auto* lineL = echoL.data();
    const auto* lineR = echoR.data();
    const int firstWrite = echoWrite;
    int done = 0;
    // All of a sample's next values are computed first and kept only if finite, so a break leaves
    // the state at the sample before.
    for (; done < count; ++done)
    {
        const auto len = std::clamp (static_cast<double> (loopLength[done]) * (modeInForce ? 0.75 : 1.0), 1.0,
                                     static_cast<double> (longestEcho));
        updateSteps (len, modeInForce);

        const auto nextAmount = std::min (1.0, amount + fadeInStep);
        const auto sideTarget = cycle < 1.0 ? 0.0 : 1.0;
        const auto nextSide = side < sideTarget ? std::min (sideTarget, side + sideSlew)
                                                : std::max (sideTarget, side - sideSlew);
        const auto depth = std::min (0.015 * len, (modeInForce ? 0.002 : 0.0007) * echoRate);

        const auto d1 = clampDelay (sine1[done] * depth + len);
        // The reads see the line before this stretch's writes; canRunStretch() ensures no read
        // lands on a slot this stretch writes.
        const auto tapL = readTap (lineL, echoWrite, d1, echoFilled);
        const auto nextLowpassL = lowpassL + (tapL - lowpassL) * lowpassCoeff;
        const auto d2 = clampDelay (sine2[done] * depth + len);
        const auto tapR = readTap (lineR, echoWrite, d2, echoFilled);
        const auto nextLowpassR = lowpassR + (tapR - lowpassR) * lowpassCoeff;
        if (! std::isfinite (tapL) || ! std::isfinite (nextLowpassL) || ! std::isfinite (tapR)
            || ! std::isfinite (nextLowpassR))
            break;

        amount = nextAmount;
        side = nextSide;
        lowpassL = nextLowpassL;
        lowpassR = nextLowpassR;
        advanceDrift();

        const auto s = amount * amount * (3.0 - 2.0 * amount);
        const auto g = 0.18 * s;
        const auto xL = std::isfinite (inL[done]) ? static_cast<double> (inL[done]) : 0.0;
        const auto xR = std::isfinite (inR[done]) ? static_cast<double> (inR[done]) : 0.0;
        towardsL[done] = 2.0 * (0.8 * lowpassR + (1.0 - 0.72 * side) * g * xL);
        towardsR[done] = 2.0 * (0.8 * lowpassL + (0.28 + 0.72 * side) * g * xR);

        if (++echoWrite == capacity)
            echoWrite = 0;
        echoFilled = std::min (echoFilled, capacity - 1) + 1;

        outL[done] = static_cast<float> (tapL * 0.45 * s);
        outR[done] = static_cast<float> (tapR * 0.45 * s);
    }

    // The held-back writes go in first, so process() below sees the line it would have.
    int write = firstWrite;
    for (int j = 0; j < done; ++j)
    {
        echoL[(size_t) write] = static_cast<float> (0.5 * std::tanh (towardsL[j]));
        echoR[(size_t) write] = static_cast<float> (0.5 * std::tanh (towardsR[j]));
        if (++write == capacity)
            write = 0;
    }

    // Any remaining samples repeat the failing one in process(), which resets just as it would
    // have.
    for (int j = done; j < count; ++j)
        std::tie (outL[j], outR[j]) = process (inL[j], inR[j], loopLength[j], true, jitter);
}
} // namespace tolve

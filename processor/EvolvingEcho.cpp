#include "processor/EvolvingEcho.h"
#include "processor/EngineKernels.h"
#include "processor/VectorMaths.h"

#include <algorithm>
#include <cmath>
#include <tuple>

// The stretches are built a second time for AVX2 (without FMA, so every operation rounds as
// before), chosen with the vector maths' wide build.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
 #define TOLVE_WIDE_ECHO 1
#else
 #define TOLVE_WIDE_ECHO 0
#endif

namespace tolve
{
namespace
{
using engine::isFiniteMagnitude;
using engine::keepFinite;
using engine::twoPi;
constexpr double lfo1Step = 0.45867252742410974;   // 2π × 0.073 Hz
constexpr double lfo2Step = 0.5717698629533423;    // 2π × 0.091 Hz
constexpr double lowpassOmega = 37699.11184307752; // 2π × 6 kHz

double clampDelay (double d) noexcept { return std::clamp (d, 1.0, static_cast<double> (EvolvingEcho::longestEcho)); }

// clampDelay written as selects of values, so that loops of it vectorise.
TOLVE_ALWAYS_INLINE double clampedLength (double d) noexcept
{
    constexpr auto longest = static_cast<double> (EvolvingEcho::longestEcho);
    return d < 1.0 ? 1.0 : longest < d ? longest : d;
}
double wrappedPhase (double phase) noexcept { return phase >= twoPi ? phase - twoPi : phase; }
} // namespace

EvolvingEcho::EvolvingEcho()
    : echoL (capacity, 0.0f), echoR (capacity, 0.0f), lowpassCoeff (1.0 - std::exp (-lowpassOmega / 48000.0))
{
    setRate (echoRate);
}

void EvolvingEcho::setRate (double sampleRate) noexcept
{
    echoRate = sampleRate;
    lowpassCoeff = 1.0 - std::exp (-lowpassOmega / sampleRate);
    lfo1Increment = lfo1Step / sampleRate;
    lfo2Increment = lfo2Step / sampleRate;
    fadeOutStep = 1.0 / (0.2 * sampleRate);
    sideSlew = 1.0 / (0.03 * sampleRate);
    stepsLength = -1.0;
}

void EvolvingEcho::reset() noexcept
{
    echoWrite = echoFilled = 0;
    lowpassL = lowpassR = 0.0;
    amount = 0.0;
    side = 0.5;
    cycle = 0.0;
    lfo1Phase = 0.0;
    lfo2Phase = 1.3;
}

void EvolvingEcho::prepare (double sampleRate, bool keepRunning) noexcept
{
    const auto r = std::max (sampleRate, 1.0);
    if (! keepRunning || echoRate != r)
        reset();
    setRate (r);
}

float EvolvingEcho::readTap (const float* line, int write, double delay, int filled) noexcept
{
    if (static_cast<double> (filled) < delay) // filled is whole: the same as filled < ceil (delay)
        return 0.0f;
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
        cycleStep = 1.0 / len;
        const auto fadeSeconds = modeInForce ? 3.0 : std::clamp (2.0 * len / echoRate, 0.2, 2.0);
        fadeInStep = 1.0 / (fadeSeconds * echoRate);
    }
}

void EvolvingEcho::advanceDrift() noexcept
{
    lfo1Phase = wrappedPhase (lfo1Phase + lfo1Increment);
    lfo2Phase = wrappedPhase (lfo2Phase + lfo2Increment);
    cycle += cycleStep;
    if (cycle >= 2.0)
        cycle -= 2.0;
}

std::pair<float, float> EvolvingEcho::process (float inL, float inR, float loopLength, bool active, bool jitter) noexcept
{
    if (mode != jitter && amount == 0.0)
    {
        reset();
        mode = jitter;
    }
    const bool modeInForce = mode;
    const bool fadingIn = active && modeInForce == jitter;

    if (! fadingIn && amount == 0.0)
    {
        if (echoFilled != 0)
        {
            reset();
            mode = false;
        }
        return { 0.0f, 0.0f };
    }

    const auto len = std::clamp (static_cast<double> (loopLength) * (modeInForce ? 0.75 : 1.0), 1.0,
                                 static_cast<double> (longestEcho));

    updateSteps (len, modeInForce);

    if (! fadingIn)
        amount = std::max (0.0, amount - fadeOutStep);
    else
        amount = std::min (1.0, amount + fadeInStep);

    const auto sideTarget = cycle < 1.0 ? 0.0 : 1.0;
    side = side < sideTarget ? std::min (sideTarget, side + sideSlew) : std::max (sideTarget, side - sideSlew);

    const auto depth = std::min (0.015 * len, (modeInForce ? 0.002 : 0.0007) * echoRate);
    const auto filled = echoFilled;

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

    const auto s = amount * amount * (3.0 - 2.0 * amount);
    const auto g = 0.18 * s;
    const auto xL = std::isfinite (inL) ? static_cast<double> (inL) : 0.0;
    const auto xR = std::isfinite (inR) ? static_cast<double> (inR) : 0.0;

    echoL[(size_t) echoWrite] = static_cast<float> (
        0.5 * std::tanh (2.0 * (0.8 * lowpassR + (1.0 - 0.72 * side) * g * xL)));
    echoR[(size_t) echoWrite] = static_cast<float> (
        0.5 * std::tanh (2.0 * (0.8 * lowpassL + (0.28 + 0.72 * side) * g * xR)));

    if (++echoWrite == capacity)
        echoWrite = 0;
    echoFilled = std::min (echoFilled, capacity - 1) + 1;

    return { static_cast<float> (tapL * 0.45 * s), static_cast<float> (tapR * 0.45 * s) };
}

bool EvolvingEcho::canRunStretch (float shortestLoop, int count, bool active, bool jitter) const noexcept
{
    // Every delay is at least 0.985 of the echo length: with the length above twice the stretch,
    // each read lies behind all of the stretch's writes.
    return active && mode == jitter && count >= 1 && count <= longestStretch
           && static_cast<double> (shortestLoop) * (jitter ? 0.75 : 1.0) >= 2.0 * count + 4.0;
}

// The stretch in stages, each a loop of its own: every sample's echo length, steps and drift
// phases, with their sines in one batch; where the taps fall, then the taps themselves; the
// sample-by-sample recursions (the low-passes, fade, side and cycle) together in one loop, so
// that their chains overlap; then what follows from them, and the line writes through one batch
// of tanh. Every value is worked out as process() works it out.
template <bool wide>
TOLVE_ALWAYS_INLINE int EvolvingEcho::stretch (const float* inL, const float* inR, const float* loopLength, int count,
                                               float* outL, float* outR, bool wideMaths) noexcept
{
    constexpr int n = longestStretch;
    const auto modeInForce = mode;
    const auto lengthShare = modeInForce ? 0.75 : 1.0;
    const auto widestDrift = (modeInForce ? 0.002 : 0.0007) * echoRate;

    alignas (32) double len[n], cycleSteps[n], fadeSteps[n];
    for (int j = 0; j < count; ++j)
        len[j] = clampedLength (static_cast<double> (loopLength[j]) * lengthShare);
    alignas (32) double drift[2 * n]; // both drift phases before each sample, then their sines
    auto phase1 = lfo1Phase, phase2 = lfo2Phase;
    for (int j = 0; j < count; ++j)
    {
        updateSteps (len[j], modeInForce);
        cycleSteps[j] = cycleStep;
        fadeSteps[j] = fadeInStep;
        drift[j] = phase1;
        drift[count + j] = phase2;
        phase1 = wrappedPhase (phase1 + lfo1Increment);
        phase2 = wrappedPhase (phase2 + lfo2Increment);
    }
    vectormaths::sinOf (drift, 2 * count, wideMaths);

    // Where each tap falls (readTap without its branches, so that it vectorises), then the taps.
    // All lie behind the stretch's writes.
    alignas (32) int first[2][n], second[2][n], silent[2][n];
    alignas (32) double fraction[2][n];
    const int firstWrite = echoWrite, filledBefore = echoFilled;
    for (int lr = 0; lr < 2; ++lr)
    {
        const double* __restrict sine = drift + lr * count;
        int* __restrict i0 = first[lr];
        int* __restrict i1 = second[lr];
        int* __restrict muted = silent[lr];
        double* __restrict f = fraction[lr];
        for (int j = 0; j < count; ++j)
        {
            const auto widest = 0.015 * len[j];
            const auto depth = widestDrift < widest ? widestDrift : widest;
            const auto delay = clampedLength (sine[j] * depth + len[j]);
            const int write = firstWrite + j < capacity ? firstWrite + j : firstWrite + j - capacity;
            auto q = write - delay;
            q += q < 0.0 ? static_cast<double> (capacity) : 0.0; // adding 0 changes no value
            auto i = static_cast<int> (q);
            f[j] = q - i;
            i = i >= capacity ? i - capacity : i;
            i0[j] = i;
            i1[j] = i + 1 == capacity ? 0 : i + 1;
            const int filled = filledBefore + j < capacity ? filledBefore + j : capacity;
            muted[j] = static_cast<double> (filled) < delay ? 1 : 0;
        }
    }
    alignas (32) float taps[2][n];
    for (int lr = 0; lr < 2; ++lr)
    {
        const float* line = lr == 0 ? echoL.data() : echoR.data();
        for (int j = 0; j < count; ++j)
        {
            const auto a = line[(size_t) first[lr][j]];
            const auto b = line[(size_t) second[lr][j]];
            const auto value = static_cast<float> (a + (b - a) * fraction[lr][j]);
            taps[lr][j] = silent[lr][j] != 0 ? 0.0f : value;
        }
    }

    // The recursions, run to the end of the stretch and then cut where a tap or low-pass first
    // is not finite: that sample's state is not kept, and process() takes over from there and
    // resets as it would have.
    alignas (32) double amounts[n], sides[n], cycles[n], lowL[n], lowR[n];
    {
        auto lpL = lowpassL, lpR = lowpassR, a = amount, sd = side, cy = cycle;
        for (int j = 0; j < count; ++j)
        {
            lowL[j] = lpL = lpL + (taps[0][j] - lpL) * lowpassCoeff;
            lowR[j] = lpR = lpR + (taps[1][j] - lpR) * lowpassCoeff;
            amounts[j] = a = std::min (1.0, a + fadeSteps[j]);
            const auto sideTarget = cy < 1.0 ? 0.0 : 1.0;
            sides[j] = sd = sd < sideTarget ? std::min (sideTarget, sd + sideSlew) : std::max (sideTarget, sd - sideSlew);
            cy += cycleSteps[j];
            cycles[j] = cy = cy >= 2.0 ? cy - 2.0 : cy;
        }
    }
    int damaged = 0;
    for (int j = 0; j < count; ++j)
        damaged |= (isFiniteMagnitude (taps[0][j]) & isFiniteMagnitude (lowL[j]) & isFiniteMagnitude (taps[1][j])
                    & isFiniteMagnitude (lowR[j]))
                       ? 0
                       : 1;
    int done = count;
    if (damaged != 0)
    {
        done = 0;
        while (std::isfinite (taps[0][done]) && std::isfinite (lowL[done]) && std::isfinite (taps[1][done])
               && std::isfinite (lowR[done]))
            ++done;
        phase1 = lfo1Phase;
        phase2 = lfo2Phase;
        for (int j = 0; j < done; ++j)
        {
            phase1 = wrappedPhase (phase1 + lfo1Increment);
            phase2 = wrappedPhase (phase2 + lfo2Increment);
        }
    }
    if (done > 0)
    {
        lowpassL = lowL[done - 1];
        lowpassR = lowR[done - 1];
        amount = amounts[done - 1];
        side = sides[done - 1];
        cycle = cycles[done - 1];
    }
    lfo1Phase = phase1;
    lfo2Phase = phase2;

    alignas (32) double towards[2 * n]; // left, then right
    {
        const float* __restrict xL = inL;
        const float* __restrict xR = inR;
        float* __restrict yL = outL;
        float* __restrict yR = outR;
        double* __restrict towardsL = towards;
        double* __restrict towardsR = towards + done;
        for (int j = 0; j < done; ++j)
        {
            const auto s = amounts[j] * amounts[j] * (3.0 - 2.0 * amounts[j]);
            const auto g = 0.18 * s;
            towardsL[j] = 2.0 * (0.8 * lowR[j] + (1.0 - 0.72 * sides[j]) * g * static_cast<double> (keepFinite (xL[j])));
            towardsR[j] = 2.0 * (0.8 * lowL[j] + (0.28 + 0.72 * sides[j]) * g * static_cast<double> (keepFinite (xR[j])));
            yL[j] = static_cast<float> (taps[0][j] * 0.45 * s);
            yR[j] = static_cast<float> (taps[1][j] * 0.45 * s);
        }
    }

    vectormaths::tanhOf (towards, 2 * done, wideMaths);
    int write = echoWrite;
    for (int j = 0; j < done; ++j)
    {
        echoL[(size_t) write] = static_cast<float> (0.5 * towards[j]);
        echoR[(size_t) write] = static_cast<float> (0.5 * towards[done + j]);
        if (++write == capacity)
            write = 0;
    }
    echoWrite = write;
    echoFilled = std::min (echoFilled + done, capacity);
    return done;
}

void EvolvingEcho::processStretch (const float* inL, const float* inR, const float* loopLength, int count, bool jitter,
                                   float* outL, float* outR, bool wideMaths) noexcept
{
#if TOLVE_WIDE_ECHO
    const int done = wideMaths ? stretchWide (inL, inR, loopLength, count, outL, outR)
                               : stretch<false> (inL, inR, loopLength, count, outL, outR, false);
#else
    const int done = stretch<false> (inL, inR, loopLength, count, outL, outR, wideMaths);
#endif
    for (int j = done; j < count; ++j)
        std::tie (outL[j], outR[j]) = process (inL[j], inR[j], loopLength[j], true, jitter);
}

#if TOLVE_WIDE_ECHO
__attribute__ ((target ("avx2"))) int EvolvingEcho::stretchWide (const float* inL, const float* inR,
                                                                 const float* loopLength, int count, float* outL,
                                                                 float* outR) noexcept
{
    return stretch<true> (inL, inR, loopLength, count, outL, outR, true);
}
#endif

} // namespace tolve

#include "processor/EvolvingEcho.h"

#include <algorithm>
#include <cmath>

namespace tolve
{
namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double lfo1Step = 0.45867252742410974; // 2π × 0.073 Hz
constexpr double lfo2Step = 0.5717698629533423;  // 2π × 0.091 Hz
constexpr double lowpassOmega = 37699.11184307752; // 2π × 6 kHz

double clampDelay (double d) noexcept { return std::clamp (d, 1.0, static_cast<double> (EvolvingEcho::longestEcho)); }
} // namespace

EvolvingEcho::EvolvingEcho()
    : echoL (capacity, 0.0f), echoR (capacity, 0.0f),
      lowpassCoeff (1.0 - std::exp (-lowpassOmega / 48000.0))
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

float EvolvingEcho::readTap (const std::vector<float>& line, double delay, int filled) const noexcept
{
    if (static_cast<double> (filled) < delay) // filled is whole: the same as filled < ceil (delay)
        return 0.0f;
    auto q = echoWrite - delay;
    if (q < 0.0)
        q += capacity;
    auto i = static_cast<int> (q);
    if (i >= capacity) // a position a hair below 0 rounds to the capacity once it is added
        i -= capacity;
    const auto j = i + 1 == capacity ? 0 : i + 1;
    return static_cast<float> (line[(size_t) i] + (line[(size_t) j] - line[(size_t) i]) * (q - i));
}

std::pair<float, float> EvolvingEcho::process (float inL, float inR, float loopLength, bool active,
                                               bool jitter) noexcept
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

    const auto len = std::clamp (static_cast<double> (loopLength) * (modeInForce ? 0.75 : 1.0),
                                 1.0, static_cast<double> (longestEcho));

    if (len != stepsLength || modeInForce != stepsMode)
    {
        stepsLength = len;
        stepsMode = modeInForce;
        cycleStep = 1.0 / len;
        const auto fadeSeconds = modeInForce ? 3.0 : std::clamp (2.0 * len / echoRate, 0.2, 2.0);
        fadeInStep = 1.0 / (fadeSeconds * echoRate);
    }

    if (! fadingIn)
        amount = std::max (0.0, amount - fadeOutStep);
    else
        amount = std::min (1.0, amount + fadeInStep);

    const auto sideTarget = cycle < 1.0 ? 0.0 : 1.0;
    side = side < sideTarget ? std::min (sideTarget, side + sideSlew) : std::max (sideTarget, side - sideSlew);

    const auto depth = std::min (0.015 * len, (modeInForce ? 0.002 : 0.0007) * echoRate);
    const auto filled = echoFilled;

    const auto d1 = clampDelay (std::sin (lfo1Phase) * depth + len);
    lfo1Phase += lfo1Increment;
    cycle += cycleStep;
    if (cycle >= 2.0)
        cycle -= 2.0;
    if (lfo1Phase >= twoPi)
        lfo1Phase -= twoPi;

    const auto tapL = readTap (echoL, d1, filled);
    lowpassL += (tapL - lowpassL) * lowpassCoeff;
    if (! std::isfinite (tapL) || ! std::isfinite (lowpassL))
    {
        reset();
        mode = false;
        return { 0.0f, 0.0f };
    }

    const auto d2 = clampDelay (std::sin (lfo2Phase) * depth + len);
    lfo2Phase += lfo2Increment;
    if (lfo2Phase >= twoPi)
        lfo2Phase -= twoPi;

    const auto tapR = readTap (echoR, d2, filled);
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

    echoL[(size_t) echoWrite] = static_cast<float> (0.5 * std::tanh (2.0 * (0.8 * lowpassR + (1.0 - 0.72 * side) * g * xL)));
    echoR[(size_t) echoWrite] = static_cast<float> (0.5 * std::tanh (2.0 * (0.8 * lowpassL + (0.28 + 0.72 * side) * g * xR)));

    if (++echoWrite == capacity)
        echoWrite = 0;
    echoFilled = std::min (echoFilled, capacity - 1) + 1;

    return { static_cast<float> (tapL * 0.45 * s), static_cast<float> (tapR * 0.45 * s) };
}
} // namespace tolve

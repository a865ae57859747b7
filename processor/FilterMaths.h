#pragma once

// The output filter's formulas: the engine runs them and the editor's response curve draws them,
// so the curve always shows the filter that is heard. The filter is a trapezoidal
// (zero-delay-feedback) state-variable filter; everything the engine computes is in floats, and
// these functions round exactly as the engine always has.

#include <cmath>

namespace tolve::filter
{
inline constexpr float pi = 3.14159265358979323846f;

// The "Filter Type" choices, by index.
enum Type
{
    highPass = 0,
    lowPass = 1,
    notch = 2
};

// k = 1 / Q, with Q from 0.707 at resonance 0 to 10.007 at resonance 1.
inline float damping (float resonance) noexcept { return 1.0f / (0.707f + 9.3f * resonance * resonance); }

// The highest cutoff the filter is tuned to at a rate: tan stays finite below half the rate.
inline float highestCutoff (float sampleRate) noexcept { return 0.49f * sampleRate; }

// The integrators' gain g, prewarped so that the response at `cutoff` is the analogue one.
inline float prewarpedGain (float cutoff, float sampleRate) noexcept { return std::tan (pi * cutoff / sampleRate); }

// A sample's three outputs, from its input and the band and low outputs of the states.
struct Outputs
{
    float high, low, notch;
};

inline Outputs outputs (float input, float band, float low, float k) noexcept
{
    const auto notchOut = input - k * band;
    return { notchOut - low, low, notchOut };
}

// The outputs weighted by type; the weights crossfade when the type changes.
inline float mix (const Outputs& o, float hp, float lp, float notchWeight) noexcept
{
    return hp * o.high + lp * o.low + notchWeight * o.notch;
}

// The magnitude of one output at a frequency whose prewarped gain is w times the cutoff's. With
// prewarping, the digital filter's response at a frequency is exactly the analogue prototype's at
// w. Any type other than low-pass and notch is the high-pass.
inline double magnitude (int type, double w, double k) noexcept
{
    const auto w2 = w * w;
    const auto d = std::sqrt ((1.0 - w2) * (1.0 - w2) + (w * k) * (w * k));
    switch (type)
    {
        case lowPass: return 1.0 / d;
        case notch: return std::abs (1.0 - w2) / d;
        default: return w2 / d;
    }
}
} // namespace tolve::filter

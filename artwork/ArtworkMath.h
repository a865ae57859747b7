#pragma once

#include <algorithm>
#include <cmath>

// Small numeric helpers shared by the artwork renderers. Every renderer and its reference path use
// these same functions, so both produce the same bits.
namespace tolve::artwork
{
inline double clamp01 (double v) { return std::clamp (v, 0.0, 1.0); }

inline double square (double v) { return v * v; }

// c^2 (3 - 2c) for c = v clamped to [0, 1].
inline double smooth (double v)
{
    const auto c = clamp01 (v);
    return c * c * (3.0 - 2.0 * c);
}

// x^n for a small whole n, by repeated squaring (much cheaper than pow for the shading exponents).
inline double power (double x, int n)
{
    auto result = 1.0;
    while (n > 0)
    {
        if ((n & 1) != 0)
            result *= x;
        x *= x;
        n >>= 1;
    }
    return result;
}
// cos (10 phi) for the direction (x, y) = r (cos phi, sin phi), by complex powers of the unit
// direction: the same value as cos (10 * atan2 (y, x)) to rounding, at a fraction of the cost.
// The zero vector counts as phi = 0, as atan2 (0, 0) does.
inline double cosTenTimes (double x, double y)
{
    const auto r = std::sqrt (x * x + y * y);
    auto c = 1.0, s = 0.0;
    if (r > 0.0)
    {
        c = x / r;
        s = y / r;
    }
    const auto c2 = c * c - s * s, s2 = 2.0 * c * s;       // phi * 2
    const auto c4 = c2 * c2 - s2 * s2, s4 = 2.0 * c2 * s2; // phi * 4
    const auto c8 = c4 * c4 - s4 * s4, s8 = 2.0 * c4 * s4; // phi * 8
    return c8 * c2 - s8 * s2;                              // phi * 10
}
} // namespace tolve::artwork

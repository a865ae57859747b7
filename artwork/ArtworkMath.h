#pragma once

#include <algorithm>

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
} // namespace tolve::artwork

// The kernels behind VectorMaths.h, each written once over a vector and built twice: for the
// baseline SSE2 registers and for AVX2.
//
// The float functions are the C library's own algorithms carried over lane by lane, with every
// operation in the same order and precision, so that each lane rounds exactly as the scalar call
// does: fdlibm's tanhf, expm1f and kernel tangent (float arithmetic throughout, never fused, as
// glibc builds them) with glibc's reduction of the tangent's argument, and the table-driven exp2f
// of Arm's optimized routines, whose multiply-adds are fused in the AVX2 build just as in glibc's
// own build for processors with FMA. (Correctly rounded kernels were tried first: they differed
// from the library wherever it is a unit or two off, for 5% of tanhf's arguments, and the
// recirculating loop and the resonant filter made of those units several steps of a 24-bit
// output.) The double functions (the sines and the echo's tanh) are
// ours: fdlibm's sine and cosine polynomials after an exact quarter-turn reduction, and tanh
// through a Taylor expm1, within a few units in the last place of a double.
//
// fdlibm's constants and algorithms carry their notice: Copyright (C) 1993 by Sun Microsystems,
// Inc. All rights reserved. Developed at SunPro, a Sun Microsystems, Inc. business. Permission to
// use, copy, modify, and distribute this software is freely granted, provided that this notice
// is preserved. The exp2f table and cubic are Arm's (optimized-routines, MIT licence).
#include "processor/VectorMaths.h"

#include "processor/AlwaysInline.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
 #define TOLVE_WIDE_MATHS 1
#else
 #define TOLVE_WIDE_MATHS 0
#endif

namespace tolve::vectormaths
{
namespace
{
// A vector of `lanes` values of T, and the integers of the same width for their bits.
template <typename T, typename Bits, int lanes> struct Lanes
{
    static constexpr int count = lanes;
    using Scalar = T;
    typedef T Vec __attribute__ ((vector_size (sizeof (T) * lanes)));
    typedef Bits Int __attribute__ ((vector_size (sizeof (T) * lanes)));
    typedef std::make_unsigned_t<Bits> Unsigned __attribute__ ((vector_size (sizeof (T) * lanes)));
    typedef double Doubles __attribute__ ((vector_size (8 * lanes)));
    typedef std::int64_t DoubleBits __attribute__ ((vector_size (8 * lanes)));
};

template <class L, typename T> TOLVE_ALWAYS_INLINE typename L::Vec load (const T* p) noexcept
{
    typedef T Raw __attribute__ ((vector_size (sizeof (T) * L::count)));
    Raw v;
    std::memcpy (&v, p, sizeof v);
    return __builtin_convertvector(v, typename L::Vec);
}
template <class L, typename T> TOLVE_ALWAYS_INLINE void store (T* p, typename L::Vec x) noexcept
{
    typedef T Raw __attribute__ ((vector_size (sizeof (T) * L::count)));
    const auto v = __builtin_convertvector(x, Raw);
    std::memcpy (p, &v, sizeof v);
}

template <class L> TOLVE_ALWAYS_INLINE typename L::Vec splat (typename L::Scalar c) noexcept
{
    return typename L::Vec {} + c;
}
template <class L> TOLVE_ALWAYS_INLINE typename L::Int bitsOf (typename L::Vec x) noexcept
{
    return (typename L::Int) x;
}
template <class L> TOLVE_ALWAYS_INLINE typename L::Vec fromBits (typename L::Int x) noexcept
{
    return (typename L::Vec) x;
}
// The value with `add` added to its bits, wrapping like the library's integer arithmetic.
template <class L> TOLVE_ALWAYS_INLINE typename L::Vec addToBits (typename L::Vec x, typename L::Int add) noexcept
{
    return (typename L::Vec) ((typename L::Unsigned) x + (typename L::Unsigned) add);
}

// k in a float's exponent field, wrapping like the library's integer arithmetic.
template <class L> TOLVE_ALWAYS_INLINE typename L::Int shiftedToExponent (typename L::Int k) noexcept
{
    return (typename L::Int) ((typename L::Unsigned) k << 23);
}

// c0 + x (c1 + x (c2 + ...)).
template <class V, typename C> TOLVE_ALWAYS_INLINE V horner (V, C last) noexcept { return V {} + last; }
template <class V, typename C, typename... Rest> TOLVE_ALWAYS_INLINE V horner (V x, C c0, Rest... rest) noexcept
{
    return c0 + x * horner (x, rest...);
}

//==============================================================================
// Double sine and tanh.

using NarrowDoubles = Lanes<double, std::int64_t, 2>;
using WideDoubles = Lanes<double, std::int64_t, 4>;

constexpr double roundingShift = 6755399441055744.0; // 1.5 × 2^52: adding it rounds to a whole number
constexpr std::int64_t roundingShiftBits = 0x4338000000000000;

// x rounded to the nearest whole number (ties to even), as a double and as an integer; |x| < 2^51.
template <class L> TOLVE_ALWAYS_INLINE typename L::Vec roundToWhole (typename L::Vec x, typename L::Int& whole) noexcept
{
    const auto shifted = x + roundingShift;
    whole = bitsOf<L> (shifted) - roundingShiftBits;
    return shifted - roundingShift;
}

// π/2 in three parts, the first two of 33 bits each, so that k times them is exact.
constexpr double twoOverPi = 0.63661977236758134308;
constexpr double halfPiHigh = 1.57079632673412561417;
constexpr double halfPiMiddle = 6.07710050630396597660e-11;
constexpr double halfPiLow = 2.02226624879595063154e-21;

// x less the nearest multiple k of π/2, and k; |x| < 2^19. Near a multiple, the first two steps
// cancel exactly and the third keeps the remainder's own precision.
template <class L> TOLVE_ALWAYS_INLINE typename L::Vec quarterTurnsOff (typename L::Vec x, typename L::Int& k) noexcept
{
    const auto turns = roundToWhole<L> (x * twoOverPi, k);
    return ((x - turns * halfPiHigh) - turns * halfPiMiddle) - turns * halfPiLow;
}

template <class V> TOLVE_ALWAYS_INLINE V sinNearZero (V r) noexcept
{
    const auto z = r * r;
    return r
           + r * z
                 * horner (z, -1.66666666666666324348e-01, 8.33333333332248946124e-03, -1.98412698298579493134e-04,
                           2.75573137070700676789e-06, -2.50507602534068634195e-08, 1.58969099521155010221e-10);
}

template <class V> TOLVE_ALWAYS_INLINE V cosNearZero (V r) noexcept
{
    const auto z = r * r;
    const auto p = z
                   * horner (z, 4.16666666666666019037e-02, -1.38888888888741095749e-03, 2.48015872894767294178e-05,
                             -2.75573143513906633035e-07, 2.08757232129817482790e-09, -1.13596475577881948265e-11);
    return 1.0 - (0.5 * z - z * p);
}

template <class L> TOLVE_ALWAYS_INLINE typename L::Vec sine (typename L::Vec x) noexcept
{
    typename L::Int k;
    const auto r = quarterTurnsOff<L> (x, k);
    const auto s = sinNearZero (r);
    const auto c = cosNearZero (r);
    const auto y = (k & 1) != 0 ? c : s;
    return (k & 2) != 0 ? -y : y;
}

constexpr double ln2High = 6.93147180369123816490e-01; // ln 2 to 32 bits: k × it is exact
constexpr double ln2Low = 1.90821492927058770002e-10;  // ln 2 - ln2High
constexpr double invLn2 = 1.44269504088896338700;

// 1 / n!, the Taylor coefficients of e^r.
constexpr auto inverseFactorials = [] {
    std::array<double, 14> t {};
    t[0] = 1.0;
    for (int n = 1; n < 14; ++n)
        t[(size_t) n] = t[(size_t) n - 1] / n;
    return t;
}();

// e^y - 1 for 0 <= y <= 40, without the cancellation of e^y - 1 near 0.
template <class L> TOLVE_ALWAYS_INLINE typename L::Vec expm1OfPositive (typename L::Vec y) noexcept
{
    typename L::Int k;
    const auto turns = roundToWhole<L> (y * invLn2, k);
    const auto r = (y - turns * ln2High) - turns * ln2Low; // |r| <= ln 2 / 2
    const auto& f = inverseFactorials;
    const auto q = horner (r, f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11], f[12], f[13]);
    const auto em1 = r + r * r * q;
    const auto scale = fromBits<L> ((k + 1023) << 52);
    return scale * em1 + (scale - 1.0); // 2^k (e^r - 1) + 2^k - 1, with 2^k - 1 exact
}

template <class L> TOLVE_ALWAYS_INLINE typename L::Vec doubleTanh (typename L::Vec x) noexcept
{
    constexpr std::int64_t sign = INT64_MIN;
    const auto magnitude = fromBits<L> (bitsOf<L> (x) & ~sign);
    auto y = magnitude + magnitude;
    y = y < 40.0 ? y : splat<L> (40.0); // tanh (20) is 1 in doubles
    const auto e = expm1OfPositive<L> (y);
    const auto t = e / (e + 2.0);
    const auto withSign = fromBits<L> (bitsOf<L> (t) | (bitsOf<L> (x) & sign));
    return x == x ? withSign : x;
}

//==============================================================================
// The library's float tanhf, through fdlibm's expm1f.

using NarrowFloats = Lanes<float, std::int32_t, 4>;
using WideFloats = Lanes<float, std::int32_t, 8>;

// fdlibm's constants, as the library holds them.
constexpr float invLn2f = 0x1.715476p+0f;
constexpr float ln2Highf = 0x1.62e3p-1f;
constexpr float ln2Lowf = 0x1.2fefa2p-17f;
constexpr float expm1Q1 = -0x1.111112p-5f, expm1Q2 = 0x1.a01a02p-10f, expm1Q3 = -0x1.4ce19ap-14f,
                expm1Q4 = 0x1.0cfca8p-18f, expm1Q5 = -0x1.afdb76p-23f;

// expm1f for finite x below its overflow threshold (88.7).
template <class L> TOLVE_ALWAYS_INLINE typename L::Vec expm1f (typename L::Vec x) noexcept
{
    using I = typename L::Int;
    const I hx = bitsOf<L> (x) & 0x7fffffff;
    const I negative = bitsOf<L> (x) < 0;

    // x = k ln 2 + the reduced x, with c the error of the reduction. Beyond 1.5 ln 2, k is
    // rounded from x / ln 2; up to it, k is ±1 or, below 0.5 ln 2, 0.
    const I beyond = hx >= 0x3f851592;
    const I near = (hx > 0x3eb17218) & (beyond == 0);
    const auto kRounded = __builtin_convertvector(invLn2f * x + (negative ? splat<L> (-0.5f) : splat<L> (0.5f)), I);
    const auto kAsFloat = __builtin_convertvector(kRounded, typename L::Vec);
    const auto k = beyond ? kRounded : near ? (negative ? I {} - 1 : I {} + 1) : I {};
    const auto hi = beyond ? x - kAsFloat * ln2Highf : negative ? x + ln2Highf : x - ln2Highf;
    const auto lo = beyond ? kAsFloat * ln2Lowf : negative ? splat<L> (-ln2Lowf) : splat<L> (ln2Lowf);
    const auto reduced = hi - lo;
    const auto c = (hi - reduced) - lo;
    const auto r = k == 0 ? x : reduced;

    const auto hfx = r * 0.5f;
    const auto hxs = r * hfx;
    const auto r1 = ((((expm1Q5 * hxs + expm1Q4) * hxs + expm1Q3) * hxs + expm1Q2) * hxs + expm1Q1) * hxs + 1.0f;
    const auto t = 3.0f - r1 * hfx;
    const auto e = hxs * ((r1 - t) / (6.0f - r * t));

    const auto atZero = r - (r * e - hxs);
    const auto e2 = (r * (e - c) - c) - hxs;
    const auto atMinusOne = (r - e2) * 0.5f - 0.5f;
    const auto d = r - e2;
    const auto atOne = r < -0.25f ? -2.0f * (e2 - (r + 0.5f)) : (d + d) + 1.0f;
    const auto exponent = shiftedToExponent<L> (k);
    const auto twoToMinusK = fromBits<L> (shiftedToExponent<L> (127 - k));
    const auto farOut = addToBits<L> (1.0f - (e2 - r), exponent) - 1.0f;
    const auto smallK = addToBits<L> ((1.0f - twoToMinusK) - (e2 - r), exponent);
    const auto largeK = addToBits<L> ((r - (e2 + twoToMinusK)) + 1.0f, exponent);

    auto y = k <= 22 ? smallK : largeK;
    y = (k <= -2) | (k > 56) ? farOut : y;
    y = k == 1 ? atOne : y;
    y = k == -1 ? atMinusOne : y;
    y = k == 0 ? atZero : y;
    y = hx < 0x33000000 ? x : y;                                // below 2^-25, x itself
    return (hx > 0x4195b843) & negative ? splat<L> (-1.0f) : y; // below -27 ln 2, -1
}

template <class L> TOLVE_ALWAYS_INLINE typename L::Vec floatTanh (typename L::Vec x) noexcept
{
    using I = typename L::Int;
    const I ix = bitsOf<L> (x) & 0x7fffffff;
    const I fromOne = ix >= 0x3f800000;
    const I saturated = ix >= 0x41b00000; // from 22 on (and for infinity and NaN) the result is set below
    const auto magnitude = saturated ? splat<L> (22.0f) : fromBits<L> (ix);

    // From 1 on, 1 - 2 / (expm1 (2|x|) + 2); below, -t / (t + 2) with t = expm1 (-2|x|).
    const auto t = expm1f<L> (fromOne ? magnitude + magnitude : magnitude * -2.0f);
    const auto q = (fromOne ? splat<L> (2.0f) : -t) / (t + 2.0f);
    auto z = fromOne ? 1.0f - q : q;
    z = saturated ? splat<L> (1.0f) : z;
    z = x < 0.0f ? -z : z;
    z = ix < 0x24000000 ? x * (1.0f + x) : z; // below 2^-55
    z = ix == 0 ? x : z;
    z = ix == 0x7f800000 ? (x < 0.0f ? splat<L> (-1.0f) : splat<L> (1.0f)) : z;
    return ix > 0x7f800000 ? x : z;
}

//==============================================================================
// The library's float tangent: glibc's reduction by π/2 in doubles, then fdlibm's kernel.

constexpr float quarterPi = 0x1.921fb4p-1f;
constexpr float quarterPiLow = 0x1.4442dp-25f;
constexpr float tanT[] = { 0x1.555556p-2f,  0x1.111112p-3f,   0x1.ba1ba2p-5f, 0x1.664f48p-6f,  0x1.226e3ep-7f,
                           0x1.d6d22cp-9f,  0x1.7dbc9p-10f,   0x1.344d9p-11f, 0x1.026f72p-12f, 0x1.47e88ap-14f,
                           0x1.2b80f4p-14f, -0x1.375cbep-16f, 0x1.b2a708p-16f };
constexpr double twoOverPiScaled = 0x1.45f306dc9c883p+23; // 2/π × 2^24
constexpr double halfPi = 0x1.921fb54442d18p+0;

// tan (x + y) for |x + y| <= π/4 (y the low part of a reduced argument), or -1 / tan with
// `minusOne` set.
template <class L>
TOLVE_ALWAYS_INLINE typename L::Vec tanKernel (typename L::Vec x, typename L::Vec y, typename L::Int minusOne) noexcept
{
    using I = typename L::Int;
    using V = typename L::Vec;
    const I hx = bitsOf<L> (x);
    const I ix = hx & 0x7fffffff;
    const auto iy = minusOne ? splat<L> (-1.0f) : splat<L> (1.0f);
    const auto sign = hx < 0 ? splat<L> (-1.0f) : splat<L> (1.0f);

    // Near π/4, tan (π/4 - x) is worked out instead.
    const I big = ix >= 0x3f2ca140;
    const auto xm = hx < 0 ? -x : x;
    const auto ym = hx < 0 ? -y : y;
    const auto folded = (quarterPi - xm) + (quarterPiLow - ym);
    const auto xk = big ? folded : x;
    const auto yk = big ? V {} : y;
    const auto atFoldedZero = (sign * iy) * (1.0f - (iy + iy) * xk);

    const auto z = xk * xk;
    const auto w = z * z;
    const auto& T = tanT;
    auto r = ((((T[11] * w + T[9]) * w + T[7]) * w + T[5]) * w + T[3]) * w + T[1];
    const auto v = z * (((((T[12] * w + T[10]) * w + T[8]) * w + T[6]) * w + T[4]) * w + T[2]);
    const auto s = z * xk;
    r = yk + z * (s * (r + v) + yk);
    r = T[0] * s + r;
    const auto sum = xk + r;

    const auto inner = xk - ((sum * sum) / (sum + iy) - r);
    const auto atBig = sign * (iy - (inner + inner));

    // -1 / (x + r), accurately: both parts of the quotient split at 12 bits.
    const auto a = -1.0f / sum;
    const auto zHigh = fromBits<L> (bitsOf<L> (sum) & static_cast<std::int32_t> (0xfffff000));
    const auto vLow = r - (zHigh - xk);
    const auto tHigh = fromBits<L> (bitsOf<L> (a) & static_cast<std::int32_t> (0xfffff000));
    const auto reciprocal = tHigh + a * ((tHigh * zHigh + 1.0f) + tHigh * vLow);

    auto result = minusOne ? reciprocal : sum;
    result = big ? (fromBits<L> (bitsOf<L> (folded) & 0x7fffffff) < 0x1p-13f ? atFoldedZero : atBig) : result;
    const auto tinyResult = minusOne ? (ix == 0 ? 1.0f / fromBits<L> (ix) : -1.0f / x) : x;
    return ix < 0x39000000 ? tinyResult : result;
}

// tanf for |x| < 120.
template <class L> TOLVE_ALWAYS_INLINE typename L::Vec floatTan (typename L::Vec x) noexcept
{
    using I = typename L::Int;
    using D = typename L::Doubles;
    const I ix = bitsOf<L> (x) & 0x7fffffff;
    const I withinQuarter = ix <= 0x3f490fda;

    const auto xd = __builtin_convertvector(x, D);
    const auto scaled = __builtin_convertvector(xd * twoOverPiScaled, I);
    const I n = (scaled + 0x800000) >> 24;
    const auto reduced = xd - __builtin_convertvector(n, D) * halfPi;
    const auto high = __builtin_convertvector(reduced, typename L::Vec);
    const auto low = __builtin_convertvector(reduced - __builtin_convertvector(high, D), typename L::Vec);

    const auto kx = withinQuarter ? x : high;
    const auto ky = withinQuarter ? typename L::Vec {} : low;
    return tanKernel<L> (kx, ky, (withinQuarter == 0) & ((n & 1) != 0));
}

//==============================================================================
// The library's exp2f: 2^(k/32) from a table, 2^r from a cubic, in doubles.

// 2^(i/32) with i/32 taken out of the exponent: adding k << 47 puts 2^(k/32) together.
constexpr std::uint64_t exp2Table[32] = {
    0x3ff0000000000000, 0x3fefd9b0d3158574, 0x3fefb5586cf9890f, 0x3fef9301d0125b51, 0x3fef72b83c7d517b,
    0x3fef54873168b9aa, 0x3fef387a6e756238, 0x3fef1e9df51fdee1, 0x3fef06fe0a31b715, 0x3feef1a7373aa9cb,
    0x3feedea64c123422, 0x3feece086061892d, 0x3feebfdad5362a27, 0x3feeb42b569d4f82, 0x3feeab07dd485429,
    0x3feea47eb03a5585, 0x3feea09e667f3bcd, 0x3fee9f75e8ec5f74, 0x3feea11473eb0187, 0x3feea589994cce13,
    0x3feeace5422aa0db, 0x3feeb737b0cdc5e5, 0x3feec49182a3f090, 0x3feed503b23e255d, 0x3feee89f995ad3ad,
    0x3feeff76f2fb5e47, 0x3fef199bdd85529c, 0x3fef3720dcef9069, 0x3fef5818dcfba487, 0x3fef7c97337b9b5f,
    0x3fefa4afa2a490da, 0x3fefd0765b6e4540,
};
constexpr double exp2Shift = 0x1.8p+47; // adding it rounds to whole 32nds
constexpr double exp2C0 = 0x1.c6af84b912394p-5, exp2C1 = 0x1.ebfce50fac4f3p-3, exp2C2 = 0x1.62e42ff0c52d6p-1;

// exp2f; from 128 on infinity, down from -150 0.
template <class L> TOLVE_ALWAYS_INLINE typename L::Vec floatExp2 (typename L::Vec x) noexcept
{
    using D = typename L::Doubles;
    using DI = typename L::DoubleBits;
    const auto xd = __builtin_convertvector(x, D);
    auto kd = xd + exp2Shift;
    const auto ki = (DI) kd;
    kd -= exp2Shift;
    const auto r = xd - kd;

    DI t;
    for (int i = 0; i < L::count; ++i)
        t[i] = static_cast<std::int64_t> (exp2Table[ki[i] & 31]);
    t += ki << 47;
    const auto s = (D) t;
    const auto z = exp2C0 * r + exp2C1;
    const auto r2 = r * r;
    auto y = exp2C2 * r + 1.0;
    y = z * r2 + y;
    y = y * s;

    const auto inRange = (x > -150.0f) & (x < 128.0f);
    const auto outside = x > 0.0f ? splat<L> (__builtin_inff()) : typename L::Vec {};
    return x != x ? x : inRange ? __builtin_convertvector(y, typename L::Vec) : outside;
}

//==============================================================================
// Each function with the lanes of its two builds, and whether the wide build fuses
// multiply-adds (only where the library's own build for such processors does).

struct Sine
{
    using Narrow = NarrowDoubles;
    using Wide = WideDoubles;
    static constexpr bool unfused = false;
    template <class L> static TOLVE_ALWAYS_INLINE typename L::Vec apply (typename L::Vec x) noexcept
    {
        return sine<L> (x);
    }
};
struct DoubleTanh
{
    using Narrow = NarrowDoubles;
    using Wide = WideDoubles;
    static constexpr bool unfused = false;
    template <class L> static TOLVE_ALWAYS_INLINE typename L::Vec apply (typename L::Vec x) noexcept
    {
        return doubleTanh<L> (x);
    }
};
struct FloatTanh
{
    using Narrow = NarrowFloats;
    using Wide = WideFloats;
    static constexpr bool unfused = true;
    template <class L> static TOLVE_ALWAYS_INLINE typename L::Vec apply (typename L::Vec x) noexcept
    {
        return floatTanh<L> (x);
    }
};
struct FloatTan
{
    using Narrow = NarrowFloats;
    using Wide = WideFloats;
    static constexpr bool unfused = true;
    template <class L> static TOLVE_ALWAYS_INLINE typename L::Vec apply (typename L::Vec x) noexcept
    {
        return floatTan<L> (x);
    }
};
struct FloatExp2
{
    using Narrow = NarrowFloats;
    using Wide = WideFloats;
    static constexpr bool unfused = false;
    template <class L> static TOLVE_ALWAYS_INLINE typename L::Vec apply (typename L::Vec x) noexcept
    {
        return floatExp2<L> (x);
    }
};

template <class L, class Function, typename In, typename Out>
TOLVE_ALWAYS_INLINE void forEach (const In* x, Out* out, int n) noexcept
{
    int i = 0;
    for (; i + L::count <= n; i += L::count)
        store<L> (out + i, Function::template apply<L> (load<L> (x + i)));
    if (i < n)
    {
        In rest[L::count] {};
        Out restOut[L::count];
        std::copy (x + i, x + n, rest);
        store<L> (restOut, Function::template apply<L> (load<L> (rest)));
        std::copy (restOut, restOut + (n - i), out + i);
    }
}

template <class Function, typename In, typename Out> void narrow (const In* x, Out* out, int n) noexcept
{
    forEach<typename Function::Narrow, Function> (x, out, n);
}

#if TOLVE_WIDE_MATHS
// The compiler fuses a multiply and an add wherever FMA is enabled, so the functions that must
// round every operation get a build without it.
template <class Function, typename In, typename Out>
__attribute__ ((target ("avx2,fma"))) void wideFused (const In* x, Out* out, int n) noexcept
{
    forEach<typename Function::Wide, Function> (x, out, n);
}
template <class Function, typename In, typename Out>
__attribute__ ((target ("avx2"))) void wideUnfused (const In* x, Out* out, int n) noexcept
{
    forEach<typename Function::Wide, Function> (x, out, n);
}
#endif

template <class Function, typename In, typename Out> void dispatch (const In* x, Out* out, int n, bool useWide) noexcept
{
#if TOLVE_WIDE_MATHS
    if (useWide)
    {
        if constexpr (Function::unfused)
            wideUnfused<Function> (x, out, n);
        else
            wideFused<Function> (x, out, n);
        return;
    }
#endif
    narrow<Function> (x, out, n);
}
} // namespace

bool processorHasWideMaths() noexcept
{
#if TOLVE_WIDE_MATHS
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0 && __builtin_cpu_supports ("fma") != 0;
#else
    return false;
#endif
}

void sinOf (double* x, int n, bool wide) noexcept { dispatch<Sine> (x, x, n, wide); }
void sinOf (const double* x, float* out, int n, bool wide) noexcept { dispatch<Sine> (x, out, n, wide); }
void tanOf (const float* x, float* out, int n, bool wide) noexcept { dispatch<FloatTan> (x, out, n, wide); }
void exp2Of (const float* x, float* out, int n, bool wide) noexcept { dispatch<FloatExp2> (x, out, n, wide); }
void tanhOf (const float* x, float* out, int n, bool wide) noexcept { dispatch<FloatTanh> (x, out, n, wide); }
void tanhOf (double* x, int n, bool wide) noexcept { dispatch<DoubleTanh> (x, x, n, wide); }
} // namespace tolve::vectormaths

/*
 * Traces an analytic model of a rotary knob and turns it into pixels. Each shape is a 15-point (r,
 * z) profile cut into 14 cone segments and closed by a flat top disc; nearestHit intersects a ray
 * with all of them. A fan of shadow rays gives self-shadowing, shade lights the hit, and
 * markedTurned overlays the knurl band and indicator marks for a given turn angle. Raster traces
 * the (2N) x (2N) sub-sample grid once, either plainly or with culling, mirroring and threads.
 * pixel and combinePixel then blend four sub-samples per output pixel for any frame angle.
 */
#include "artwork/KnobRayTracer.h"

#include "artwork/KnobPanelShadow.h"
#include "artwork/ParallelRows.h"

#include <algorithm>
#include "artwork/ArtworkMath.h"

#include <cmath>
#include <cstdint>

namespace vuvazod::knob
{
// clang-format off
const Profile profile { { { 1.0, 0.022 }, { 1.0, 0.037 }, { 0.992, 0.058 }, { 0.963, 0.082 }, { 0.792, 0.132 },
                          { 0.734, 0.155 }, { 0.721, 0.18 }, { 0.642, 0.77 }, { 0.624, 0.878 }, { 0.618, 0.916 },
                          { 0.608, 0.944 }, { 0.594, 0.961 }, { 0.574, 0.963 }, { 0.55, 0.946 }, { 0.545, 0.935 } } };

// Points run from the base upward as (radius, height) pairs; consecutive points must differ in
// height, since makeSegment divides by the height step.
const Profile wideMainProfile { { { 1.0, 0.022 }, { 1.0, 0.04 }, { 0.994, 0.058 }, { 0.983, 0.073 }, { 0.877, 0.114 },
                                  { 0.8, 0.132 }, { 0.786, 0.165 }, { 0.781, 0.286 }, { 0.835, 0.289 }, { 0.859, 0.31 },
                                  { 0.861, 0.365 }, { 0.854, 0.4 }, { 0.836, 0.426 }, { 0.797, 0.432 }, { 0.785, 0.419 } } };

const Profile sculptedMainProfile { { { 1.0, 0.022 }, { 1.0, 0.04 }, { 0.992, 0.058 }, { 0.97, 0.062 }, { 0.94, 0.135 },
                                      { 0.915, 0.235 }, { 0.89, 0.32 }, { 0.839, 0.387 }, { 0.78, 0.402 }, { 0.72, 0.425 },
                                      { 0.679, 0.432 }, { 0.616, 0.382 }, { 0.582, 0.392 }, { 0.4, 0.384 }, { 0.0, 0.378 } } };
// clang-format on

namespace
{
using tolve::artwork::clamp01;
using tolve::artwork::power;
using tolve::artwork::square;
constexpr double pi = 3.14159265358979323846;

double dot (Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec normalise (Vec v)
{
    const auto length = std::sqrt (std::max (dot (v, v), 1e-12));
    return { v.x / length, v.y / length, v.z / length };
}

// For the wide and standard shapes these equal the last profile point, so the disc closes the
// profile exactly; every other shape gets the standard values.
double discHeight (Shape shape) { return shape == wide ? 0.419 : 0.935; }
double discRadius (Shape shape) { return shape == wide ? 0.785 : 0.545; }

// One profile segment as a cone x^2 + y^2 = (m + k z)^2, with the height window a root must lie in.
struct Segment
{
    int index;
    double z0, z1, k, m, low, high;
    double reach; // no accepted root can lie further than this from the axis
};

// Segment i joins profile points i - 1 and i; k is dr/dz and m the radius extrapolated to z = 0,
// so the radius at z is m + k z. For example, standard segment 1, from (1.0, 0.022) to (1.0,
// 0.037), gives k = 0 and m = 1, a plain cylinder.
Segment makeSegment (const Profile& table, int i)
{
    const auto [r0, z0] = table[(size_t) i - 1];
    const auto [r1, z1] = table[(size_t) i];
    Segment s;
    s.index = i;
    s.z0 = z0;
    s.z1 = z1;
    s.k = (r1 - r0) / (z1 - z0);
    s.m = r0 - s.k * z0;
    s.low = std::min (z0, z1) - 1e-6;
    s.high = std::max (z0, z1) + 1e-6;
    // Generous: numerical roots stray by far less than a thousandth of a unit.
    s.reach = std::max (r0, r1) + std::abs (s.k) * 2e-6 + 1e-3;
    return s;
}

using Segments = std::array<Segment, 14>;

// Fifteen points make fourteen segments, numbered 1..14 and stored at index i - 1.
Segments makeSegments (Shape shape)
{
    Segments segments {};
    for (int i = 1; i <= 14; ++i)
        segments[(size_t) i - 1] = makeSegment (profileOf (shape), i);
    return segments;
}

const Segments& segmentsOf (Shape shape)
{
    // Built once, on the first call; an out-of-range shape is clamped to 0..2.
    static const Segments tables[3] { makeSegments (standard), makeSegments (wide), makeSegments (sculpted) };
    return tables[std::clamp ((int) shape, 0, 2)];
}

// Roots of the segment's cone along the ray, in the order they are tested. Returns their count.
int coneRoots (const Segment& s, Vec o, Vec d, double roots[2])
{
    // Substituting o + t d into x^2 + y^2 = (m + k z)^2 gives a t^2 + b t + c = 0, with ro the
    // cone's radius at the origin's height.
    const auto ro = s.m + s.k * o.z;
    const auto a = d.x * d.x + d.y * d.y - s.k * s.k * d.z * d.z;
    const auto b = 2.0 * (o.x * d.x + o.y * d.y - ro * s.k * d.z);
    const auto c = o.x * o.x + o.y * o.y - ro * ro;
    const auto disc = b * b - 4.0 * a * c;
    if (disc < 0.0)
        return 0;

    // With a near zero the equation is linear, for instance a vertical ray inside a cylinder
    // segment; a vanishing b as well leaves no usable root.
    if (std::abs (a) < 1e-10)
    {
        if (std::abs (b) < 1e-10)
            return 0;
        roots[0] = -c / b;
        return 1;
    }

    const auto root = std::sqrt (disc);
    // Roots are ascending only when a > 0; callers keep the smallest accepted t themselves, so the
    // order does not matter.
    roots[0] = (-b - root) / (2.0 * a);
    roots[1] = (-b + root) / (2.0 * a);
    return 2;
}

struct Flute
{
    // cos and sin of 9 * angle; the defaults are a zero turn, used when the knob is not fluted.
    double cos9 = 1.0, sin9 = 0.0;
};

Flute fluteOf (const Options& options)
{
    if (! options.fluted)
        return {};
    return { std::cos (9.0 * options.angle), std::sin (9.0 * options.angle) };
}

bool flutesApply (const Segment& s, const Options& options)
{
    // Flutes exist only on standard segments 5..10, the part of the profile between heights 0.132
    // and 0.944.
    return options.shape == standard && options.fluted && s.index >= 5 && s.index <= 10;
}

// Signed radial distance to the fluted surface: the cone radius is cut by up to 2.8% where u
// peaks, and u^4 narrows the crests. The band fades the flutes in over 0.04 above z = 0.15 and out
// over 0.04 below 0.918. On the axis the direction falls back to (1, 0).
double flutedDistance (const Segment& s, Flute flute, double x, double y, double z)
{
    const auto rho = std::hypot (x, y);
    auto cx = 1.0, sy = 0.0;
    if (rho > 0.0)
    {
        cx = x / rho;
        sy = y / rho;
    }

    // (cx + i sy)^9 turned by 9 * angle: its real part is cos (9 phi + 9 angle).
    auto mul = [] (double ar, double ai, double br, double bi, double& rr, double& ri) {
        rr = ar * br - ai * bi;
        ri = ar * bi + ai * br;
    };
    double r2, i2, r4, i4, r8, i8, r9, i9, rt, it;
    // Repeated squaring builds the ninth power: powers 2, 4 and 8, then one more factor.
    mul (cx, sy, cx, sy, r2, i2);
    mul (r2, i2, r2, i2, r4, i4);
    mul (r4, i4, r4, i4, r8, i8);
    mul (r8, i8, cx, sy, r9, i9);
    mul (r9, i9, flute.cos9, flute.sin9, rt, it);
    juce::ignoreUnused (it);

    const auto u = 0.5 + 0.5 * rt;
    const auto band = clamp01 ((z - 0.15) / 0.04) * clamp01 ((0.918 - z) / 0.04);
    return rho - (s.m + s.k * z) * (1.0 - 0.028 * square (square (u)) * band);
}

Vec segmentNormal (const Segment& s, Vec p, const Options& options, Flute flute)
{
    Vec n;
    if (flutesApply (s, options))
    {
        // Central differences of the distance field give its gradient; the scale does not matter
        // because the result is normalised.
        constexpr double h = 1e-4;
        n = { flutedDistance (s, flute, p.x + h, p.y, p.z) - flutedDistance (s, flute, p.x - h, p.y, p.z),
              flutedDistance (s, flute, p.x, p.y + h, p.z) - flutedDistance (s, flute, p.x, p.y - h, p.z),
              flutedDistance (s, flute, p.x, p.y, p.z + h) - flutedDistance (s, flute, p.x, p.y, p.z - h) };
    }
    else
    {
        const auto rho = std::hypot (p.x, p.y);
        // Gradient of rho - (m + k z) on a smooth cone.
        n = { p.x / rho, p.y / rho, -s.k };
    }

    // Where the profile runs downward the normal is negated. Sculpted segment 12, from (0.679,
    // 0.432) to (0.616, 0.382), has k = 1.26, so its normal turns from outward-and-down to
    // inward-and-up.
    if (s.z0 > s.z1)
        n = { -n.x, -n.y, -n.z };
    return normalise (n);
}

// Tests the top disc after the segments, exactly as the nearest-hit search does.
bool discHit (Shape shape, Vec o, Vec d, double best, double& tc, Vec& point)
{
    tc = (discHeight (shape) - o.z) / d.z;
    // Written negated so that a NaN or infinite tc, from a ray with d.z = 0, is rejected; the disc
    // must be strictly nearer than `best`.
    if (! (tc > 0.0 && tc < best))
        return false;
    point = { o.x + tc * d.x, o.y + tc * d.y, o.z + tc * d.z };
    return std::hypot (point.x, point.y) <= discRadius (shape);
}

// Whether a ray can come within the segment's reach while its height is inside the segment's window.
bool mayReach (const Segment& s, Vec o, Vec d)
{
    // A horizontal ray gives no height interval in t, so it is never culled.
    if (d.z == 0.0)
        return true;

    // The t interval over which the ray's height lies in the padded window; t1 < 0 means the
    // window lies wholly behind the origin.
    auto t0 = (s.low - o.z) / d.z;
    auto t1 = (s.high - o.z) / d.z;
    if (t0 > t1)
        std::swap (t0, t1);
    if (t1 < 0.0)
        return false;
    t0 = std::max (t0, 0.0);

    const auto dxy = d.x * d.x + d.y * d.y;
    auto t = t0;
    if (dxy > 0.0)
        t = std::clamp (-(o.x * d.x + o.y * d.y) / dxy, t0, t1);
    const auto x = o.x + t * d.x, y = o.y + t * d.y;
    return x * x + y * y <= s.reach * s.reach;
}

// The culled and plain variants return the same hit: culling skips only segments whose roots would
// fail the height window test anyway.
template <bool culled> Hit nearestHit (Vec o, Vec d, const Options& options)
{
    const auto& segments = segmentsOf (options.shape);
    const auto flute = fluteOf (options);

    Hit hit;
    const Segment* hitSegment = nullptr;
    for (const auto& s : segments)
    {
        if constexpr (culled)
            if (! mayReach (s, o, d))
                continue;

        double roots[2];
        const auto count = coneRoots (s, o, d, roots);
        for (int r = 0; r < count; ++r)
        {
            const auto t = roots[r];
            // hit.t starts at 1e9, so a miss returns t = 1e9, and callers test against 1e8. A
            // strict < keeps the earlier segment on ties; the negated form also drops NaN roots.
            if (! (t > 0.0 && t < hit.t))
                continue;
            const auto z = o.z + t * d.z;
            if (z < s.low || z > s.high)
                continue;
            hit.t = t;
            hit.p = { o.x + t * d.x, o.y + t * d.y, z };
            hitSegment = &s;
        }
    }

    // The normal is computed once, for the winning segment only.
    if (hitSegment != nullptr)
        hit.n = segmentNormal (*hitSegment, hit.p, options, flute);

    double tc;
    Vec point;
    // The disc is tested last, against the best segment t, and replaces that hit only when
    // strictly nearer.
    if (discHit (options.shape, o, d, hit.t, tc, point))
    {
        hit.t = tc;
        hit.p = point;
        hit.n = { 0.0, 0.0, 1.0 };
        hit.cap = true;
    }
    return hit;
}

// A shadow ray's direction with the reciprocals its reach tests use.
struct Ray
{
    Vec d;
    double inverseZ, inverseXY;
};

// mayReach for a climbing ray, with reciprocals instead of divisions: the reach already carries a
// margin far above their rounding.
bool mayReachClimbing (const Segment& s, Vec o, const Ray& ray)
{
    // Valid only for d.z > 0, which orders t0 <= t1 without a swap; std::max keeps the clamp
    // bounds ordered when t1 < t0. inverseXY must be finite, which holds for every fan ray, since
    // each has a large d.y.
    const auto t0 = std::max ((s.low - o.z) * ray.inverseZ, 0.0);
    const auto t1 = (s.high - o.z) * ray.inverseZ;
    const auto t = std::clamp (-(o.x * ray.d.x + o.y * ray.d.y) * ray.inverseXY, t0, std::max (t0, t1));
    const auto x = o.x + t * ray.d.x, y = o.y + t * ray.d.y;
    return x * x + y * y <= s.reach * s.reach;
}

// The segments tallest first: those block most shadow rays, and any blocker ends the search.
Segments tallestFirst (Shape shape)
{
    // A copy, sorted by window height, largest first; stable_sort keeps profile order among equal
    // heights. The order changes only the speed, since any blocking root ends the search.
    auto segments = segmentsOf (shape);
    std::stable_sort (segments.begin(), segments.end(),
                      [] (const Segment& a, const Segment& b) { return a.high - a.low > b.high - b.low; });
    return segments;
}

const Segments& blockersOf (Shape shape)
{
    static const Segments tables[3] { tallestFirst (standard), tallestFirst (wide), tallestFirst (sculpted) };
    return tables[std::clamp ((int) shape, 0, 2)];
}

// True when the ray is blocked, i.e. the nearest hit would have t <= 1e8; stops at the first such root.
bool blocked (Vec o, const Ray& ray, const Options& options)
{
    const auto d = ray.d;
    for (const auto& s : blockersOf (options.shape))
    {
        // Skipping these segments is exact for climbing rays: once z rises past s.high, the ray
        // cannot return into the window.
        if (o.z > s.high)
            continue; // the ray only climbs, and it starts above the segment
        if (! mayReachClimbing (s, o, ray))
            continue;

        double roots[2];
        const auto count = coneRoots (s, o, d, roots);
        for (int r = 0; r < count; ++r)
        {
            const auto t = roots[r];
            // Any root in (0, 1e8] inside the window blocks. This matches the plain test
            // nearestHit(...).t > 1e8, because a nearest hit beyond 1e8 means no root in that
            // range.
            if (! (t > 0.0 && t <= 1e8))
                continue;
            const auto z = o.z + t * d.z;
            if (z >= s.low && z <= s.high)
                return true;
        }
    }

    double tc;
    Vec point;
    // Passing 1e9, the default Hit::t, as `best` mirrors how nearestHit tests the disc.
    return discHit (options.shape, o, d, 1e9, tc, point) && tc <= 1e8;
}

// The fan of 25 rays towards the key light; every one climbs (z > 0) and leans sideways.
struct ShadowRays
{
    std::array<Ray, 25> rays;

    // A 5 x 5 grid with offsets of up to 0.09 in x and y around (0, 0.9, 0.7). The centre ray
    // normalises to about (0, 0.789, 0.614), the flat key light below. Rays j and -j are mirror
    // images in x, and every ray has z > 0.
    ShadowRays()
    {
        size_t i = 0;
        for (int k = -2; k <= 2; ++k)
        {
            for (int j = -2; j <= 2; ++j)
            {
                const auto d = normalise ({ 0.045 * j, 0.9 + 0.045 * k, 0.7 });
                // Reciprocals are stored once so that mayReachClimbing can multiply instead of
                // divide.
                rays[i++] = { d, 1.0 / d.z, 1.0 / (d.x * d.x + d.y * d.y) };
            }
        }
    }
};

const ShadowRays& shadowRays()
{
    static const ShadowRays rays;
    return rays;
}

double lightVisibilityWith (const Hit& hit, const Options& options, bool culled)
{
    // Self-shadowing applies only to a flat knob; tilted knobs and cap hits see the key light
    // fully.
    if (tiltRadians (options) > flatTilt || hit.cap)
        return 1.0;

    // The origin is lifted 0.002 along the normal, so the surface's own root near t = 0 cannot
    // block the ray.
    const Vec origin { hit.p.x + 0.002 * hit.n.x, hit.p.y + 0.002 * hit.n.y, hit.p.z + 0.002 * hit.n.z };
    auto visibility = 0.0;
    for (const auto& ray : shadowRays().rays)
    {
        const auto open = culled ? ! blocked (origin, ray, options) : nearestHit<false> (origin, ray.d, options).t > 1e8;
        if (open)
            visibility += 0.04;
    }
    return visibility;
}

Vec keyLight (bool flat)
{
    return flat ? Vec { 0.0, 0.7893522173763263, 0.6139406135149204 }
                : Vec { -0.3354968547317303, 0.457495710997814, 0.8234922797960652 };
}

constexpr Vec fillLight { 0.21223817998900446, -0.5518192679714116, 0.806505083958217 };

} // namespace

// Any value outside the enum falls through to the standard profile.
const Profile& profileOf (Shape shape)
{
    switch (shape)
    {
        case wide: return wideMainProfile;
        case sculpted: return sculptedMainProfile;
        case standard: break;
    }
    return profile;
}

// Tilt is clamped to 0..50 degrees before conversion.
double tiltRadians (const Options& options) { return std::clamp (options.tiltDegrees, 0.0, 50.0) * pi / 180.0; }

double grain (double px, double py)
{
    // Positions are quantised to cells of 1/6700 unit; trunc rounds toward zero, so the cell at 0
    // spans both signs. The round trip through int32 makes negative cells wrap into uint32 with
    // defined behaviour.
    const auto ix = (std::uint32_t) (std::int32_t) std::trunc (px * 6700.0);
    const auto iy = (std::uint32_t) (std::int32_t) std::trunc (py * 6700.0);
    std::uint32_t h = ix * 1973u + iy * 9277u + 209893173u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    // Folding the halves gives 16 bits; 0..65535 maps onto [-0.5, 0.5].
    const auto g16 = (h & 0xffffu) ^ (h >> 16);
    return g16 / 65535.0 - 0.5;
}

double knurlWeight (double z, Shape shape)
{
    const auto isWide = shape == wide;
    const auto lower = isWide ? 0.165 : 0.185;
    const auto upper = isWide ? 0.397 : 0.917;
    const auto rampLower = isWide ? 0.015 : 0.025;
    const auto rampUpper = isWide ? 0.012 : 0.018;
    // Two ramps, one rising above `lower` and one falling below `upper`, multiplied; the wide
    // shape has a lower, narrower band.
    return tolve::artwork::smooth ((z - lower) / rampLower) * tolve::artwork::smooth ((upper - z) / rampUpper);
}

Hit intersect (Vec origin, Vec direction, const Options& options)
{
    return nearestHit<false> (origin, direction, options);
}

double lightVisibility (const Hit& hit, const Options& options) { return lightVisibilityWith (hit, options, false); }

Rgba shade (const Hit& hit, Vec view, const Options& options, double visibility)
{
    const auto p = hit.p;
    auto n = hit.n;
    const auto rho = std::hypot (p.x, p.y);
    // The 0.001 floor keeps the tangent terms finite near the axis.
    const auto m = std::max (0.001, rho);
    const auto flat = tiltRadians (options) < flatTilt;
    const auto isWide = options.shape == wide;

    auto bandActive = false;
    auto w = 0.0, a = 0.0;
    if (options.knurled && ! hit.cap)
    {
        w = knurlWeight (p.z, options.shape);
        if (w > 0.0)
        {
            bandActive = true;
            // The angle from +y, less the knob's turn, times 24: sin(a) gives 24 ridges per turn
            // that rotate with the knob.
            a = (std::atan2 (p.x, p.y) - options.angle) * 24.0;
            const auto s = std::sin (a) * 0.26 * w;
            // (p.y, -p.x) / m is the horizontal tangent, so the ridges tilt the normal around the
            // axis, with depth scaled by the band weight w.
            n = normalise ({ n.x + (p.y / m) * (s / m), n.y + (-p.x / m) * (s / m), n.z + 0.0 * (s / m) });
        }
    }

    const auto light = keyLight (flat);
    const auto half = normalise ({ light.x + view.x, light.y + view.y, light.z + view.z });
    const auto noise = grain (p.x, p.y);

    // The cap finish 0 returns early, with its own radial ripple, a gradient base, a sharper
    // specular (exponent 24) and a dark ring near rho 0.535; the visibility and the fill light
    // play no part.
    if (hit.cap && options.capFinish == 0)
    {
        const auto ripple = 0.003 * std::sin (630.0 * rho) + 0.002 * std::sin (290.0 * rho);
        const auto nn = normalise ({ n.x + ripple * (p.x / m), n.y + ripple * (p.y / m), n.z + ripple * 0.0 });
        const auto base = 0.62 + 0.2 * std::exp (-square ((p.x + 0.19 + 0.58 * p.y) / 0.29)) - 0.13 * (p.y + 0.1)
                          + 0.06 * p.x;
        const auto specular = power (clamp01 (dot (nn, half)), 24);
        const auto ry = 2.0 * dot (nn, view) * nn.y - view.y;
        const auto l = clamp01 (0.015 * ry + 0.038 * noise + 0.002 * std::sin (890.0 * rho)
                                + 0.001 * std::sin (470.0 * rho) + 0.1 * specular + base
                                - 0.09 * std::exp (-square ((rho - 0.535) / 0.013)));
        return { 0.965 * l, 0.992 * l, l, 1.0 };
    }

    const auto dL = clamp01 (dot (n, light));
    const auto dF = clamp01 (dot (n, fillLight));
    const auto specular = power (clamp01 (dot (n, half)), 40);
    // Unshadowed fill and ambient light keeps 58% of its strength, while the key light's diffuse
    // and specular terms scale fully with visibility. At visibility 0, lum is 0.58 * (0.066 +
    // 0.035 dF).
    auto lum = (0.42 * visibility + 0.58) * (0.066 + 0.035 * dF) + visibility * (0.09 * specular + 0.091 * dL);

    if (bandActive)
        lum += w * (-0.021) * power (0.5 - 0.5 * std::cos (a), 8);

    lum += 0.004 * noise;

    if (hit.cap)
    {
        lum += 0.015;
        if (flat)
            lum += 0.009 * p.y + 0.025 * std::exp (-square ((p.y - 0.23) / 0.46));
        else
            lum += -0.009 * p.y + 0.025 * std::exp (-square ((p.x + 0.22 + 0.58 * p.y) / 0.46));
    }
    else
    {
        // A narrow dark line at height 0.18, plus a fine ripple in height.
        lum += -0.009 * std::exp (-square ((p.z - 0.18) / 0.025)) + 0.0015 * std::sin (1700.0 * p.z);
        if (flat)
        {
            const auto t = clamp01 (p.y / m);
            // Flat-only rim highlights on the up-facing side (t = p.y / rho): one just under the
            // top edge, one near radius 0.985 low on the base.
            if (p.z > (isWide ? 0.407 : 0.94))
                lum += std::exp (-square ((rho - (isWide ? 0.832 : 0.594)) / 0.012)) * 0.34 * visibility * power (t, 6);
            if (p.z > 0.044 && p.z < 0.09)
                lum += std::exp (-square ((rho - 0.985) / 0.0085)) * 0.28 * visibility * power (t, 3);
        }
    }

    return { 0.94 * lum, lum, 0.995 * lum, 1.0 };
}

Rgba marked (const Sample& sample, double angle, const Options& options)
{
    return markedTurned (sample, angle, std::cos (angle), std::sin (angle), options);
}

Rgba markedTurned (const Sample& sample, double angle, double cosAngle, double sinAngle, const Options& options)
{
    Rgba colour { sample.r, sample.g, sample.b, sample.coverage };
    // Empty sub-samples are returned as traced, fully transparent.
    if (sample.coverage == 0.0)
        return colour;

    const auto& hit = sample.hit;
    const auto tilt = tiltRadians (options);

    // The knurl ridges depend on the angle, so the band is reshaded for this turn with the same
    // view vector traceSample used; all other surfaces keep their traced colour.
    if (options.knurled && ! hit.cap && knurlWeight (hit.p.z, options.shape) > 0.0)
    {
        auto turned = options;
        turned.angle = angle;
        const auto shaded = shade (hit, { 0.0, -std::sin (tilt), std::cos (tilt) }, turned, sample.visibility);
        colour.red = shaded.red;
        colour.green = shaded.green;
        colour.blue = shaded.blue;
    }

    const auto c = cosAngle, s = sinAngle;
    // The hit point is turned by the angle into the knob's own frame, where the marks lie along +v
    // near u = 0.
    const auto u = c * hit.p.x - s * hit.p.y;
    const auto v = s * hit.p.x + c * hit.p.y;
    const auto pz = hit.p.z;

    if (options.shape == standard)
    {
        if (pz > standardCapMark.above && v > standardCapMark.from && v < standardCapMark.to)
        {
            // The cap line widens from a half width of 0.022 to 0.030 as v goes from 0.39 to 0.57.
            // Below v = 0.398 the distance is taken to a point, which rounds the inner end.
            const auto halfWidth = 0.022 + 0.008 * clamp01 ((v - 0.39) / 0.18);
            const auto d = v < 0.398 ? std::hypot (v - 0.398, u) : std::abs (u);
            const auto e = 0.045 * std::exp (-square ((std::abs (u) - halfWidth - 0.003) / 0.003));
            // a is the line's coverage, ramped over 0.003 for antialiasing; e brightens a thin rim
            // just outside the line.
            const auto a = clamp01 ((halfWidth - d) / 0.003);
            colour.red = a * 0.016 + (1.0 - a) * clamp01 (colour.red + e);
            colour.green = a * 0.019 + (1.0 - a) * clamp01 (colour.green + e);
            colour.blue = a * 0.02 + (1.0 - a) * clamp01 (colour.blue + e);
        }

        if (pz > standardSkirtMark.above && pz < standardSkirtMark.below && v > standardSkirtMark.from
            && v < standardSkirtMark.to)
        {
            const auto a = clamp01 ((v - standardSkirtMark.from) / 0.01) * clamp01 ((0.031 - std::abs (u)) / 0.004)
                           * clamp01 ((standardSkirtMark.to - v) / 0.009);
            // The skirt mark takes the option colour, dimmed down to 40% in shadow and by how far
            // it faces away from the key light.
            const auto k = (0.4 + 0.6 * sample.visibility)
                           * (0.82 + 0.15 * clamp01 (dot (hit.n, keyLight (tilt < flatTilt))));
            colour.red = (1.0 - a) * colour.red + a * k * options.markRed;
            colour.green = (1.0 - a) * colour.green + a * k * options.markGreen;
            colour.blue = (1.0 - a) * colour.blue + a * k * options.markBlue;
        }
    }
    else if (options.shape == wide)
    {
        if (pz > wideCapMark.above && v > wideCapMark.from && v < wideCapMark.to)
        {
            // The wide cap mark is a lit bar in 94% of the mark colour, edged by a thin dark rim
            // (e is subtracted).
            const auto e = 0.014 * std::exp (-square ((std::abs (u) - 0.016) / 0.003));
            const auto a = clamp01 ((v - wideCapMark.from) / 0.01) * clamp01 ((0.014 - std::abs (u)) / 0.003)
                           * clamp01 ((wideCapMark.to - v) / 0.008);
            colour.red = a * 0.94 * options.markRed + (1.0 - a) * clamp01 (colour.red - e);
            colour.green = a * 0.94 * options.markGreen + (1.0 - a) * clamp01 (colour.green - e);
            colour.blue = a * 0.94 * options.markBlue + (1.0 - a) * clamp01 (colour.blue - e);
        }
    }

    // Alpha stays the sample's coverage whatever the marks did.
    colour.alpha = sample.coverage;
    return colour;
}

namespace
{
// Traces one sub-sample; `visibilityOf` gives the key light's visibility of a hit.
template <typename VisibilityOf>
void traceSample (const Camera& camera, const Options& options, Sample& sample, double x, double y, bool culled,
                  VisibilityOf&& visibilityOf)
{
    // The image-plane point (x, y) is turned by the tilt about the x axis and pushed 4 units back
    // along the view. At tilt 0, the origin is (x, y, 4) and the direction is (0, 0, -1).
    const Vec origin { x, camera.c * y - 4.0 * camera.s, camera.s * y + 4.0 * camera.c };
    const Vec direction { 0.0, camera.s, -camera.c };
    sample.hit = culled ? nearestHit<true> (origin, direction, options) : nearestHit<false> (origin, direction, options);
    // Misses keep the Sample defaults: coverage 0 and visibility 1.
    if (sample.hit.t < 1e8)
    {
        sample.visibility = visibilityOf (sample.hit);
        const auto colour = shade (sample.hit, { 0.0, -camera.s, camera.c }, options, sample.visibility);
        sample.r = colour.red;
        sample.g = colour.green;
        sample.b = colour.blue;
        sample.coverage = colour.alpha;
    }
}

// The knob and the fan of shadow rays are both mirror-symmetric about the vertical axis, and the
// visibility only counts open rays; so a hit that is the exact mirror image of a traced one sees
// the light as that one does.
bool mirrors (const Hit& a, const Hit& b)
{
    // Exact floating-point equality is required; b.t < 1e8 ensures the twin was itself a hit.
    return b.t < 1e8 && a.cap == b.cap && a.p.x == -b.p.x && a.p.y == b.p.y && a.p.z == b.p.z && a.n.x == -b.n.x
           && a.n.y == b.n.y && a.n.z == b.n.z;
}
} // namespace

void traceRowQuickly (int sizeToUse, const Options& options, int i, Sample* row)
{
    // The same floor of 16 as Raster, so row i here matches row i of a Raster of the same size.
    const Camera camera (std::max (sizeToUse, 16), options);
    const auto sub = camera.sub;
    const auto y = camera.y (i);
    for (int j = 0; j < sub; ++j)
    {
        row[j] = Sample {};
        const auto mirror = sub - 1 - j;
        // Only a flat knob needs the twin, because tilted hits get visibility 1 without any rays.
        // mirror < j means the twin is already traced in this row: with sub = 32, j = 20 uses
        // column 11.
        const auto* twin = camera.flat && mirror < j ? &row[mirror] : nullptr;
        traceSample (camera, options, row[j], camera.x (j), y, true, [&] (const Hit& hit) {
            return twin != nullptr && mirrors (hit, twin->hit) ? twin->visibility
                                                               : lightVisibilityWith (hit, options, true);
        });
    }
}

Raster::Raster (int sizeToUse, Options optionsToUse, Tracing tracing)
    : size (std::max (sizeToUse, 16)), options (optionsToUse)
{
    const Camera camera (size, options);
    const auto sub = camera.sub;
    // The grid is sub x sub in row-major order, matching Raster::at.
    samples.assign ((size_t) sub * (size_t) sub, Sample {});

    if (tracing == Tracing::plain)
    {
        const PlainShadows shadows (camera, options);
        for (int i = 0; i < sub; ++i)
        {
            const auto y = camera.y (i);
            for (int j = 0; j < sub; ++j)
            {
                const auto x = camera.x (j);
                auto& sample = samples[(size_t) (i * sub + j)];
                traceSample (camera, options, sample, x, y, false,
                             [&] (const Hit& hit) { return lightVisibilityWith (hit, options, false); });

                sample.shadow = shadows.at (x, y);
            }
        }
        return;
    }

    // Each row call writes only its own sub-sample slice.
    tolve::artwork::forEachRow (
        sub, [&] (int i) { traceRowQuickly (size, options, i, samples.data() + (size_t) i * (size_t) sub); });

    if (options.castShadow)
    {
        // The same row-major layout as samples, so entries copy index for index.
        std::vector<double> shadows ((size_t) sub * (size_t) sub, 0.0);
        fillShadowsQuickly (camera, options, shadows.data());
        for (size_t k = 0; k < shadows.size(); ++k)
            samples[k].shadow = shadows[k];
    }
}

Rgba Raster::pixel (int x, int y, double angle) const
{
    // Output pixel (x, y) covers sub-sample rows 2y and 2y + 1 and columns 2x and 2x + 1.
    return combinePixel (
        { &at (2 * y, 2 * x), &at (2 * y, 2 * x + 1), &at (2 * y + 1, 2 * x), &at (2 * y + 1, 2 * x + 1) }, angle,
        options);
}

Rgba combinePixel (const std::array<const Sample*, 4>& subSamples, double angle, const Options& options)
{
    auto weight = 0.0;
    double red = 0.0, green = 0.0, blue = 0.0;
    const auto cosAngle = std::cos (angle), sinAngle = std::sin (angle);
    for (const auto* sample : subSamples)
    {
        if (sample->coverage != 0.0)
        {
            const auto colour = markedTurned (*sample, angle, cosAngle, sinAngle, options);
            red += colour.red;
            green += colour.green;
            blue += colour.blue;
            weight += 1.0;
        }
        else
        {
            // An uncovered sub-sample adds its shadow as weight with no colour, which darkens the
            // colour and raises alpha. For two covered reds of 0.5 and two shadows of 0.5, red =
            // 1.0 / 3 and alpha = 0.75.
            weight += sample->shadow;
        }
    }

    // No coverage and no shadow yields a transparent pixel.
    if (weight == 0.0)
        return {};
    return { red / weight, green / weight, blue / weight, weight / 4.0 };
}

// Index 0 is -pi, 120 is 0 and 240 is +pi, 1.5 degrees per frame.
double frameAngle (int index) { return (index * 360.0 / 240.0 - 180.0) * pi / 180.0; }

int frameIndexForAngle (double angle)
{
    // A non-finite angle maps to frame 120, the unturned knob.
    if (! std::isfinite (angle))
        return 120;
    // remainder reduces the angle to [-pi, pi]. For pi / 2, the index is (90 + 180) / 360 * 240 =
    // 180.
    const auto m = std::remainder (angle, 2.0 * pi);
    const auto index = std::nearbyint ((m * 180.0 / pi + 180.0) / 360.0 * 240.0);
    return (int) std::clamp (index, 0.0, 240.0);
}

juce::uint8 channelByte (double c) { return c > 0.0 ? (juce::uint8) (std::min (c, 1.0) * 255.0 + 0.5) : 0; }

void writePixel (juce::Image::BitmapData& bitmap, int x, int y, const Rgba& colour)
{
    bitmap.setPixelColour (x, y,
                           juce::Colour (channelByte (colour.red), channelByte (colour.green),
                                         channelByte (colour.blue), channelByte (colour.alpha)));
}
} // namespace vuvazod::knob

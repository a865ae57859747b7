/*
 * Renders the large knob's rotating frames from a height field. The constructor samples the field
 * once into a 768 by 768 map of unit normals and heights, marks which output pixels touch the unit
 * disc, and gives the frame cache a callback that renders a frame by index. Each frame rotates its
 * sample points into model space and reads the map bilinearly. It then sweeps each column from the
 * top down to find shadow, and shades four sub-samples per pixel. The static renderPlain path
 * builds the full map and renders serially without the coverage mask, for comparison with the
 * quick path.
 */
#include "artwork/SculptedTimeKnob.h"

#include "artwork/KnobRayTracer.h"
#include "artwork/ParallelRows.h"

#include "artwork/ArtworkMath.h"

#include <cmath>
#include <cstdint>

namespace skin::graphite
{
namespace
{
using tolve::artwork::clamp01;
using tolve::artwork::power;
using tolve::artwork::smooth;
using tolve::artwork::square;
// The map spans model coordinates -1.04..1.04 on both axes, a little past the knob's unit radius.
constexpr double mapExtent = 1.04;
// The image spans -1.29..1.29, so the knob of radius 1 fills about 78% of the frame's width.
constexpr double viewExtent = 1.29;
// Highest map index, 767.
constexpr int last = SculptedTimeKnob::mapSize - 1;

// `quick` skips the scallop term where it is multiplied by zero (rho <= 0.68), which gives the
// same value bit for bit.
// rho is hypot (x, y), which the callers already have.
double warped (double x, double y, double rho, bool quick)
{
    // For rho <= 0.68, t clamps to 0, so s is 0 and the denominator is exactly 0.97.
    if (quick && rho <= 0.68)
        return rho / 0.97;
    // phi = atan2 (x, y) is measured from 12 o'clock, so its cosine goes with y.
    const auto q = 0.5 + 0.5 * tolve::artwork::cosTenTimes (y, x);
    // t ramps from 0 to 1 as rho goes from 0.68 to 0.96, and s smooths it. Example: rho = 0.82
    // gives t = 0.5 and s = 0.5. With q = 1 the denominator is 0.97 * (1 - 0.013) = 0.9574, so u =
    // 0.8565.
    const auto t = clamp01 ((rho - 0.68) / 0.28);
    const auto s = t * t * (3.0 - 2.0 * t);
    return rho / (0.97 * (1.0 - 0.026 * power (q, 4) * s));
}

// Beyond rho = 0.97 the warped radius is at least 1 whatever the scallops do, so `quick` answers
// the outer skirt from rho alone.
double heightOf (double x, double y, bool quick)
{
    const auto rho = std::hypot (x, y);
    const auto u = quick && rho >= 0.97 ? 1.0 : warped (x, y, rho, quick);

    // Piecewise profile in u: 0.378 rising to 0.392 at u = 0.6, a dip to 0.382 by 0.635, a rise to
    // 0.432 at 0.7, a fall to 0.387 at 0.865, and a drop to 0.062 at u = 1. Each end value equals
    // the next piece's start where smooth takes 0 to 0 and 1 to 1.
    if (u < 0.6)
        return 0.378 + 0.014 * square (u / 0.6);
    if (u < 0.635)
        return 0.392 - 0.01 * smooth ((u - 0.6) / 0.035);
    if (u < 0.7)
        return 0.382 + 0.05 * smooth ((u - 0.635) / 0.065);
    if (u < 0.865)
        return 0.432 - 0.045 * smooth ((u - 0.7) / 0.165);
    if (u < 1.0)
        return 0.387 - 0.325 * smooth ((u - 0.865) / 0.135);
    // The skirt goes by rho, not u, falling from 0.062 to 0.04 between rho 0.97 and 1.0.
    return 0.062 - 0.022 * smooth ((rho - 0.97) / 0.03);
}

// Index 0 maps to -1.04 and 767 to +1.04, a step of about 0.00271.
double mapCoordinate (int index) { return (2.0 * index / (double) last - 1.0) * mapExtent; }

SculptedTimeKnob::Cell makeCell (double x, double y, bool quick)
{
    // Central differences with 0.0008 on each side give the slopes; the normal is (-dh/dx, -dh/dy,
    // 1) scaled to unit length, and that length is at least 1.
    const auto a = -(heightOf (x + 0.0008, y, quick) - heightOf (x - 0.0008, y, quick)) / 0.0016;
    const auto b = -(heightOf (x, y + 0.0008, quick) - heightOf (x, y - 0.0008, quick)) / 0.0016;
    const auto length = std::sqrt (std::max (a * a + b * b + 1.0, 1e-12));
    return { (float) (a / length), (float) (b / length), (float) (1.0 / length), (float) heightOf (x, y, quick) };
}

// The map as the straightforward render builds it: every cell, every height in full.
std::vector<SculptedTimeKnob::Cell> buildMapPlain()
{
    // The plain map fills all 589,824 cells, including ones a lookup never reaches.
    std::vector<SculptedTimeKnob::Cell> map ((size_t) SculptedTimeKnob::mapSize * SculptedTimeKnob::mapSize);
    for (int k = 0; k <= last; ++k)
        for (int l = 0; l <= last; ++l)
            map[(size_t) (k * SculptedTimeKnob::mapSize + l)] = makeCell (mapCoordinate (l), mapCoordinate (k), false);
    return map;
}

// Only cells a lookup can reach (model points within the unit disc, plus the bilinear neighbour)
// are computed; the rest stay zero and are never read.
std::vector<SculptedTimeKnob::Cell> buildMapFast()
{
    std::vector<SculptedTimeKnob::Cell> map ((size_t) SculptedTimeKnob::mapSize * SculptedTimeKnob::mapSize,
                                             SculptedTimeKnob::Cell { 0.0f, 0.0f, 0.0f, 0.0f });
    // Each call writes only row k, so rows never share cells.
    tolve::artwork::forEachRow (SculptedTimeKnob::mapSize, [&] (int k) {
        const auto y = mapCoordinate (k);
        for (int l = 0; l <= last; ++l)
        {
            const auto x = mapCoordinate (l);
            // A lookup within the unit disc reads a neighbour at most one step (about 0.0027) away
            // on each axis, so it stays within about 1.0038 of the centre, inside this 1.01 bound.
            if (std::hypot (x, y) <= 1.01)
                map[(size_t) (k * SculptedTimeKnob::mapSize + l)] = makeCell (x, y, true);
        }
    });
    return map;
}

struct Lookup
{
    double nx, ny, nz, h;
};

Lookup lookup (const std::vector<SculptedTimeKnob::Cell>& map, double mx, double my)
{
    // Clamping to just under 767 keeps r0 and c0 at most 766, so r0 + 1 and c0 + 1 stay in the
    // map. Example: mx = 0 gives column 383.5, so c0 = 383 and fc = 0.5.
    const auto row = std::clamp ((1.0 - my / mapExtent) * 0.5 * last, 0.0, 766.9999);
    const auto column = std::clamp ((1.0 + mx / mapExtent) * 0.5 * last, 0.0, 766.9999);
    const auto r0 = (int) row, c0 = (int) column;
    const auto fr = row - r0, fc = column - c0;
    const auto& a = map[(size_t) (r0 * SculptedTimeKnob::mapSize + c0)];
    const auto& b = map[(size_t) (r0 * SculptedTimeKnob::mapSize + c0 + 1)];
    const auto& c = map[(size_t) ((r0 + 1) * SculptedTimeKnob::mapSize + c0)];
    const auto& d = map[(size_t) ((r0 + 1) * SculptedTimeKnob::mapSize + c0 + 1)];

    // A pointer to member lets one lambda blend any of the four floats.
    auto blend = [&] (float SculptedTimeKnob::Cell::*field) {
        // Bilinear weights sum to 1, but blended normals come out shorter than unit length, so
        // renderFrame normalises them again.
        return (1.0 - fr) * ((1.0 - fc) * a.*field + fc * b.*field) + fr * ((1.0 - fc) * c.*field + fc * d.*field);
    };
    return { blend (&SculptedTimeKnob::Cell::nx), blend (&SculptedTimeKnob::Cell::ny),
             blend (&SculptedTimeKnob::Cell::nz), blend (&SculptedTimeKnob::Cell::h) };
}

// Column 0 maps to -1.29 and column n to +1.29; imageY flips, so row 0 is the top at +1.29.
double imageX (double column, int n) { return (column * 2.0 / n - 1.0) * viewExtent; }
double imageY (double row, int n) { return (1.0 - row * 2.0 / n) * viewExtent; }

// Whether any of the pixel's four sub-samples lies on the knob (within the unit disc).
std::vector<std::uint8_t> coveredPixels (int n)
{
    std::vector<std::uint8_t> covered ((size_t) n * (size_t) n, 0);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            for (const auto oy : { 0.25, 0.75 })
                for (const auto ox : { 0.25, 0.75 })
                    if (std::hypot (imageX (c + ox, n), imageY (r + oy, n)) <= 1.0)
                        covered[(size_t) (r * n + c)] = 1;
    return covered;
}

// One frame. With `covered` (the quick way) the work is spread over the cores, the light sweep's
// soft edge is skipped where no sub-sample reads it and the scallop term where it vanishes; the
// pixels are the same.
juce::Image renderFrame (const std::vector<SculptedTimeKnob::Cell>& map, int n, int index,
                         const std::vector<std::uint8_t>* covered)
{
    const auto quick = covered != nullptr;
    const auto theta = vuvazod::knob::frameAngle (index);
    const auto ct = std::cos (theta), st = std::sin (theta);
    // Width of one pixel in model units (2 * 1.29 / n). The three horizons drop by 7/9, 70/81 and
    // 70/99 of it per row; at n = 256 that is about 0.00784, 0.00871 and 0.00713.
    const auto pixel = 2.58 / n;
    const double drops[3] { pixel * 7.0 / 9.0, pixel * 70.0 / 81.0, pixel * 70.0 / 99.0 };

    std::vector<double> lit ((size_t) n * (size_t) n, 0.0);
    // Horizons start far below the face at -10, so the top rows come out fully lit. Each row a
    // horizon first falls by its drop and is then raised to that row's surface, so a tall point
    // shades the rows beneath it until its horizon sinks below their surface.
    auto sweepColumn = [&] (int c) {
        const auto x = imageX (c + 0.5, n);
        double horizons[3] { -10.0, -10.0, -10.0 };
        for (int r = 0; r < n; ++r)
        {
            const auto y = imageY (r + 0.5, n);
            auto surface = 0.0;
            // Pixel centres off the disc count as height 0.
            if (std::hypot (x, y) <= 1.0)
                surface = lookup (map, x * ct - y * st, x * st + y * ct).h;

            // Dropping before the test means a pixel's own height never shades itself; only rows
            // above do.
            for (int i = 0; i < 3; ++i)
                horizons[i] -= drops[i];

            // Uncovered pixels keep lit = 0 and are never read. The horizons are still updated on
            // every row, so covered rows below see the same horizons in either mode.
            if (! quick || (*covered)[(size_t) (r * n + c)] != 0)
            {
                auto sum = 0.0;
                for (const auto h : horizons)
                    sum += 0.5 * std::erfc ((h - surface - 0.002) / 0.004);
                lit[(size_t) (r * n + c)] = sum / 3.0;
            }

            for (auto& h : horizons)
                h = std::max (h, surface);
        }
    };

    // Created cleared, so pixels that are skipped stay transparent.
    juce::Image image (juce::Image::ARGB, n, n, true, juce::SoftwareImageType());
    juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);

    auto shadeRow = [&] (int r) {
        for (int c = 0; c < n; ++c)
        {
            const auto sv = lit[(size_t) (r * n + c)];
            auto sum = 0.0;
            int count = 0;
            for (const auto oy : { 0.25, 0.75 })
            {
                for (const auto ox : { 0.25, 0.75 })
                {
                    const auto x = imageX (c + ox, n), y = imageY (r + oy, n);
                    const auto rho = std::hypot (x, y);
                    if (rho > 1.0)
                        continue;

                    const auto mx = x * ct - y * st, my = x * st + y * ct;
                    const auto cell = lookup (map, mx, my);
                    // Turns the normal back by the inverse of the rotation applied to the point,
                    // into image orientation.
                    auto nx = cell.nx * ct + cell.ny * st, ny = cell.ny * ct - cell.nx * st, nz = cell.nz;
                    const auto length = std::sqrt (std::max (nx * nx + ny * ny + nz * nz, 1e-12));
                    nx /= length;
                    ny /= length;
                    nz /= length;

                    // The fixed light directions are dotted with the normal and clamped at 0; the
                    // power of 40 narrows the highlight. Diffuse and specular scale with sv, while
                    // 58% of the ambient term survives full shadow.
                    const auto dL = clamp01 (ny * 0.7893522173763263 + nz * 0.6139406135149204);
                    const auto specular = power (clamp01 (ny * 0.43935144615960897 + nz * 0.8983152602274216), 40);
                    const auto dF = clamp01 (nx * 0.21223817998900446 + ny * -0.5518192679714116 + nz * 0.806505083958217);
                    auto lum = (0.066 + 0.035 * dF) * (0.42 * sv + 0.58) + sv * (0.091 * dL + 0.09 * specular);

                    const auto u = warped (mx, my, std::hypot (mx, my), quick);
                    lum += -0.019 * std::exp (-square ((u - 0.637) / 0.015));
                    // These terms use image y and rho rather than model coordinates, so the glow
                    // and ripple stay still while the knob turns.
                    if (u < 0.6)
                    {
                        lum += 0.008 * y + 0.009 + 0.021 * std::exp (-square ((y - 0.2) / 0.46));
                        lum += 0.0008 * std::sin (880.0 * rho);
                    }
                    // A narrow Gaussian at rho = 0.99, weighted by (y / rho)^4 so only the upper
                    // rim lights, and scaled by sv.
                    if (rho > 0.975)
                        lum += 0.16 * sv * std::exp (-square ((rho - 0.99) / 0.0065))
                               * power (clamp01 (y / std::max (0.001, rho)), 4);
                    // The grain uses model coordinates, so it turns with the knob.
                    lum += 0.004 * vuvazod::knob::grain (mx, my);

                    // Indicator mask in model coordinates: |mx| up to 0.0085 fully on, fading out
                    // by 0.011; my from 0.785 to 0.915 with 0.009 ramps at each end.
                    const auto a = clamp01 ((my - 0.785) / 0.009) * clamp01 ((0.011 - std::abs (mx)) / 0.0025)
                                   * clamp01 ((0.915 - my) / 0.009);
                    // Where a = 1 the line's value is 0.82 * (0.42 + 0.58 * sv), so even in full
                    // shadow it keeps about 0.344.
                    sum += clamp01 (a * 0.82 * (0.42 + 0.58 * sv) + (1.0 - a) * lum);
                    ++count;
                }
            }

            if (count == 0)
                continue;
            const auto v = sum / count;
            // Alpha is the covered fraction; for example, three of four sub-samples on the disc
            // give 0.75, which smooths the edge.
            vuvazod::knob::writePixel (bitmap, c, r, { 0.94 * v, v, 0.995 * v, count / 4.0 });
        }
    };

    // Every column's sweep must finish before shading, because each row reads lit values written
    // by all the columns.
    if (quick)
    {
        tolve::artwork::forEachRow (n, sweepColumn);
        tolve::artwork::forEachRow (n, shadeRow);
    }
    else
    {
        for (int c = 0; c < n; ++c)
            sweepColumn (c);
        for (int r = 0; r < n; ++r)
            shadeRow (r);
    }
    return image;
}
} // namespace

// Members are built in declaration order, so size, map and covered exist before frames stores the
// lambda that reads them through this.
SculptedTimeKnob::SculptedTimeKnob (int sizeToUse, int keptFrames)
    : size (clampSize (sizeToUse)), map (buildMapFast()), covered (coveredPixels (size)),
      frames (vuvazod::knob::frameCount, keptFrames,
              [this] (int index) { return renderFrame (map, size, index, &covered); })
{
}

juce::Image SculptedTimeKnob::frame (int index) const
{
    // Out-of-range indices are clamped to the first or last frame.
    return frames.get (std::clamp (index, 0, vuvazod::knob::frameCount - 1));
}

juce::Image SculptedTimeKnob::frameForAngle (double angle) const
{
    return frame (vuvazod::knob::frameIndexForAngle (angle));
}

size_t SculptedTimeKnob::residentBytes() const
{
    // Capacity counts every cell, 768 * 768 * 16 bytes (about 9.4 MB with 4-byte floats), whether
    // or not it was filled.
    return frames.keptBytes() + map.capacity() * sizeof (Cell) + covered.size();
}

// Both static helpers compute in full (quick = false).
double SculptedTimeKnob::height (double x, double y) { return heightOf (x, y, false); }
double SculptedTimeKnob::warpedRadius (double x, double y) { return warped (x, y, std::hypot (x, y), false); }

std::vector<juce::Image> SculptedTimeKnob::renderPlain (int sizeToUse)
{
    std::vector<int> all ((size_t) vuvazod::knob::frameCount);
    for (int i = 0; i < vuvazod::knob::frameCount; ++i)
        all[(size_t) i] = i;
    return renderPlain (sizeToUse, all);
}

std::vector<juce::Image> SculptedTimeKnob::renderPlain (int sizeToUse, const std::vector<int>& indices)
{
    const auto n = clampSize (sizeToUse);
    const auto map = buildMapPlain();
    std::vector<juce::Image> frames;
    frames.reserve (indices.size());
    for (const auto i : indices)
        frames.push_back (renderFrame (map, n, std::clamp (i, 0, vuvazod::knob::frameCount - 1), nullptr));
    return frames;
}
} // namespace skin::graphite

/*
 * Renders the charcoal plates from analytic height fields. For each pixel, render maps the centre
 * into shape units, where the outline lies at edge distance 1. It asks shapeAt for the height,
 * edge distance and grey offsets, and builds the normal from central differences of heightAt. It
 * shades that normal with two fixed lights and a deterministic dither. The three generators each
 * cache one multi-threaded render in a local static, while renderMaterial renders afresh.
 */
#include "artwork/ProceduralMaterials.h"

#include "artwork/ParallelRows.h"

#include "artwork/ArtworkMath.h"

#include <cmath>
#include <cstdint>

namespace tolve
{
namespace
{
using tolve::artwork::power;
using tolve::artwork::smooth;
using tolve::artwork::square;

struct Shape
{
    double h;     // height
    double e;     // edge distance, 1 at the outline
    double inner; // grey offset of the inner face
    double mark;  // grey offset of the groove
};

// The capsule; `vertical` exchanges the axes (not the lights). `heightOnly` leaves out what only the
// pixel itself (not its neighbours for the normal) needs.
Shape capsule (double x, double y, bool vertical, bool heightOnly)
{
    // d is the distance from the segment running ±0.77193 along the main axis, so the outline at d
    // = 1 is a stadium.
    const auto along = vertical ? y : x;
    const auto across = vertical ? x : y;
    const auto d = std::sqrt (across * across + square (std::max (std::abs (along) - 0.77193, 0.0)));
    auto groove = [&] {
        // The groove runs across the capsule near along = -0.035. It is full strength within
        // |across| ≤ 0.48 and fades beyond.
        return std::exp (-square ((along + 0.035) / 0.085) - square (std::max (std::abs (across) - 0.48, 0.0) / 0.12));
    };
    if (d < 0.78)
    {
        const auto g = groove();
        // The flat face within d = 0.78 rises from 0.235 at the centre to 0.247 at d = 0.78. It is
        // cut by the groove and darkened by 3.7 grey levels.
        return { 0.235 + 0.012 * square (d / 0.78) - 0.025 * g, d, -3.7, -4.0 * g };
    }
    // With heightOnly the groove mark is skipped, since only the pixel itself uses mark.
    return { 0.247 * (1.0 - smooth ((d - 0.78) / 0.22)), d, 0.0, heightOnly ? 0.0 : -4.0 * groove() };
}

// Within rho = 0.73 the scallops are multiplied by zero, so `quick` leaves out the angle.
Shape tactile (double x, double y, bool quick, bool heightOnly)
{
    const auto rho = std::sqrt (x * x + y * y);
    auto u = rho;
    if (! quick || rho > 0.73)
    {
        const auto w = power (0.5 + 0.5 * tolve::artwork::cosTenTimes (x, y), 4);
        const auto t = smooth ((rho - 0.73) / 0.22);
        // Where w * t is 1, u = rho / 0.975, so the profile is reached at a smaller radius. Each
        // scallop is a notch, and the outline at u = 1 comes in to rho = 0.975.
        u = rho / (1.0 - 0.025 * w * t);
    }

    double h;
    // The constants chain from band to band: 0.247 - 0.008 = 0.239, 0.239 + 0.018 = 0.257, and
    // 0.257 - 0.032 = 0.225.
    if (u < 0.6)
        h = 0.235 + 0.012 * square (u / 0.6);
    else if (u < 0.635)
        h = 0.247 - 0.008 * smooth ((u - 0.6) / 0.035);
    else if (u < 0.69)
        h = 0.239 + 0.018 * smooth ((u - 0.635) / 0.055);
    else if (u < 0.865)
        h = 0.257 - 0.032 * smooth ((u - 0.69) / 0.175);
    else
        h = 0.225 * (1.0 - smooth ((u - 0.865) / 0.135));

    // The mark is a narrow dark ring centred on u = 0.635.
    return { h, u, u < 0.6 ? -3.7 : 0.0, heightOnly ? 0.0 : -3.5 * std::exp (-square ((u - 0.635) / 0.018)) };
}

struct Layout
{
    int width, height;
    double centreX, centreY, scale;
};

Layout layoutOf (Material material)
{
    switch (material)
    {
        case Material::verticalSwitch: return { 342, 606, 171.0, 303.0, 171.0 };
        case Material::timeTactile: return { 650, 650, 325.0, 325.0, 323.0 };
        case Material::switchCharcoal: break;
    }
    // For the capsule, the half-length 1.77193 * 171 ≈ 303 and the half-width 171 fill the 606 x
    // 342 image exactly. Any non-listed value also lands here.
    return { 606, 342, 303.0, 171.0, 171.0 };
}

Shape shapeAt (Material material, double x, double y, bool quick, bool heightOnly = false)
{
    switch (material)
    {
        case Material::verticalSwitch: return capsule (x, y, true, heightOnly);
        case Material::timeTactile: return tactile (x, y, quick, heightOnly);
        case Material::switchCharcoal: break;
    }
    return capsule (x, y, false, heightOnly);
}

// In quick mode the marks are skipped as well, since only h is read.
double heightAt (Material material, double x, double y, bool quick) { return shapeAt (material, x, y, quick, quick).h; }

// Rounds to the nearest level and clamps it to 0 to 255.
juce::uint8 greyLevel (double g) { return (juce::uint8) std::clamp (std::nearbyint (g), 0.0, 255.0); }

juce::Image render (Material material, bool plain)
{
    const auto layout = layoutOf (material);
    const auto quick = ! plain;
    juce::Image image (juce::Image::ARGB, layout.width, layout.height, true, juce::SoftwareImageType());
    juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);

    // Each call writes only row i, which is what forEachRow requires.
    auto renderRow = [&] (int i) {
        // Maps pixel centres to shape units. For the horizontal capsule, row 0 gives (0.5 - 171) /
        // 171 ≈ -0.997.
        const auto y = (i + 0.5 - layout.centreY) / layout.scale;
        for (int j = 0; j < layout.width; ++j)
        {
            const auto x = (j + 0.5 - layout.centreX) / layout.scale;
            // Beyond the outline even the widest scallop cannot bring a pixel back inside.
            if (quick && material == Material::timeTactile && std::sqrt (x * x + y * y) >= 1.005)
                continue;

            const auto here = shapeAt (material, x, y, quick);
            if (here.e >= 1.005)
                continue;

            // Central differences 0.001 to either side give the negated gradient (p, q), and the
            // normal is (p, q, 1) normalised.
            const auto p = -(heightAt (material, x + 0.001, y, quick) - heightAt (material, x - 0.001, y, quick)) / 0.002;
            const auto q = -(heightAt (material, x, y + 0.001, quick) - heightAt (material, x, y - 0.001, quick)) / 0.002;
            const auto length = std::sqrt (p * p + q * q + 1.0);
            const auto nx = p / length, ny = q / length, nz = 1.0 / length;
            const auto a = nx * -0.23 + ny * -0.29 + nz * 0.929;
            const auto b = nx * -0.43 + ny * -0.54 + nz * 0.723;

            // A hash of row and column, so the dither is identical on every render whatever thread
            // draws the row. (k % 101 - 50) / 50 * 0.48 spans ±0.48 levels.
            const auto k = (std::uint32_t) (9277u * (std::uint32_t) i
                                            + (std::uint32_t) j * (1973u + 17u * (std::uint32_t) i));
            const auto dither = ((double) (k % 101u) - 50.0) / 50.0 * 0.48;
            // On a level face, b = 0.723 gives about 44 and a^22 adds about 1. The inner -3.7 then
            // leaves grey near 41.
            const auto grey = dither + (b > 0.0 ? 23.0 + 29.0 * b : 23.0) + (a > 0.0 ? 5.0 * power (a, 22) : 0.0)
                              + here.inner + here.mark;
            const auto g = greyLevel (grey);

            const auto edge = (1.005 - here.e) * 100.0;
            // Alpha is fully opaque up to e = 0.995 and falls linearly to 0 at 1.005. For example,
            // e = 1.0 gives 127.
            const auto alpha = edge > 1.0 ? 255 : std::max (0, (int) std::trunc (edge * 255.0));

            // Green and blue sit one level above red, capped at 255.
            bitmap.setPixelColour (j, i,
                                   juce::Colour (g, (juce::uint8) std::min (g + 1, 255),
                                                 (juce::uint8) std::min (g + 1, 255), (juce::uint8) alpha));
        }
    };

    // The plain path renders in row order on the calling thread.
    if (plain)
        for (int i = 0; i < layout.height; ++i)
            renderRow (i);
    else
        tolve::artwork::forEachRow (layout.height, renderRow);

    return image;
}
} // namespace

juce::Image renderMaterial (Material material, bool plain) { return render (material, plain); }

juce::Image makeSwitchCharcoalMaterial()
{
    // Rendered once. Every call returns a handle to the same pixels.
    static const auto image = render (Material::switchCharcoal, false);
    return image;
}

juce::Image makeVerticalSwitchMaterial()
{
    static const auto image = render (Material::verticalSwitch, false);
    return image;
}

juce::Image makeTimeTactileMaterial()
{
    static const auto image = render (Material::timeTactile, false);
    return image;
}
} // namespace tolve

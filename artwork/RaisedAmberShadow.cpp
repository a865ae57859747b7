/*
 * Builds the shadow a raised gem casts on the panel at eight pixels per panel unit, and draws it
 * back at one eighth scale. build draws the gem into an alpha silhouette and samples it thrown
 * downward by amounts that depend on position. It blurs the contact and cast fields at several
 * radii and combines them into a dark shadow outside the gem plus a faint warm glow. image and
 * area are what build leaves for draw, and a rejected input leaves image empty.
 */
#include "artwork/RaisedAmberShadow.h"

#include "artwork/HalvedImages.h"
#include "artwork/PressedMetalMark.h"

#include <cmath>
#include <vector>

namespace product_logo
{
namespace
{
using Field = std::vector<float>;

// Separable Gaussian of radius ceil(24 r) pixels (sigma 8 r); taps outside the field add nothing
// and the weights are not renormalised at the borders.
Field blur (const Field& source, int w, int h, float r)
{
    // For r = 0.43 the radius is ceil(10.32) = 11 pixels and sigma is 3.44. The weights sum to 1
    // over the full kernel.
    const auto radius = (int) std::ceil (24.0f * r);
    const auto sigma = 8.0f * r;
    std::vector<float> weights ((size_t) (2 * radius + 1));
    float sum = 0.0f;
    for (int k = -radius; k <= radius; ++k)
        sum += weights[(size_t) (k + radius)] = std::exp (-0.5f * (float) (k * k) / (sigma * sigma));
    for (auto& weight : weights)
        weight /= sum;

    Field rows ((size_t) (w * h), 0.0f), result ((size_t) (w * h), 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            float v = 0.0f;
            // The k range is clamped so only taps inside the row are read.
            for (int k = std::max (-radius, -x); k <= std::min (radius, w - 1 - x); ++k)
                v += weights[(size_t) (k + radius)] * source[(size_t) (y * w + x + k)];
            rows[(size_t) (y * w + x)] = v;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            float v = 0.0f;
            for (int k = std::max (-radius, -y); k <= std::min (radius, h - 1 - y); ++k)
                v += weights[(size_t) (k + radius)] * rows[(size_t) ((y + k) * w + x)];
            result[(size_t) (y * w + x)] = v;
        }
    return result;
}

// The field at column x and fractional row s, linear between rows floor(s) and floor(s) + 1;
// rows outside the field count as 0.
float atRow (const Field& f, int w, int h, int x, float s)
{
    const auto r0 = (int) std::floor (s);
    const auto t = s - (float) r0;
    const auto row = [&] (int r) { return r >= 0 && r < h ? f[(size_t) (r * w + x)] : 0.0f; };
    return row (r0) * (1.0f - t) + row (r0 + 1) * t;
}
} // namespace

void RaisedAmberShadow::draw (juce::Graphics& g) const { drawEighthScale (g, image, area.getPosition()); }

void RaisedAmberShadow::build (const juce::Image& gem, juce::Rectangle<float> dest)
{
    image = {};
    // Written as a negated comparison, so NaN sizes are rejected too.
    if (! gem.isValid() || ! (dest.getWidth() > 0.0f && dest.getHeight() > 0.0f))
        return;

    // The largest throw is 1.35 + 1.1 = 2.45 units, and the widest blur adds ceil(14.4) = 15
    // pixels, about 1.9 units. The 4.5-unit margin holds both.
    area = { dest.getX() - 4.5f, dest.getY() - 4.5f, dest.getWidth() + 9.0f, dest.getHeight() + 9.0f };
    const auto w = (int) std::ceil (8.0f * area.getWidth()), h = (int) std::ceil (8.0f * area.getHeight());

    juce::Image silhouette (juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g (silhouette);
        g.addTransform (juce::AffineTransform::translation (-area.getX(), -area.getY()).scaled (8.0f));
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        tolve::artwork::drawImageSmoothly (g, gem, dest);
    }

    const auto n = (size_t) (w * h);
    Field a (n), nearCast (n), farCast (n), lift (n);
    {
        const juce::Image::BitmapData bits (silhouette, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                a[(size_t) (y * w + x)] = bits.getPixelColour (x, y).getFloatAlpha();
    }

    // Rows are thrown down by an amount that grows towards the middle of the gem, both across
    // (F) and along the column (g), found by a few fixed-point steps.
    const auto g = [&] (float s) {
        // A Gaussian over the gem's normalised height, peaking 52 % of the way down with sigma
        // 0.28.
        const auto yn = (area.getY() + (s + 0.5f) / 8.0f - dest.getY()) / dest.getHeight();
        const auto d = (yn - 0.52f) / 0.28f;
        return std::exp (-0.5f * d * d);
    };
    for (int x = 0; x < w; ++x)
    {
        const auto px = area.getX() + ((float) x + 0.5f) / 8.0f;
        const auto xn = (px - dest.getX()) / dest.getWidth();
        const auto spread = (xn - 0.5f) / 0.32f;
        // f peaks at 1.1 at the horizontal centre, with sigma 0.32 of the width.
        const auto f = 1.1f * std::exp (-0.5f * spread * spread);
        for (int y = 0; y < h; ++y)
        {
            const auto row = (float) y;
            const auto thrown = [&] (float base, float start) {
                // The source row s solves s = row - 8 * throw(s). Three fixed-point steps refine
                // the starting guess, which is the base throw alone: 1.05 * 8 = 8.4 rows or 1.35 *
                // 8 = 10.8 rows. At the centre column, the near throw lies between 1.84 and 2.15
                // units.
                auto s = row - 8.0f * (base + f * (0.72f + 0.28f * g (start)));
                for (int step = 0; step < 3; ++step)
                    s = row - 8.0f * (base + f * (0.72f + 0.28f * g (s)));
                return s;
            };
            const auto s1 = thrown (1.05f, row - 8.4f);
            const auto s2 = thrown (1.35f, row - 10.8f);
            const auto i = (size_t) (y * w + x);
            nearCast[i] = atRow (a, w, h, x, s1);
            farCast[i] = atRow (a, w, h, x, s2);
            // Lies in 0 to 1 and is greatest where the throw is largest. It moves the cast from
            // the sharper blur towards the softer one.
            lift[i] = f * (0.72f + 0.28f * g (s1)) / 1.1f;
        }
    }

    // The contact blur has r = 0.18, a radius of 5 pixels.
    const auto contact = blur (a, w, h, 0.18f);
    const auto castNear = blur (nearCast, w, h, 0.43f);
    const auto castSoft = blur (nearCast, w, h, 0.6f);
    const auto pool = blur (farCast, w, h, 0.6f);

    juce::Image result (juce::Image::ARGB, w, h, true);
    {
        juce::Image::BitmapData out (result, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto i = (size_t) (y * w + x);
                // The contact shadow is read 1.28 rows up, which shifts it 0.16 units down.
                const auto o = atRow (contact, w, h, x, (float) y - 1.28f);
                const auto gs = castNear[i] + (castSoft[i] - castNear[i]) * lift[i];
                // The two shadows combine as 1 - (1 - x)(1 - y), with each term capped at 0.32.
                // Both at full strength give 1 - 0.68² ≈ 0.54.
                const auto shadow = 1.0f - (1.0f - 0.32f * o) * (1.0f - 0.32f * gs);
                const auto glow = 0.065f * (1.0f - a[i]) * pool[i] * (1.0f - o);
                // The shadow is masked by 1 - a, so none falls on the gem itself, and the glow is
                // laid over it.
                const auto alpha = (1.0f - glow) * shadow * (1.0f - a[i]) + glow;
                // The pixel is left transparent, which also avoids dividing by a near-zero alpha.
                if (alpha < 0.001f)
                    continue;
                // Dividing by alpha makes the premultiplied colour glow times the amber tint, over
                // a black shadow.
                out.setPixelColour (x, y,
                                    juce::Colour::fromFloatRGBA (0.72f * glow / alpha, 0.38f * glow / alpha,
                                                                 0.065f * glow / alpha, alpha));
            }
    }
    image = result;
}
} // namespace product_logo

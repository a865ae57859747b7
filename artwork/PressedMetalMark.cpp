/*
 * Renders a path as metal pressed into the panel at eight pixels per panel unit, and draws it back
 * at one eighth scale. build rasterises the path into a mask and turns it into signed edge
 * distances with two chamfer transforms. It maps those distances to a height field, with a sunken
 * bevelled floor inside and a small Gaussian rim outside. It then shades each pixel from its
 * normal, an upper-lip shadow and a floor lift over the panel texture sampled at the same panel
 * position. image and area are what build leaves for draw, and a rejected input leaves image
 * empty, so draw paints nothing.
 */
#include "artwork/PressedMetalMark.h"

#include "artwork/HalvedImages.h"

#include <cmath>
#include <vector>

namespace product_logo
{
namespace
{
struct Material
{
    // Constants for one finish. depth and rimHeight are the floor's drop and the rim's peak. bevel
    // is how far inside the edge, in panel units, the floor reaches full depth. floorLift and
    // lipShadow brighten the floor and darken the band under the upper edge. ambient is the light
    // a surface facing away still gets, and specular scales the highlight.
    float lipShadow, rimHeight, specular, ambient, floorLift, bevel, depth;
    bool grain;
};

Material materialFor (PressedFinish finish)
{
    switch (finish)
    {
        case PressedFinish::shallow: return { 0.14f, 0.025f, 0.12f, 0.66f, 0.3f, 0.36f, 0.48f, false };
        case PressedFinish::deep: return { 0.25f, 0.04f, 0.2f, 0.48f, 0.48f, 0.48f, 0.85f, false };
        case PressedFinish::grained: return { 0.22f, 0.018f, 0.25f, 0.48f, 0.75f, 0.32f, 0.68f, true };
        case PressedFinish::none:
        default: return { 0.22f, 0.018f, 0.25f, 0.48f, 0.75f, 0.32f, 0.68f, false };
    }
}

// Two-pass chamfer distance transform (steps 1 and sqrt 2) in place.
void chamferDistance (std::vector<float>& d, int w, int h)
{
    constexpr float diagonal = 1.414214f;
    const auto at = [&] (int x, int y) -> float& { return d[(size_t) (y * w + x)]; };
    // The forward pass carries distances from the left and above, and the backward pass carries
    // them from the right and below. Each cell ends with its shortest chamfer path, in pixels, to
    // a zero cell. A cell with no zero cell anywhere keeps its starting value.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            auto& v = at (x, y);
            if (x > 0)
                v = std::min (v, at (x - 1, y) + 1.0f);
            if (y > 0)
            {
                if (x > 0)
                    v = std::min (v, at (x - 1, y - 1) + diagonal);
                v = std::min (v, at (x, y - 1) + 1.0f);
                if (x < w - 1)
                    v = std::min (v, at (x + 1, y - 1) + diagonal);
            }
        }
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x)
        {
            auto& v = at (x, y);
            if (x < w - 1)
                v = std::min (v, at (x + 1, y) + 1.0f);
            if (y < h - 1)
            {
                if (x < w - 1)
                    v = std::min (v, at (x + 1, y + 1) + diagonal);
                v = std::min (v, at (x, y + 1) + 1.0f);
                if (x > 0)
                    v = std::min (v, at (x - 1, y + 1) + diagonal);
            }
        }
}

float smoothUnit (float v)
{
    // A smoothstep clamped to [0, 1]: 0.5 gives 0.5 and 0.25 gives 0.15625.
    const auto u = juce::jlimit (0.0f, 1.0f, v);
    return u * u * (3.0f - 2.0f * u);
}
} // namespace

void drawEighthScale (juce::Graphics& g, const juce::Image& image, juce::Point<float> topLeft)
{
    if (! image.isValid())
        return;
    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // The 0.125 scale maps the eightfold pixels back to panel units. Because the translation is
    // applied after the scale, topLeft is in panel units.
    tolve::artwork::drawImageSmoothly (g, image, juce::AffineTransform::scale (0.125f).translated (topLeft));
}

void PressedMetalMark::draw (juce::Graphics& g) const { drawEighthScale (g, image, area.getPosition()); }

void PressedMetalMark::build (const juce::Path& path, const juce::Image& texture, juce::Rectangle<float> textureArea,
                              PressedFinish finish, bool boldTail)
{
    // The image is cleared first, so every early return leaves nothing for draw to paint.
    image = {};
    if (path.isEmpty() || ! texture.isValid() || finish == PressedFinish::none)
        return;

    const auto m = materialFor (finish);
    const auto b = path.getBounds();
    // A margin of 1.5 units holds the rim and the fade outside the outline, which reaches zero
    // 0.55 units out.
    area = { b.getX() - 1.5f, b.getY() - 1.5f, std::max (b.getWidth() + 3.0f, 0.0f),
             std::max (b.getHeight() + 3.0f, 0.0f) };
    // For example, a 20 x 6 path gives a 23 x 9 area and a 184 x 72 image.
    const auto w = (int) std::ceil (8.0f * area.getWidth()), h = (int) std::ceil (8.0f * area.getHeight());
    if (w <= 0 || h <= 0)
        return;

    juce::Image mask (juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g (mask);
        // Maps a panel point p to (p - area top-left) * 8 in mask pixels.
        g.addTransform (juce::AffineTransform::translation (-area.getX(), -area.getY()).scaled (8.0f));
        g.setColour (juce::Colours::white);
        g.fillPath (path);
        if (boldTail)
        {
            // The clip rectangle is in panel units and rounded outward, so the 0.28-wide stroke
            // thickens only the part right of 62 % of the width, over its full height.
            g.reduceClipRegion (juce::Rectangle<int> ((int) std::ceil (b.getX() + 0.62f * b.getWidth()),
                                                      (int) std::floor (b.getY()) - 1, (int) std::ceil (b.getWidth()),
                                                      (int) std::ceil (b.getHeight()) + 2));
            g.strokePath (path, juce::PathStrokeType (0.28f));
        }
    }

    const auto n = (size_t) (w * h);
    std::vector<float> alpha (n), inside (n, 10000.0f), outside (n, 10000.0f);
    {
        const juce::Image::BitmapData bits (mask, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // Alpha 128 splits in from out. Pixels in the shape seed outside with 0 and the
                // rest seed inside, so after the transforms inside holds the distance to the
                // nearest pixel out of the shape.
                const auto a = bits.getPixelColour (x, y).getAlpha();
                const auto i = (size_t) (y * w + x);
                alpha[i] = (float) a / 255.0f;
                (a >= 128 ? outside : inside)[i] = 0.0f;
            }
    }
    chamferDistance (inside, w, h);
    chamferDistance (outside, w, h);

    // The same 62 % split as the mask's clip, tested at each pixel's centre in panel units.
    const auto boldFrom = b.getX() + 0.62f * b.getWidth();
    const auto isBold = [&] (int x) { return boldTail && area.getX() + ((float) x + 0.5f) / 8.0f >= boldFrom; };
    // Signed distance to the outline in panel units, positive in the shape and negative outside. A
    // pixel four pixels in gives 0.5.
    const auto edge = [&] (size_t i) { return (inside[i] - outside[i]) * 0.125f; };

    std::vector<float> height (n);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto i = (size_t) (y * w + x);
            const auto e = edge (i);
            if (e >= 0.0f)
            {
                const auto s = juce::jlimit (0.0f, 1.0f, e / (isBold (x) ? 0.2f : m.bevel));
                // Smoothstep from 0 at the edge down to -depth at bevel. For the deep finish
                // (bevel 0.48, depth 0.85), a point 0.24 in has s = 0.5 and height -0.425.
                height[i] = -m.depth * s * s * (3.0f - 2.0f * s);
            }
            else
            {
                // A Gaussian rim centred 0.12 units outside the edge. Its height is rimHeight at e
                // = -0.12 and falls to rimHeight / e at e = -0.32.
                const auto r = (e + 0.12f) / 0.2f;
                height[i] = m.rimHeight * std::exp (-r * r);
            }
        }

    juce::Image shaded (juce::Image::ARGB, w, h, true);
    const juce::Image::BitmapData source (texture, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData out (shaded, juce::Image::BitmapData::writeOnly);
    // For the deep finish, 6 * 0.85 = 5.1 rounds to 5 rows, which is 0.625 units.
    const auto lipRows = (int) std::lround (6.0f * m.depth);
    // The texture pixel the panel paints at a panel position (an empty texture area reads its corner).
    const auto sample = [&] (float p, float start, float length, int pixels) {
        // A position at or past the far end of textureArea clamps to the last pixel, and one
        // before its start clamps to pixel 0.
        const auto c = length > 0.0f ? std::round ((p - start) / length * (float) pixels) : 0.0f;
        return (int) juce::jlimit (0.0f, (float) (pixels - 1), c);
    };

    // The one-pixel border is skipped so the neighbours at i ± 1 and i ± w always exist. Those
    // border pixels stay transparent.
    for (int y = 1; y <= h - 2; ++y)
        for (int x = 1; x <= w - 2; ++x)
        {
            const auto i = (size_t) (y * w + x);
            const auto e = edge (i);
            if (e < -0.55f)
                continue;

            const auto px = area.getX() + ((float) x + 0.5f) / 8.0f, py = area.getY() + ((float) y + 0.5f) / 8.0f;
            // The neighbours are 2 pixels, or 0.25 units, apart, so -4 times the difference is the
            // negated slope per panel unit.
            const auto gx = -4.0f * (height[i + 1] - height[i - 1]);
            const auto gy = -4.0f * (height[i + (size_t) w] - height[i - (size_t) w]);
            const auto len = std::sqrt (gx * gx + gy * gy + 1.0f);
            // Both lights lie in the y-z plane, so the normal's x part never counts.
            const auto ny = gy / len, nz = 1.0f / len;

            // Dividing by 0.572 gives level metal (ny 0, nz 1) light exactly 1, so the flat panel
            // keeps its texture colour.
            const auto light = m.ambient + (1.0f - m.ambient) * std::max (ny * -0.82f + nz * 0.572f, 0.0f) / 0.572f;
            // Level metal gives 0.866025^28 ≈ 0.0178, so subtracting 0.018 leaves flat areas with
            // no specular and lights only slopes facing up.
            const auto specular = m.specular
                                  * std::max (std::pow (std::max (ny * -0.5f + nz * 0.866025f, 0.0f), 28.0f) - 0.018f,
                                              0.0f);
            // The coverage lipRows above, clamped to row 0. Where that pixel is outside and this
            // one is inside, lip drops to 1 - lipShadow.
            const auto above = alpha[(size_t) (std::max (y - lipRows, 0) * w + x)];
            const auto lip = 1.0f - m.lipShadow * alpha[i] * (1.0f - above);
            const auto bold = isBold (x);
            const auto floorShape = smoothUnit (std::max (e, 0.0f) / (bold ? 0.2f : m.bevel));
            // The floor brightens up to 1 + floorLift once past the bevel, and up to 2.35 on the
            // bold tail.
            const auto lift = 1.0f + (bold ? 1.35f : m.floorLift) * floorShape;
            // Faint stripes along panel y, scaled by floorShape so they appear only on the floor.
            const auto grainValue = m.grain ? 0.003f * std::sin (57.0f * py) * floorShape : 0.0f;

            const auto t = source.getPixelColour (
                sample (px, textureArea.getX(), textureArea.getWidth(), texture.getWidth()),
                sample (py, textureArea.getY(), textureArea.getHeight(), texture.getHeight()));
            const auto shade = [&] (float c) {
                return juce::jlimit (0.0f, 1.0f, c * light * lift * lip + specular + grainValue);
            };
            // Alpha is 1 inside the shape and fades outside it from 1 at e = -0.33 to 0 at e =
            // -0.55.
            const auto a = e >= 0.0f ? 1.0f : smoothUnit ((e + 0.55f) / 0.22f);
            out.setPixelColour (x, y,
                                juce::Colour::fromFloatRGBA (shade (t.getFloatRed()), shade (t.getFloatGreen()),
                                                             shade (t.getFloatBlue()), a));
        }

    // image is assigned only at the end, so it stays empty until the whole render succeeds.
    image = shaded;
}
} // namespace product_logo

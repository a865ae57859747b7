/*
 * Draws the orbiting handle. Its outline is built in local coordinates, turned by the angle and
 * moved onto the radius-50 circle around (56, 56). It is then painted in layers: drop shadows, a
 * dark fill, the material clipped to the outline, a gradient with inner edge strokes, an outline,
 * three ridges and an indicator. All drawing happens under a saved state, so clip and colour
 * changes do not reach the caller.
 */
#include "artwork/TimeHandleArt.h"

#include <cmath>

namespace tolve
{
namespace
{
// The handle in its own coordinates (y down): a rounded trapezoid, narrow end up, base dished.
juce::Path handleOutline()
{
    // The outline spans x -6.7..6.7 and y -5.7..5.4; the base's control point at y 4.6 bows it
    // inward.
    juce::Path p;
    p.startNewSubPath (-6.0f, 5.4f);
    p.quadraticTo (0.0f, 4.6f, 6.0f, 5.4f);
    p.quadraticTo (6.7f, 5.4f, 6.3f, 3.8f);
    p.lineTo (4.3f, -4.3f);
    p.quadraticTo (4.0f, -5.7f, 2.7f, -5.7f);
    p.lineTo (-2.7f, -5.7f);
    p.quadraticTo (-4.0f, -5.7f, -4.3f, -4.3f);
    p.lineTo (-6.3f, 3.8f);
    p.quadraticTo (-6.7f, 5.4f, -6.0f, 5.4f);
    p.closeSubPath();
    return p;
}

juce::Path shifted (const juce::Path& path, float dx, float dy)
{
    auto p = path;
    p.applyTransform (juce::AffineTransform::translation (dx, dy));
    return p;
}

// A width of 0 fills without stroking.
void fillAndStroke (juce::Graphics& g, const juce::Path& path, float alpha, float strokeWidth)
{
    g.setColour (juce::Colours::black.withAlpha (alpha));
    g.fillPath (path);
    if (strokeWidth > 0.0f)
        g.strokePath (path, juce::PathStrokeType (strokeWidth));
}
} // namespace

juce::Point<float> tolveTimeHandleCentre (float angle)
{
    // Angle 0 gives (56, 6) at the top, and pi/2 gives (106, 56), which is clockwise with y
    // pointing down.
    return { 56.0f + 50.0f * std::sin (angle), 56.0f - 50.0f * std::cos (angle) };
}

void drawTolveTimeHandle (juce::Graphics& g, const juce::Image& material, float angle, bool lit)
{
    juce::Graphics::ScopedSaveState state (g);

    const auto centre = tolveTimeHandleCentre (angle);
    // Rotating before translating puts the local origin on the centre; local (0, -1) maps to (sin,
    // -cos), so the narrow end always faces away from (56, 56).
    const auto transform = juce::AffineTransform::rotation (angle).translated (centre);
    auto handle = handleOutline();
    handle.applyTransform (transform);

    // The offsets are applied after the transform, in screen space, so the shadow falls the same
    // way at every angle. Three passes with narrowing strokes and rising alpha build a soft edge;
    // the next pass is a tighter contact shadow.
    const auto shadow = shifted (handle, 1.1f, 1.8f);
    fillAndStroke (g, shadow, 0.055f, 2.8f);
    fillAndStroke (g, shadow, 0.11f, 1.3f);
    fillAndStroke (g, shadow, 0.22f, 0.0f);
    fillAndStroke (g, shifted (handle, 0.3f, 0.45f), 0.2f, 0.5f);

    g.setColour (juce::Colour (0xff252829));
    g.fillPath (handle);

    {
        juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (handle);
        const auto b = handle.getBounds();

        // Draws the middle third of the material into the handle's bounds, widened by 1 to 3
        // pixels to cover rounding. It is skipped when the image is under 3 pixels on a side.
        const auto sw = material.getWidth() / 3, sh = material.getHeight() / 3;
        if (material.isValid() && sw > 0 && sh > 0)
            g.drawImage (material, (int) b.getX() - 1, (int) b.getY() - 1, (int) b.getWidth() + 3,
                         (int) b.getHeight() + 3, sw, sh, sw, sh);

        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.055f), b.getX(), b.getY(),
                                                 juce::Colours::black.withAlpha (0.17f), b.getRight(), b.getBottom(),
                                                 false));
        g.fillPath (handle);
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        // Both strokes are clipped to the handle. Shifting the outline down-right leaves the white
        // stroke inside along the upper-left edge, and shifting it up-left leaves the black stroke
        // along the lower-right.
        g.strokePath (shifted (handle, 0.45f, 0.65f), juce::PathStrokeType (1.1f));
        g.setColour (juce::Colours::black.withAlpha (0.48f));
        g.strokePath (shifted (handle, -0.5f, -0.6f), juce::PathStrokeType (1.25f));
    }

    g.setColour (juce::Colour (0xff111415));
    g.strokePath (handle, juce::PathStrokeType (0.4f));

    // For each ridge: half-width, end y, and a control y 0.23 above the ends, in local
    // coordinates.
    const float ridges[3][3] = { { 2.1f, -2.3f, -2.53f }, { 2.42f, -0.3f, -0.53f }, { 2.74f, 1.7f, 1.47f } };
    for (const auto& r : ridges)
    {
        juce::Path ridge;
        ridge.startNewSubPath (-r[0], r[1]);
        ridge.quadraticTo (0.0f, r[2], r[0], r[1]);
        ridge.applyTransform (transform);
        g.setColour (juce::Colours::white.withAlpha (0.095f));
        g.strokePath (shifted (ridge, 0.0f, 0.42f), juce::PathStrokeType (0.48f));
        g.setColour (juce::Colours::black.withAlpha (0.52f));
        g.strokePath (ridge, juce::PathStrokeType (0.62f));
    }

    juce::Path indicator;
    // A short stroke on the axis near the wide base, turned with the handle.
    indicator.startNewSubPath (0.0f, 3.1f);
    indicator.lineTo (0.0f, 4.6f);
    indicator.applyTransform (transform);
    g.setColour (juce::Colour (0xffffe4b0).withAlpha (lit ? 0.75f : 0.23f));
    g.strokePath (indicator, juce::PathStrokeType (0.55f));
}
} // namespace tolve

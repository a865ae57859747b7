/*
 * Draws the panel's lamps with Graphics calls. Each function saves and restores the graphics
 * state, so its fills do not carry over to the caller. drawEmbeddedLed builds a lamp from back to
 * front: socket shadow, bowl, rim highlight and inner shadow, then a glow and a lens scaled by the
 * clamped level when the lamp is lit. drawFramedLedToggle paints a fixed bezel about 8 units in
 * radius and then calls drawEmbeddedLed for the lamp inside it.
 */
#include "controls/LedPainters.h"

namespace skin
{
namespace
{
void fillCircle (juce::Graphics& g, juce::Point<float> c, float r)
{
    g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
}

void strokeArc (juce::Graphics& g, juce::Point<float> c, float r, float from, float to, float width)
{
    juce::Path arc;
    // Arc angles are in radians, measured clockwise from 12 o'clock.
    arc.addCentredArc (c.x, c.y, r, r, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (width));
}

const juce::Colour panelAmber { 0xffffad36 };
} // namespace

void drawEmbeddedLed (juce::Graphics& g, juce::Point<float> centre, float r, float level, bool strong, juce::Colour colour)
{
    // Zero, negative, NaN and infinite radii all fail this test and draw nothing.
    if (! (r > 0.0f) || ! std::isfinite (r))
        return;

    juce::Graphics::ScopedSaveState saved (g);
    const auto cx = centre.x, cy = centre.y;
    const auto black = juce::Colours::black;

    g.setColour (black.withAlpha (0.3f));
    fillCircle (g, centre, r + 0.18f);

    // The bowl is drawn only when its radius, r - 0.18, stays positive.
    if (r > 0.18f)
    {
        g.setGradientFill (
            juce::ColourGradient (black.withAlpha (0.28f), cx, cy - r, black.withAlpha (0.08f), cx, cy + r, false));
        fillCircle (g, centre, r - 0.18f);
    }

    g.setColour (juce::Colour (0xffc8ccd0).withAlpha (0.12f));
    // The span 1.8..4.48 covers the lower part of the rim with a faint highlight; the dark arc
    // below spans -1.35..1.35 across the top.
    strokeArc (g, centre, r, 1.8f, 4.48f, 0.24f);
    if (r > 0.2f)
    {
        g.setColour (black.withAlpha (0.4f));
        strokeArc (g, centre, r - 0.2f, -1.35f, 1.35f, 0.36f);
    }

    // NaN counts as dark.
    if (! (level > 0.001f))
        return;
    // Levels above 1 are clamped.
    const auto lit = std::min (level, 1.0f);

    const auto glowRadius = r * (strong ? 3.6f : 2.1f);
    // The glow is a radial gradient out to glowRadius. A weak lamp with r = 3.6 reaches 7.56, with
    // alpha 0.18 × lit at the centre and 0.045 × lit at 48 %.
    juce::ColourGradient glow (colour.withAlpha ((strong ? 0.42f : 0.18f) * lit), cx, cy, colour.withAlpha (0.0f),
                               cx + glowRadius, cy, true);
    glow.addColour (0.48, colour.withAlpha ((strong ? 0.1f : 0.045f) * lit));
    g.setGradientFill (glow);
    fillCircle (g, centre, glowRadius);

    const auto lampRadius = r - (strong ? 0.18f : 0.38f);
    // A small weak lamp (r = 0.3 gives -0.08) keeps its glow but gets no lens.
    if (! (lampRadius > 0.0f))
        return;

    juce::Colour hot, middle;
    // Only an exact match with panelAmber gets the fixed warm tints. Any other colour is mixed 84
    // % and 48 % with white.
    if (colour == panelAmber)
    {
        hot = juce::Colour (strong ? 0xfffffbea : 0xffffedba);
        middle = juce::Colour (strong ? 0xfffff2c2 : 0xffffd77d);
    }
    else
    {
        hot = colour.interpolatedWith (juce::Colours::white, 0.84f);
        middle = colour.interpolatedWith (juce::Colours::white, 0.48f);
    }

    juce::ColourGradient lamp (hot.withAlpha (lit), cx, cy, colour.withAlpha (0.76f * lit), cx + lampRadius, cy, true);
    lamp.addColour (strong ? 0.65 : 0.5, middle.withAlpha (lit));
    lamp.addColour (0.86, colour.withAlpha (0.95f * lit));
    g.setGradientFill (lamp);
    fillCircle (g, centre, lampRadius);
}

void drawFramedLedToggle (juce::Graphics& g, juce::Point<float> centre, float level, juce::Colour colour)
{
    juce::Graphics::ScopedSaveState saved (g);
    const auto cx = centre.x, cy = centre.y;

    g.setColour (juce::Colours::black.withAlpha (0.25f));
    // This shadow is centred 0.55 below the lamp, so it shows under the bezel's lower edge.
    g.fillEllipse (cx - 8.3f, cy - 7.75f, 16.6f, 16.6f);

    g.setColour (juce::Colour (0xff101416));
    fillCircle (g, centre, 8.0f);

    juce::ColourGradient face (juce::Colour (0xff292d30), cx, cy - 8.0f, juce::Colour (0xff1b1e20), cx, cy + 8.0f, false);
    face.addColour (0.45, juce::Colour (0xff222629));
    g.setGradientFill (face);
    g.fillEllipse (cx - 7.45f, cy - 7.45f, 14.9f, 14.9f);

    juce::ColourGradient ring (juce::Colour (0xffa2afb6).withAlpha (0.15f), cx, cy - 8.0f,
                               juce::Colours::black.withAlpha (0.5f), cx, cy + 8.0f, false);
    ring.addColour (0.75, juce::Colour (0xff8b999f).withAlpha (0.07f));
    g.setGradientFill (ring);
    g.drawEllipse (cx - 7.8f, cy - 7.8f, 15.6f, 15.6f, 0.45f);

    // The 3.6-radius lamp sits well inside the 7.45-radius face.
    drawEmbeddedLed (g, centre, 3.6f, level, false, colour);
}
} // namespace skin

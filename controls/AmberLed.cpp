/*
 * Paints the amber light two ways, both under a saved graphics state. A dot is a radial halo out
 * to 2.4 radii beneath a lens gradient. A path is six strokes from a wide faint halo to a thin
 * white core, drawn widest first so brighter narrow passes land on top.
 */
#include "controls/AmberLed.h"

namespace tolve::amberLed
{
void drawDot (juce::Graphics& g, juce::Point<float> centre, float r)
{
    // Written this way, the test also rejects NaN.
    if (! (r > 0.0f))
        return;

    juce::Graphics::ScopedSaveState saved (g);
    const auto cx = centre.x, cy = centre.y;

    juce::ColourGradient glow (halo.withAlpha (0.5f), cx, cy, halo.withAlpha (0.0f), cx + 2.4f * r, cy, true);
    glow.addColour (0.38, innerHalo.withAlpha (0.3f));
    g.setGradientFill (glow);
    g.fillEllipse (cx - 2.4f * r, cy - 2.4f * r, 4.8f * r, 4.8f * r);

    // The lens's white centre sits up and left of the dot's centre.
    juce::ColourGradient lens (juce::Colours::white, cx - 0.18f * r, cy - 0.2f * r, edge, cx + r, cy + r, true);
    lens.addColour (0.5, core);
    g.setGradientFill (lens);
    g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
}

void drawPath (juce::Graphics& g, const juce::Path& path, float intensity, float width)
{
    intensity = juce::jlimit (0.0f, 1.0f, intensity);
    if (! (width > 0.0f) || ! (intensity > 0.0f))
        return;

    juce::Graphics::ScopedSaveState saved (g);
    const struct
    {
        juce::Colour colour;
        float width;
    } passes[] { { halo.withAlpha (0.045f), 5.2f },
                 { halo.withAlpha (0.095f), 3.5f },
                 { innerHalo.withAlpha (0.24f), 2.1f },
                 { edge.withAlpha (0.95f), 1.05f },
                 { core, 0.65f },
                 { juce::Colours::white, 0.28f } };

    for (const auto& pass : passes)
    {
        g.setColour (pass.colour.withMultipliedAlpha (intensity));
        // Pass widths are multiples of width; for example, width 2 gives a 10.4 halo and a 0.56
        // white core.
        g.strokePath (path, juce::PathStrokeType (pass.width * width, juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));
    }
}
} // namespace tolve::amberLed

/*
 * Paints the time knob's fallback body in layers from back to front, so each layer covers the one
 * before. Every size derives from the square's width, with r = 0.354089 x width as the knob
 * radius, plus fixed pixel offsets.
 */
#include "controls/TimeTactilePlate.h"

namespace tolve
{
void drawTimeTactilePlate (juce::Graphics& g, juce::Rectangle<float> square, juce::Drawable& plate,
                           const juce::Image& material)
{
    const auto w = square.getWidth();
    const auto cx = square.getCentreX(), cy = square.getCentreY();
    const auto r = 0.354089f * w;

    {
        // The plate shows only around the knob: its centre would bleed through the body's edge.
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path outside;
        outside.addRectangle (square);
        // The even-odd fill rule turns the ellipse into a hole in the rectangle. For example, with
        // width 100, r is 35.4 and the hole radius 38.7, just outside the body disc's 37.4.
        const auto hole = 0.366699f * w + 2.0f;
        outside.addEllipse (cx - hole, cy - hole, 2.0f * hole, 2.0f * hole);
        outside.setUsingNonZeroWinding (false);
        g.reduceClipRegion (outside);
        plate.drawWithin (g, square, juce::RectanglePlacement::stretchToFit, 1.0f);
    }

    const auto shadowRadius = r + 5.0f;
    // A radial shadow centred 2 px below the knob and reaching r + 5. Its alpha is 0.8 at the
    // centre, 0.6 at three-quarters of the radius and zero at the rim.
    juce::ColourGradient shadow (juce::Colours::black.withAlpha (0.8f), cx, cy + 2.0f, juce::Colours::transparentBlack,
                                 cx + shadowRadius, cy + 2.0f, true);
    shadow.addColour (0.75, juce::Colours::black.withAlpha (0.6f));
    g.setGradientFill (shadow);
    g.fillEllipse (cx - shadowRadius, cy + 2.0f - shadowRadius, 2.0f * shadowRadius, 2.0f * shadowRadius);

    const auto body = r + 2.0f;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff303332), cx - r, cy - r, juce::Colour (0xff171a1a),
                                             cx + r, cy + r, false));
    g.fillEllipse (cx - body, cy - body, 2.0f * body, 2.0f * body);
    g.setColour (juce::Colour (0xff101212));
    g.drawEllipse (cx - body, cy - body, 2.0f * body, 2.0f * body, 0.7f);

    juce::Path rim;
    // Angles run clockwise from 12 o'clock, so the arc from -1.5 to 0.75 rad lights the upper-left
    // of the rim and part of the upper right.
    rim.addCentredArc (cx, cy, r + 1.2f, r + 1.2f, 0.0f, -1.5f, 0.75f, true);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.strokePath (rim, juce::PathStrokeType (0.5f));

    const auto well = r - 0.2f;
    g.setColour (juce::Colour (0xff0c0e0e));
    // The well sits 0.3 right and 1.5 below centre, so more of the body shows above it and to its
    // left.
    g.fillEllipse (cx + 0.3f - well, cy + 1.5f - well, 2.0f * well, 2.0f * well);

    if (material.isValid())
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // The face material fills a 2r square raised 0.8 px above the centre.
        g.drawImage (material, juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre ({ cx, cy - 0.8f }),
                     juce::RectanglePlacement::stretchToFit, false);
    }
}
} // namespace tolve

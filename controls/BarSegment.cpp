/*
 * Paints one preset-bar segment in layers. First a well-coloured rounded shape fills the full
 * bounds. On top goes a face, inset by 0.6 pixels at the top, the bottom and each rounded end,
 * with a vertical gradient. Then come a faint light line along the face's top and a dark one along
 * its bottom, and joint marks on any square end. The local roundedCorners helper turns each end
 * flag into JUCE's per-corner rounding, so an end always rounds its top and bottom corner
 * together. The well left showing around the face reads as its dark rim.
 */
#include "controls/BarSegment.h"

#include "controls/Palette.h"

namespace tolve
{
namespace
{
// Each flag drives both corners of its own end: addRoundedRectangle takes the corners as top-left,
// top-right, bottom-left, bottom-right, so roundLeft, roundRight, roundLeft, roundRight pairs them
// by side.
juce::Path roundedCorners (juce::Rectangle<float> r, float radius, bool roundLeft, bool roundRight)
{
    juce::Path p;
    p.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), radius, radius, roundLeft, roundRight,
                           roundLeft, roundRight);
    return p;
}
} // namespace

void drawBarSegment (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerRadius, bool roundLeft,
                     bool roundRight, bool pressed)
{
    g.setColour (palette::well);
    g.fillPath (roundedCorners (bounds, cornerRadius, roundLeft, roundRight));

    // Square ends are not inset, so neighbouring segments meet without a gap; the same value is
    // the edge lines' stroke width.
    constexpr float inset = 0.6f;
    auto faceX = bounds.getX(), faceW = bounds.getWidth();
    if (roundLeft)
    {
        // Clamped to the width, so a segment narrower than the inset gets a zero-wide face rather
        // than a negative one.
        const auto shift = std::min (faceW, inset);
        faceX += shift;
        faceW -= shift;
    }
    if (roundRight)
        faceW -= std::min (faceW, inset);
    const auto faceY = bounds.getY() + inset;
    // Height minus both insets, clamped at zero at each step: bounds 24 high give a face 22.8 high
    // starting 0.6 down.
    const auto faceH = std::max (std::max (bounds.getHeight() - inset, 0.0f) - inset, 0.0f);
    const juce::Rectangle<float> face (faceX, faceY, faceW, faceH);

    juce::ColourGradient fill (pressed ? palette::pressTop : palette::raiseHi, face.getX(), face.getY(),
                               pressed ? palette::pressBot : palette::raiseLo, face.getX(), face.getBottom(), false);
    if (! pressed)
        fill.addColour (0.5, palette::raiseMid);
    g.setGradientFill (fill);
    // The radius shrinks by the inset so the face's corners follow the well's curve: 4.8 becomes
    // 4.2.
    g.fillPath (roundedCorners (face, std::max (cornerRadius - inset, 0.0f), roundLeft, roundRight));

    // The edge lines stop a full corner radius short of a rounded end so they stay off its curve.
    const auto lineLeft = face.getX() + (roundLeft ? cornerRadius : 0.0f);
    const auto lineRight = face.getRight() - (roundRight ? cornerRadius : 0.0f);
    const auto edgeLine = [&] (float y, juce::Colour colour) {
        juce::Path line;
        line.startNewSubPath (lineLeft, y);
        line.lineTo (lineRight, y);
        g.setColour (colour);
        g.strokePath (line, juce::PathStrokeType (inset, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    };
    edgeLine (face.getY() + 0.5f, juce::Colours::white.withAlpha (0.05f));
    edgeLine (face.getBottom() - 0.5f, juce::Colours::black.withAlpha (0.4f));

    // A square right end gets a one-pixel groove at the very edge, spanning only the face's
    // height.
    if (! roundRight)
    {
        g.setColour (palette::groove);
        g.fillRect (juce::Rectangle<float> (bounds.getRight() - 1.0f, face.getY(), 1.0f, face.getHeight()));
    }
    if (! roundLeft)
    {
        g.setColour (juce::Colours::white.withAlpha (0.04f));
        g.fillRect (juce::Rectangle<float> (bounds.getX(), face.getY(), 1.0f, face.getHeight()));
    }
}
} // namespace tolve

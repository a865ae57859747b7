/*
 * Draws the stereo meter in fixed units. A 16.8 x 59 case is centred horizontally on area's centre
 * and starts at its top, and one transform maps it onto area. The case is drawn first, then the
 * two segment columns, the clip light and the dB scale. yForDecibels places both the held-peak
 * markers and the scale's ticks, so they line up. Levels come from the MeterChannel fields as
 * linear amplitudes and are turned into dB only to pick lit segments and marker height.
 */
#include "editor/displays/StereoMeter.h"

#include <cmath>

namespace tolve
{
namespace
{
constexpr int numSegments = 18;
constexpr float segmentHeight = 2.142222f;
constexpr float columnWidth = 5.35f;

// Marker and scale position of a level in dB: 0 dB at the top, -60 dB at the bottom.
float yForDecibels (float db)
{
    // -60 dB maps to 57.2 and 0 dB to 2.8. For -30 dB, q = 0.5 gives 2.8 + 27.2 = 30. Anything
    // above 0 dB stays at the top, and anything below -60 dB at the bottom.
    const auto q = (db + 60.0f) / 60.0f;
    return q < 0.0f ? 57.2f : 2.8f + 54.4f * (1.0f - std::min (q, 1.0f));
}

void fillRounded (juce::Graphics& g, juce::Colour colour, float x, float y, float w, float h, float corner)
{
    g.setColour (colour);
    g.fillRoundedRectangle (x, y, w, h, corner);
}

void drawCase (juce::Graphics& g)
{
    fillRounded (g, juce::Colours::black.withAlpha (0.25f), -8.85f, -0.05f, 18.1f, 60.3f, 1.6f);
    g.setGradientFill (
        juce::ColourGradient (juce::Colour (0xff101212), -8.4f, 0.0f, juce::Colour (0xff464a49), 8.4f, 59.0f, false));
    g.fillRoundedRectangle (-8.4f, 0.0f, 16.8f, 59.0f, 1.3f);
    fillRounded (g, juce::Colour (0xff090c0d), -7.8f, 0.6f, 15.6f, 57.8f, 1.0f);
    fillRounded (g, juce::Colours::black.withAlpha (0.6f), -7.8f, 0.6f, 15.6f, 1.9f, 0.7f);
}

void drawColumn (juce::Graphics& g, const MeterChannel& channel, float cx, juce::Colour accent)
{
    for (int i = 1; i <= numSegments; ++i)
    {
        // Thresholds step by 60 / 18 dB: segment 1 lights at -60 dB and segment 18 at about -3.3
        // dB.
        const auto thresholdDb = -60.0 + (double) (i - 1) * 3.333333;
        // Segment tops step up by about 3.02: segment 1 at about 54.6 and segment 18 at about 3.2.
        // With 2.14-tall segments, that leaves a gap of about 0.88 between them.
        const auto sy = 57.64f - 3.022222f * (float) i;
        // The top segment has its own warm colours, lit or dark, in place of the accent.
        const bool top = i == numSegments;
        const auto lit = top ? juce::Colour (0xffffbd66) : accent;
        const auto dark = top ? juce::Colour (0xff30261b) : juce::Colour (0xff1b2a30);

        fillRounded (g, dark, cx, sy, columnWidth, segmentHeight, 0.2f);
        g.setColour (juce::Colours::white.withAlpha (0.035f));
        g.fillRect (cx, sy, columnWidth, 0.25f);

        // Compared as linear amplitude. The negated test leaves a segment unlit when level is NaN.
        if (! ((double) channel.level >= std::pow (10.0, thresholdDb / 20.0)))
            continue;
        // A halo slightly larger than the segment is drawn behind the lit face.
        fillRounded (g, lit.withAlpha (0.09f), cx - 0.38f, sy - 0.38f, 6.11f, 2.902222f, 0.5f);
        auto face = juce::ColourGradient::vertical (lit.darker (0.19f), sy, lit.brighter (0.13f), sy + segmentHeight);
        face.addColour (0.4, lit.interpolatedWith (juce::Colours::white, 0.35f));
        g.setGradientFill (face);
        g.fillRoundedRectangle (cx, sy, columnWidth, segmentHeight, 0.2f);
        g.setColour (lit.interpolatedWith (juce::Colours::white, 0.65f).withAlpha (0.65f));
        g.fillRect (cx + 0.35f, sy + 0.749778f, 4.65f, 0.27f);
    }

    // No marker below 0.001 (-60 dB), and none for NaN.
    if (! (channel.peak >= 0.001f))
        return;
    const auto peakDb = std::max (20.0f * std::log10 (channel.peak), -60.0f);
    const auto y = yForDecibels (peakDb);
    fillRounded (g, accent.withAlpha (0.15f), cx - 0.4f, y - 0.6f, 6.15f, 1.2f, 0.3f);
    // A peak at or above 0 dB turns the marker red.
    g.setColour (peakDb < 0.0f ? juce::Colour (0xffd9f2ff) : juce::Colour (0xffff7770));
    g.fillRect (cx, y - 0.19f, columnWidth, 0.38f);
}

void drawClipLight (juce::Graphics& g, const std::array<MeterChannel, 2>& channels)
{
    // The dark lens is always drawn. The lit one goes over it when either channel is still holding
    // its clip.
    fillRounded (g, juce::Colour (0xff321c1b), -3.0f, -3.4f, 6.0f, 1.4f, 0.45f);
    if (! (channels[0].clipHold > 0.0f || channels[1].clipHold > 0.0f))
        return;
    fillRounded (g, juce::Colour (0xffff6a5f).withAlpha (0.18f), -3.65f, -4.05f, 7.3f, 2.7f, 0.7f);
    fillRounded (g, juce::Colour (0xffff8b7e), -3.0f, -3.4f, 6.0f, 1.4f, 0.45f);
}

void drawScale (juce::Graphics& g, bool scaleOnRight, const juce::Font& font)
{
    // The ticks and labels mirror each other on the two sides. Labels are justified towards the
    // meter.
    const auto tickX = scaleOnRight ? 10.0f : -12.2f;
    const auto labelX = scaleOnRight ? 13.4f : -30.4f;
    const auto justification = scaleOnRight ? juce::Justification::centredLeft : juce::Justification::centredRight;
    g.setFont (font.withHeight (5.9f));
    for (const int mark : { 0, -6, -12, -24, -36, -48, -60 })
    {
        const auto y = yForDecibels ((float) mark);
        g.setColour (juce::Colours::black.withAlpha (0.65f));
        g.drawLine (tickX, y - 0.15f, tickX + 2.2f, y - 0.15f, 0.5f);
        g.setColour (juce::Colour (0xff535b5d));
        g.drawLine (tickX, y + 0.25f, tickX + 2.2f, y + 0.25f, 0.3f);
        g.setColour (mark == 0 ? juce::Colour (0xffbec5c5) : juce::Colour (0xff8d9698));
        g.drawText (juce::String (mark), juce::Rectangle<float> (labelX, y - 3.6f, 17.0f, 7.2f), justification, true);
    }
    g.setFont (font.withHeight (5.3f));
    g.setColour (juce::Colour (0xff778184));
    g.drawText ("dBFS", juce::Rectangle<float> (scaleOnRight ? 12.5f : -31.5f, -7.2f, 20.0f, 7.0f),
                juce::Justification::centred, true);
}
} // namespace

void drawStereoMeter (juce::Graphics& g, juce::Rectangle<float> area, bool scaleOnRight, juce::Font font,
                      const std::array<MeterChannel, 2>& channels, juce::Colour accent)
{
    if (! area.isFinite() || ! (area.getWidth() > 0.0f) || ! (area.getHeight() > 0.0f))
        return;
    const juce::Graphics::ScopedSaveState saved (g);
    // Scaling comes first and then the translation, so unit x = 0 lands on area's centre and unit
    // y = 0 on its top. The case's -8.4 ... 8.4 fills the width.
    g.addTransform (juce::AffineTransform::scale (area.getWidth() / 16.8f, area.getHeight() / 59.0f)
                        .translated (area.getCentreX(), area.getY()));
    drawCase (g);
    for (int c = 0; c < 2; ++c)
        drawColumn (g, channels[(size_t) c], -5.9f + 6.45f * (float) c, accent);
    drawClipLight (g, channels);
    drawScale (g, scaleOnRight, font);
}
} // namespace tolve

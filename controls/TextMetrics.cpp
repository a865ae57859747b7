/*
 * Lays text out on one line as a glyph arrangement and takes the box around all of its glyphs,
 * whitespace included; the width comes from that same box.
 */
#include "controls/TextMetrics.h"

namespace tolve::text
{
juce::Rectangle<float> bounds (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true);
}

float width (const juce::Font& font, const juce::String& text) { return bounds (font, text).getWidth(); }
} // namespace tolve::text

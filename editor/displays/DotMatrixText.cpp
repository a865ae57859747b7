/*
 * Draws short words in a 5 × 7 dot font. dotMatrixRows gives a character's seven row masks. glyph
 * turns each ASCII code into a path of rounded dots once and keeps it for every later call.
 * dotMatrixWidth measures a word in dot units. drawDotMatrixText places the glyph paths at a
 * chosen pitch, clips them near the area and fills them, with optional glow strokes underneath.
 * Characters without a case of their own use the default rows.
 */
#include "editor/displays/DotMatrixText.h"

#include <array>
#include <cmath>

namespace tolve
{
namespace
{
// Packs seven row masks into one integer, row r in byte r. Within a row, bit 0x10 is the leftmost
// dot and 0x01 the rightmost.
constexpr std::uint64_t rows (std::uint8_t r0, std::uint8_t r1, std::uint8_t r2, std::uint8_t r3, std::uint8_t r4,
                              std::uint8_t r5, std::uint8_t r6)
{
    return (std::uint64_t) r0 | (std::uint64_t) r1 << 8 | (std::uint64_t) r2 << 16 | (std::uint64_t) r3 << 24
           | (std::uint64_t) r4 << 32 | (std::uint64_t) r5 << 40 | (std::uint64_t) r6 << 48;
}

constexpr wchar_t questionMark = 63;

// A glyph is 5 dots plus a 1-dot gap. A space advances only 4.
int advance (juce::juce_wchar c) { return c == ' ' ? 4 : 6; }

// One path per ASCII code, in dot units; built once, shared by every caller.
const juce::Path& glyph (juce::juce_wchar c)
{
    // A function-local static, built on first use. The language guarantees that happens once, even
    // across threads.
    static const std::array<juce::Path, 128> glyphs = [] {
        std::array<juce::Path, 128> paths;
        for (int code = 0; code < 128; ++code)
        {
            const auto masks = dotMatrixRows ((wchar_t) code);
            for (int r = 0; r < 7; ++r)
                for (int k = 0; k < 5; ++k)
                    if (((masks >> (8 * r)) & (0x10u >> k)) != 0)
                        paths[(size_t) code].addRoundedRectangle ((float) k + 0.07f, (float) r + 0.07f, 0.86f, 0.86f,
                                                                  0.12f);
        }
        return paths;
    }();
    // Codes outside 0 to 127 borrow the path stored at questionMark.
    return glyphs[(size_t) (c >= 0 && c < 128 ? c : questionMark)];
}
} // namespace

std::uint64_t dotMatrixRows (wchar_t c)
{
    // clang-format off
    switch (c)
    {
        case ' ': return rows (0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00);
        case '/': return rows (0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10);
        case '0': return rows (0x0e, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0e);
        case '1': return rows (0x04, 0x0c, 0x04, 0x04, 0x04, 0x04, 0x0e);
        case '2': return rows (0x0e, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1f);
        case '3': return rows (0x1e, 0x01, 0x01, 0x0e, 0x01, 0x01, 0x1e);
        case '4': return rows (0x02, 0x06, 0x0a, 0x12, 0x1f, 0x02, 0x02);
        case '5': return rows (0x1f, 0x10, 0x10, 0x1e, 0x01, 0x01, 0x1e);
        case '6': return rows (0x0e, 0x10, 0x10, 0x1e, 0x11, 0x11, 0x0e);
        case '7': return rows (0x1f, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08);
        case '8': return rows (0x0e, 0x11, 0x11, 0x0e, 0x11, 0x11, 0x0e);
        case '9': return rows (0x0e, 0x11, 0x11, 0x0f, 0x01, 0x01, 0x0e);
        case 'C': return rows (0x0e, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0e);
        case 'D': return rows (0x1e, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1e);
        case 'E': return rows (0x1f, 0x10, 0x10, 0x1e, 0x10, 0x10, 0x1f);
        case 'I': return rows (0x0e, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0e);
        case 'K': return rows (0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11);
        case 'L': return rows (0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1f);
        case 'O': return rows (0x0e, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0e);
        case 'T': return rows (0x1f, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04);
        case 'V': return rows (0x11, 0x11, 0x11, 0x11, 0x11, 0x0a, 0x04);
        default:  return rows (0x0e, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04);
    }
    // clang-format on
}

// Adds up the advances and drops the gap after the last glyph: "LOCKED" is 6 × 6 - 1 = 35 units.
// An empty string gives -1.
int dotMatrixWidth (const juce::String& text)
{
    int units = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        units += advance (p.getAndAdvance());
    return units - 1;
}

void drawDotMatrixText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Colour colour,
                        bool glow, bool alignRight, float pitch)
{
    const auto units = dotMatrixWidth (text);
    // Nothing is drawn for empty text, a zero, negative or NaN pitch, or an area that is not
    // finite.
    if (! (pitch > 0.0f) || ! std::isfinite (pitch) || units <= 0 || ! area.isFinite())
        return;

    // Rounded to whole pixels so every word's dots sit on the same pixel grid. Right alignment
    // ends the word at the area's right edge.
    const auto x0 = (float) juce::roundToInt (alignRight ? area.getRight() - (float) units * pitch : area.getX());
    // Seven rows tall, so the top sits 3.5 pitches above the area's centre.
    const auto y0 = (float) juce::roundToInt (area.getCentreY() - 3.5f * pitch);

    juce::Path dots;
    int pen = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // Scaling by pitch turns dot units into pixels, and the pen advances in units.
        dots.addPath (glyph (c), juce::AffineTransform::scale (pitch).translated (x0 + pitch * (float) pen, y0));
        pen += advance (c);
    }

    const juce::Graphics::ScopedSaveState saved (g);
    // The clip is 2 px wider than the area, so glow strokes at the edges are not cut off but still
    // stay near the area.
    const auto grown = area.expanded (2.0f);
    g.reduceClipRegion (juce::roundToInt (grown.getX()), juce::roundToInt (grown.getY()),
                        std::max (0, juce::roundToInt (grown.getWidth())),
                        std::max (0, juce::roundToInt (grown.getHeight())));
    // Two translucent strokes, wide and faint then narrow and brighter, are drawn under the fill
    // to give a soft bloom.
    if (glow)
    {
        g.setColour (colour.withMultipliedAlpha (0.065f));
        g.strokePath (dots, juce::PathStrokeType (1.5f * pitch));
        g.setColour (colour.withMultipliedAlpha (0.12f));
        g.strokePath (dots, juce::PathStrokeType (0.55f * pitch));
    }
    g.setColour (colour);
    g.fillPath (dots);
}
} // namespace tolve

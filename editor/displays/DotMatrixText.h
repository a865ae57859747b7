#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

// Short status words in 5 x 7 dots, like the character displays of hardware.
namespace tolve
{
// The seven rows of a character's dots, row r in byte r (top row first); bit 4 of a row is its
// leftmost dot. Characters without a glyph of their own get the default glyph (a question mark).
std::uint64_t dotMatrixRows (wchar_t c);

// The width of `text` in dot cells: six per character (five dots and a gap), four per space, less
// the trailing gap.
int dotMatrixWidth (const juce::String& text);

// Draws `text` in cells of `pitch` pixels, vertically centred in `area` and flush with its left or
// right edge; `glow` adds a soft halo. Nothing is drawn for empty text or a pitch of 0.
void drawDotMatrixText (juce::Graphics&, const juce::String& text, juce::Rectangle<float> area, juce::Colour colour,
                        bool glow, bool alignRight, float pitch);
} // namespace tolve

#pragma once

#include <juce_graphics/juce_graphics.h>

// Measuring laid-out text. The framework's string-bounds shortcuts are newer than the version we
// build against, so every caller measures through here.
namespace tolve::text
{
// The ink bounds of `text` set on one line in `font`, with the baseline at y = 0 and the first
// glyph's origin at x = 0 (so y is negative above the baseline).
juce::Rectangle<float> bounds (const juce::Font& font, const juce::String& text);

// The width of those bounds; 0 for empty text.
float width (const juce::Font& font, const juce::String& text);
} // namespace tolve::text

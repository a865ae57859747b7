#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tolve
{
// One segment of the preset bar's row of joined segments: a dark well with a raised (or pressed)
// face. roundLeft / roundRight round that end's two corners; a square end is an inner joint and
// gets a groove divider (right) or a faint seam (left).
void drawBarSegment (juce::Graphics&, juce::Rectangle<float> bounds, float cornerRadius, bool roundLeft,
                     bool roundRight, bool pressed);
} // namespace tolve

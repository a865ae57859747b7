#pragma once

#include "editor/displays/MeterChannel.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace tolve
{
// A two-column LED bar meter (left, right) with held-peak markers, a clip light above it and a
// dBFS scale beside it. It is laid out in a 16.8 x 59 box that `area` scales; the scale labels
// reach 22 units out on `scaleOnRight`'s side and the clip light and "dBFS" 7.2 units above.
void drawStereoMeter (juce::Graphics&, juce::Rectangle<float> area, bool scaleOnRight, juce::Font font,
                      const std::array<MeterChannel, 2>& channels, juce::Colour accent);
} // namespace tolve

#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tolve
{
// The small moulded handle that orbits the lock button, drawn in a 112 x 112 space centred at
// (56, 56) on a circle of radius 50. `angle` is in radians, 0 at 12 o'clock, clockwise; the
// centre third of `material` is its surface; `lit` brightens its indicator.
void drawTolveTimeHandle (juce::Graphics&, const juce::Image& material, float angle, bool lit);

// Where the handle's centre lies for an angle, in the same 112 x 112 space.
juce::Point<float> tolveTimeHandleCentre (float angle);
} // namespace tolve

#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tolve
{
// A dark capsule sunk into the panel: the slot of the lever switches and the sliders' tracks. The
// inner shadow falls along the top and left edges, a faint lip catches the light at the bottom.
void drawCharcoalSlot (juce::Graphics&, juce::Rectangle<float> r);
} // namespace tolve

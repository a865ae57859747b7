#pragma once

#include <juce_graphics/juce_graphics.h>

// The recessed glass screen that the displays draw their content into: the recess goes under the
// content, the glass, inner rim and rim edge over it. Each leaves the context's state as it was.
namespace tolve
{
// The dark well with a soft shadow along its top edge.
void drawScreenRecess (juce::Graphics&, juce::Rectangle<float> r, float corner);

// Sheen, glare wedge, scan lines and vignette of the glass.
void drawScreenGlass (juce::Graphics&, juce::Rectangle<float> r, float corner);

// The shadows the bezel casts on the glass: top, left and right. `scale` sizes them; at 0 there
// are none.
void drawScreenInnerRim (juce::Graphics&, juce::Rectangle<float> r, float corner, float scale);

// The bezel's edge: a dark outline fading into `edge` and a faint highlight on the lower lip.
void drawScreenRimEdge (juce::Graphics&, juce::Rectangle<float> r, float corner, juce::Colour edge);
} // namespace tolve

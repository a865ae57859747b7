#pragma once

#include "controls/Palette.h"

#include <juce_graphics/juce_graphics.h>

// The panel's amber light: a glowing dot and a glowing stroke, shared by the time knob, the
// graphite knobs' value arcs and the lock controls.
namespace tolve::amberLed
{
inline const juce::Colour halo = palette::amber; // defined after it wherever this header is seen
inline const juce::Colour innerHalo { 0xffffb44e };
inline const juce::Colour edge { 0xffffc977 };
inline const juce::Colour core { 0xfffff8e9 };

// A lit dot of radius r with its halo; nothing when r <= 0.
void drawDot (juce::Graphics&, juce::Point<float> centre, float radius);

// Strokes the path as a lit line, from a wide faint halo to a thin white core. Intensity (clamped
// to 0..1) scales every alpha; nothing when width or intensity is not positive.
void drawPath (juce::Graphics&, const juce::Path& path, float intensity, float width);
} // namespace tolve::amberLed

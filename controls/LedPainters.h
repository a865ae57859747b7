#pragma once

#include <juce_graphics/juce_graphics.h>

// The panel's lamps: a lamp set into the panel, and the round bezel of a lamp toggle around one.
namespace skin
{
// A lamp of radius r set into the panel at `centre`: socket, bowl and rim always; the glow and the
// lit lens only when `level` (clamped to 0..1) is above 0.001. `strong` is the brighter, wider
// version the time knob uses. Nothing for a radius that is not positive.
void drawEmbeddedLed (juce::Graphics&, juce::Point<float> centre, float radius, float level, bool strong,
                      juce::Colour colour);

// A lamp toggle's bezel: drop shadow, dark rim, shaded face and ring, with a 3.6-radius lamp in it.
void drawFramedLedToggle (juce::Graphics&, juce::Point<float> centre, float level, juce::Colour colour);
} // namespace skin

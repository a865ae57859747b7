#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace tolve::knobGeometry
{
// Where the eleven division lamps sit around the time knob, as fractions of the knob square
// (x to the right, y down), by division index 0..10.
inline constexpr std::array<juce::Point<float>, 11> detents { {
    { 0.166357f, 0.833643f },
    { 0.050186f, 0.645911f },
    { 0.033457f, 0.425651f },
    { 0.118030f, 0.222119f },
    { 0.285316f, 0.078996f },
    { 0.5f, 0.026952f },
    { 0.714684f, 0.078996f },
    { 0.882900f, 0.222119f },
    { 0.966543f, 0.425651f },
    { 0.949814f, 0.645911f },
    { 0.834572f, 0.833643f },
} };
} // namespace tolve::knobGeometry

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tolve
{
// The time knob's body when no painter is installed: the plate artwork around a hole, a soft drop
// shadow, a dark body with a faint rim light, and the moulded face material on top.
void drawTimeTactilePlate (juce::Graphics&, juce::Rectangle<float> square, juce::Drawable& plate,
                           const juce::Image& material);
} // namespace tolve

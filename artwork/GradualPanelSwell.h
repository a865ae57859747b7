#pragma once

#include <juce_graphics/juce_graphics.h>

namespace skin
{
// A soft ring around a round control: light on its upper-left half, shade on its lower-right half.
// The image covers a square of 2 * outer units at 4 pixels per unit and is drawn back at a quarter
// of its pixel size, centred on the control.
struct GradualPanelSwell
{
    static juce::Image make (float inner, float outer);

    // The same picture computed row after row on one thread, for comparison.
    static juce::Image makePlain (float inner, float outer);

    // ceil (8 * outer), kept to 1 .. 4096 (and 1 for a non-finite or negative outer).
    static int sideFor (float outer);
};
} // namespace skin

#pragma once

#include <juce_graphics/juce_graphics.h>

// The moulded charcoal plates behind the switches, the time knob and the trim and lock-time
// controls: small height fields lit by two fixed lights from the upper left.
namespace tolve
{
// Each generator computes its image on the first call and then hands out the same image (the
// pixel data is shared, so callers draw it and never write into it).
juce::Image makeSwitchCharcoalMaterial(); // 606 x 342, horizontal capsule
juce::Image makeVerticalSwitchMaterial(); // 342 x 606, vertical capsule
juce::Image makeTimeTactileMaterial();    // 650 x 650, round with ten scallops

enum class Material
{
    switchCharcoal,
    verticalSwitch,
    timeTactile
};

// A fresh image of the material. `plain` evaluates every formula in full on one thread (the
// reference); otherwise rows are spread over the cores and vanishing terms are skipped, with the
// same pixels.
juce::Image renderMaterial (Material, bool plain = false);
} // namespace tolve

#pragma once

#include <juce_core/juce_core.h>

namespace tolve
{
// Darkens the eleven grey gradient stops of the switch thumb's vector art, so its chrome-like rim
// comes out as low-contrast charcoal. Each stop is replaced at most once.
juce::String softenSwitchReflections (juce::String svgText);
} // namespace tolve

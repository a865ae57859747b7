#pragma once

#include "controls/LedToggle.h"

namespace tolve
{
// Holds the "JITTER" lamp toggle centred in a slot narrower than the toggle's 69-unit grid, so
// the toggle overhangs it on both sides.
class TolveJitterToggle : public juce::Component
{
public:
    TolveJitterToggle();

    LedToggle led { "JITTER" };

    void resized() override;
};
} // namespace tolve

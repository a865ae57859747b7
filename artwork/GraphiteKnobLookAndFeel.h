#pragma once

#include "artwork/KnobFrameBank.h"
#include "controls/TolveLookAndFeel.h"

#include <memory>

namespace skin
{
// Draws a rotary slider as a frame of the ray-traced graphite knob plus a glowing value arc in an
// accent colour (the amber accent glows like the panel's amber lights).
class GraphiteKnobLookAndFeel : public tolve::LookAndFeel
{
public:
    explicit GraphiteKnobLookAndFeel (juce::Colour accent);

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float startAngle,
                           float endAngle, juce::Slider&) override;

    // Side of the square the knob frame is drawn into for a slider box of this size.
    static float frameSideFor (int width, int height);

    juce::Colour accent;
    std::shared_ptr<const vuvazod::knob::FrameBank> bank;
};
} // namespace skin

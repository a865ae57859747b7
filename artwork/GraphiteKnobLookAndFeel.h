#pragma once

#include "artwork/FramePicker.h"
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

    // Frames missing from the bank come from this worker, and the nearest kept frame is drawn
    // meanwhile, instead of rendering while painting. Null (the default) renders inline. The
    // worker must outlive this look-and-feel; set it after any change of `bank`.
    void setFrameWorker (tolve::artwork::FrameWorker*);

    juce::Colour accent;
    std::shared_ptr<const vuvazod::knob::FrameBank> bank;

    // Frames between the one last drawn and the exact one: 0 when exact (always so without a
    // worker), -1 when the bank kept no frame to draw.
    int lastFrameOffset = 0;

private:
    std::unique_ptr<tolve::artwork::FramePicker> picker;
};
} // namespace skin

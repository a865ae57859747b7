#pragma once

#include "artwork/FramePicker.h"
#include "artwork/GraphiteArtwork.h"
#include "controls/DualModeKnob.h"

namespace tolve
{
// The sculpted time-knob body as the panel draws it through the knob's plate painter. A frame
// takes tens of milliseconds to render, so frames come from the owner's background worker and a
// turn never renders on the message thread: until the exact frame is kept the nearest kept one is
// drawn, and the knob is repainted when the exact one arrives.
class TimeKnobFrames
{
public:
    explicit TimeKnobFrames (artwork::FrameWorker&,
                             std::shared_ptr<const skin::graphite::SculptedTimeKnob> = skin::graphite::main());

    // The body for `knob` at the pointer angle, stretched into a square of 2 x 1.29 knob radii
    // centred on the knob square. Returns the frame drawn (index -1 when the bank keeps none yet).
    artwork::FramePicker::Pick drawBody (juce::Graphics&, juce::Rectangle<float> knobSquare, float angle,
                                         DualModeKnob& knob);

    // The frame drawn for that angle: the bank's frame lookup.
    static int frameFor (float angle);

    std::shared_ptr<const skin::graphite::SculptedTimeKnob> bank;
    artwork::FramePicker picker;
};
} // namespace tolve

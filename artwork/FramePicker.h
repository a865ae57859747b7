#pragma once

#include "artwork/FrameWorker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace tolve::artwork
{
// What a knob draws while its frame is being rendered: the exact frame when the bank keeps it,
// else the nearest frame it keeps, so turning a knob never waits for a render on the message
// thread. Every picture is one of the bank's own frames, never a blend. The exact frame is asked
// of the worker, followed by the frames ahead in the direction the knob last moved; once it is
// kept the knob is repainted and shows it.
class FramePicker
{
public:
    FramePicker (FrameWorker&, std::shared_ptr<const FrameCache>);
    // Forgets the pending requests of every knob it served.
    ~FramePicker();

    FramePicker (const FramePicker&) = delete;
    FramePicker& operator= (const FramePicker&) = delete;

    struct Pick
    {
        juce::Image image; // invalid when the bank keeps no frame at all yet
        int index = -1;
        bool exact = false;
    };

    // Message thread only. `wanted` lists frames worth having after the ones ahead (the sync
    // detents, say); they are asked for only when the exact frame is missing.
    Pick pick (juce::Component& knob, int index, const std::vector<int>& wanted = {});

    // What happens on the message thread once a knob's exact frame is kept (and the knob still
    // exists): by default the knob is repainted.
    std::function<void (juce::Component&)> arrived = [] (juce::Component& c) { c.repaint(); };

    // Frames asked for beyond the exact one, in the direction of motion: a drag moves a few frames
    // between paints, and one render takes about as long as a paint interval.
    int ahead = 6;

    const FrameCache& cache() const { return *frames; }

private:
    struct Knob
    {
        int lastIndex = -1;
        int direction = 0;
    };

    FrameWorker& worker;
    std::shared_ptr<const FrameCache> frames;
    std::map<const juce::Component*, Knob> knobs;
};
} // namespace tolve::artwork

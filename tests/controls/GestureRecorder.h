#pragma once

// What a host sees of a control's edits: gesture begins and ends, value changes and undo steps.
// Shared by the gesture tables of every control; tests drive a component with the synthetic mouse
// events of `Pointer`.

#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tolve::testing
{
// Listens to one parameter as a host would.
class GestureRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureRecorder (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    GestureRecorder (DelayProcessor& processor, const juce::String& id)
        : GestureRecorder (*processor.parameters.getParameter (id))
    {
    }
    ~GestureRecorder() override { parameter.removeListener (this); }

    int begins = 0, ends = 0, changes = 0;
    bool nested = false;        // a begin while a gesture was open
    bool unopenedEnd = false;   // an end with no gesture open
    bool changeOutside = false; // a value change with no gesture open
    bool open() const { return depth > 0; }

private:
    void parameterValueChanged (int, float) override
    {
        ++changes;
        if (depth == 0)
            changeOutside = true;
    }

    void parameterGestureChanged (int, bool starting) override
    {
        if (starting)
        {
            ++begins;
            nested = nested || depth > 0;
            ++depth;
        }
        else
        {
            ++ends;
            unopenedEnd = unopenedEnd || depth == 0;
            depth = std::max (0, depth - 1);
        }
    }

    juce::AudioProcessorParameter& parameter;
    int depth = 0;
};

// The undo manager's steps, after the parameter state has written its pending parameter values
// into its tree (it does that on a timer of its own, which tests do not wait for).
inline juce::StringArray undoSteps (DelayProcessor& processor)
{
    processor.parameters.copyState();
    return processor.undoManager.getUndoDescriptions();
}

// A fresh history: everything before this is not counted.
inline void clearUndo (DelayProcessor& processor)
{
    processor.parameters.copyState();
    processor.undoManager.clearUndoHistory();
}

// Synthetic mouse events delivered straight to a component, as the framework would deliver them.
struct Pointer
{
    juce::Component& target;
    juce::ModifierKeys mods {};
    juce::Point<float> downAt {};
    juce::Time downTime = juce::Time::getCurrentTime();
    int clicks = 1;

    juce::MouseEvent event (juce::Point<float> at, bool dragged = false) const
    {
        const auto source = juce::Desktop::getInstance().getMainMouseSource();
        return juce::MouseEvent (source, at, mods, juce::MouseInputSource::defaultPressure,
                                 juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                 juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &target,
                                 &target, juce::Time::getCurrentTime(), downAt, downTime, clicks, dragged);
    }

    // Pressing adds the left button unless the modifiers name another one.
    void down (juce::Point<float> at, juce::ModifierKeys keys = {}, int numberOfClicks = 1)
    {
        mods = keys.isAnyMouseButtonDown() ? keys : keys.withFlags (juce::ModifierKeys::leftButtonModifier);
        downAt = at;
        downTime = juce::Time::getCurrentTime();
        clicks = numberOfClicks;
        target.mouseDown (event (at));
    }
    void drag (juce::Point<float> at) { target.mouseDrag (event (at, true)); }
    void up (juce::Point<float> at, bool dragged = true)
    {
        const auto e = event (at, dragged);
        mods = mods.withoutMouseButtons();
        target.mouseUp (e.withNewPosition (at));
    }
    void doubleClick (juce::Point<float> at) { target.mouseDoubleClick (event (at)); }
    void wheel (juce::Point<float> at, float deltaY, juce::ModifierKeys keys = {})
    {
        juce::MouseWheelDetails w { 0.0f, deltaY, false, false, false };
        mods = keys;
        target.mouseWheelMove (event (at), w);
    }
};
} // namespace tolve::testing

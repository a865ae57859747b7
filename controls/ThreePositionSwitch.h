#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace tolve
{
// A vertical lever with three stops, bound to a choice parameter; each stop names the choice it
// selects. A press and any drag that follows are one gesture; the lever eases to the selected stop
// on a timer that runs only while it moves. Drawn at fixed positions for a 40 x 65 component.
class ThreePositionSwitch : public juce::Component, public juce::Timer
{
public:
    ThreePositionSwitch (juce::RangedAudioParameter&, juce::Font, std::array<juce::String, 3> labels,
                         std::array<int, 3> values, juce::UndoManager*);
    ~ThreePositionSwitch() override;

    juce::Font font;
    std::array<juce::String, 3> labels;
    std::array<int, 3> values;
    juce::Image material;
    int selectedIndex = 0;
    float position = 0.0f; // the animated stop index, 0 (top) to 2 (bottom)
    bool dragging = false;
    juce::ParameterAttachment attachment;

    // The stop whose centre (13.6, 32.0 or 50.4) is nearest to y.
    static int stopAt (float y);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void enablementChanged() override;
    void timerCallback() override;

private:
    void parameterChanged (float value);
    void endDrag();
};
} // namespace tolve

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace tolve
{
// A horizontal lever in a recessed slot with a caption on each side, bound to a bool or a
// two-choice parameter. It acts on a click (not a drag) and on keys; the lever eases to its new
// side over a few frames of a timer that runs only while it moves.
class ToggleSwitch : public juce::Component, public juce::Timer
{
public:
    ToggleSwitch (juce::RangedAudioParameter&, juce::String leftLabel, juce::String rightLabel,
                  std::unique_ptr<juce::Drawable> thumbArt, juce::UndoManager*, bool onWhenTrue = true);

    juce::Font font;
    juce::Colour onColour { 0xffefb15a };
    juce::Colour offColour { 0xff555b60 };
    juce::String leftLabel, rightLabel;
    std::unique_ptr<juce::Drawable> thumbArt;
    juce::Image material;
    bool onWhenTrue = true;
    bool on = false;       // the left side is selected
    float position = 0.0f; // 1 fully left, 0 fully right
    juce::ParameterAttachment attachment;

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void timerCallback() override;

private:
    void parameterChanged (float value);
    void select (bool left);
};
} // namespace tolve

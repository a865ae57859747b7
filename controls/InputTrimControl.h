#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace kestrun
{
// The vertical fader for "inGain" (-24 to +12 dB) in the meter strip. It paints itself in the
// panel's own coordinates, for the place the editor gives it; shift-drag is the fine adjustment.
class InputTrimControl : public juce::Slider
{
public:
    class Appearance : public juce::LookAndFeel_V4
    {
    public:
        juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
    };

    InputTrimControl (juce::AudioProcessorValueTreeState& state, juce::Font font);
    ~InputTrimControl() override;

    Appearance appearance;
    juce::Font font;
    juce::Image material;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

    // The value as the fader shows it: one decimal, signed when above zero.
    static juce::String valueText (float decibels);
    // Where the thumb's index line sits for a value, in panel coordinates.
    static float thumbY (float decibels);
};
} // namespace kestrun

#pragma once

#include "controls/UserSlider.h"

namespace tolve
{
// The small bipolar slider for the filter envelope (-4 to 4 octaves): a thumb on a charcoal track,
// the value above it, and an "ENV" caption that glows amber with the envelope's activity.
class EnvelopeSlider : public UserSlider
{
public:
    // The slider's own look-and-feel; it reads the caption state from the slider it draws.
    class Appearance : public juce::LookAndFeel_V4
    {
    public:
        void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                               float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
        juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
    };

    explicit EnvelopeSlider (const juce::Font& font);
    ~EnvelopeSlider() override;

    Appearance appearance;
    juce::Font font;
    float envelopeLevel = 0.0f; // 0..1, written by the editor
    bool labelBelow = false;    // "ENV" under the track instead of at the row's left end
    juce::Image material;

    // The value as the slider shows it: "0" near zero, else signed with two decimals.
    static juce::String valueText (double value);
};
} // namespace tolve

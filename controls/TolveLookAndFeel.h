#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tolve
{
// The panel's look-and-feel for the stock widgets it still uses. It owns the three embedded Geist
// faces; Geist Mono Regular is the default face, so any font without a typeface of its own drawn
// under this look-and-feel is Geist Mono Regular.
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel();

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool down, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float startAngle,
                           float endAngle, juce::Slider&) override;

    juce::Typeface::Ptr monoRegular;
    juce::Typeface::Ptr monoMedium;
    juce::Typeface::Ptr sansSemiBold;
};
} // namespace tolve

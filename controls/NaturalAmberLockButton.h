#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace skin
{
// The round amber lock button: a dim grey stone when off that cross-fades (45 ms time constant,
// only while shown) to the lit amber photograph, with an engraved caption that glows when lit.
// Drawn in a 112 x 112 design square centred in the bounds; only the stone takes clicks.
class NaturalAmberLockButton : public juce::ToggleButton, private juce::Timer
{
public:
    explicit NaturalAmberLockButton (const juce::String& caption);
    ~NaturalAmberLockButton() override;

    // `face` is the lit stone; the unlit one is a dim, faintly blue grey made from `unlitFace`
    // when it is valid, else from `face`. Settles the light level without a fade.
    void setFaceArtwork (const juce::Image& face, const juce::Image& unlitFace);

    juce::Font font { 7.5f };

    const juce::Image& getLitFace() const noexcept { return faceLit; }
    const juce::Image& getDarkFace() const noexcept { return faceDark; }
    float getLevel() const noexcept { return level; }
    bool isFading() const noexcept { return isTimerRunning(); }

    // The grey the unlit face gives a pixel: keeps its alpha, maps its luminance to 6..111.
    static juce::Colour darkened (juce::Colour);

    bool hitTest (int x, int y) override;

protected:
    // The light as drawn, 0..1; between the two while a fade runs.
    float level = 0.0f;
    double lastMs = 0.0;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    void buttonStateChanged() override;

private:
    void timerCallback() override;
    float target() const noexcept { return getToggleState() ? 1.0f : 0.0f; }

    // The stone at its size in device pixels: both faces shrunk to it (the halvings make a new size
    // cheap) and composed at the current light, so a paint resamples one small image instead of
    // two photographs.
    struct ShownStone
    {
        std::vector<juce::Image> litLevels, darkLevels;
        int size = 0;
        juce::Image lit, dark;
        float composedLevel = -1.0f;
        juce::Image composed;
    };
    const juce::Image& stoneFor (int pixels);

    juce::Image faceLit, faceDark;
    ShownStone shown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NaturalAmberLockButton)
};
} // namespace skin

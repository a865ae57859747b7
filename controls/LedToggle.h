#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tolve
{
// A push toggle with a lamp over its caption, designed on a 69 x 41 grid and drawn scaled by
// width / 69. Only the lamp and the caption line take clicks. The lamp fades with a 30 ms time
// constant while shown and jumps while hidden; its timer runs only during a fade.
class LedToggle : public juce::ToggleButton, private juce::Timer
{
public:
    explicit LedToggle (const juce::String& caption);
    ~LedToggle() override;

    // The toggle body, drawn only without a painter. Settles the lamp (no fade) and takes the
    // caption as tooltip.
    void setArtwork (std::unique_ptr<juce::Drawable> body);

    juce::Font font;
    // Draws the lamp and its frame instead of the body and the built-in lamp: the lamp's centre
    // on the 69 x 41 grid and its level, 0..1.
    std::function<void (juce::Graphics&, juce::Point<float> centre, float level)> ledPainter;

    float getLevel() const noexcept { return level; }
    bool isFading() const noexcept { return isTimerRunning(); }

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

    std::unique_ptr<juce::Drawable> bodyArt;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LedToggle)
};
} // namespace tolve

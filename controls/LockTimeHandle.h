#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace tolve
{
// The handle riding a quarter ring around the lock button's upper-left edge, setting
// "lockTimeOffset" (-25..25 %: 9 o'clock to 12 o'clock, 0 at -45 degrees). It shares the lock
// button's 112 x 112 square and takes clicks only on its ring and only while `locked`, so every
// other click reaches the button beneath. Drag, shift-drag, wheel, keys, Home and double-click.
class TolveLockTimeHandle : public juce::Component, public juce::SettableTooltipClient
{
public:
    TolveLockTimeHandle (juce::RangedAudioParameter& parameter, juce::UndoManager& undoManager);
    ~TolveLockTimeHandle() override;

    // Called with the new value after every change the user makes.
    std::function<void (float)> onUserValueChange;

    // Whether the loop is locked; the owner keeps it in step with "lock" and repaints.
    bool locked = false;

    float getValue() const noexcept { return value; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void change (float newValue);
    void endDrag();

    float value = 0.0f;
    float dragStartValue = 0.0f;
    bool dragging = false;
    juce::ParameterAttachment attachment;
    juce::Image material;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TolveLockTimeHandle)
};
} // namespace tolve

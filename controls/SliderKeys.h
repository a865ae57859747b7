#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tolve
{
// The stock slider's key handling, with each arrow-key step made one gesture. On its own the stock
// slider steps outside any gesture: the host sees a change it was never told about, and the undo
// manager folds the step into whatever transaction came before.
inline bool pressSliderKey (juce::Slider& slider, const juce::KeyPress& key)
{
    const auto arrow = ! key.getModifiers().isAnyModifierKeyDown()
                       && (key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::downKey)
                           || key.isKeyCode (juce::KeyPress::leftKey) || key.isKeyCode (juce::KeyPress::rightKey));
    if (! arrow)
        return slider.juce::Slider::keyPressed (key);

    const juce::Slider::ScopedDragNotification gesture (slider);
    return slider.juce::Slider::keyPressed (key);
}
} // namespace tolve

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tolve
{
// The stock slider with two hooks for the editor: one after a user gesture changed the value, one
// when the user asks to type a value (right-click, ctrl-click or Return).
class UserSlider : public juce::Slider
{
public:
    std::function<void (double)> onUserValueChange;
    std::function<void()> onValueEntryRequest;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    template <typename Handler> void notifyingUserChange (Handler&&);

    // The press went to value entry: the drag, release and double-click that follow it are not
    // the slider's (the stock slider would act on them with the state of an earlier drag).
    bool pressAskedForEntry = false;
};
} // namespace tolve

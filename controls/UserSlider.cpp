/*
 * Wraps each stock mouse, wheel and key handler so that a value change made by the gesture is
 * reported through onUserValueChange. A value-entry click or Return goes to onValueEntryRequest
 * instead. The flag set on each press decides whether the drag, release and double-click that
 * follow it still reach the stock slider.
 */
#include "controls/UserSlider.h"

#include "controls/MouseGestures.h"
#include "controls/SliderKeys.h"

namespace tolve
{
// Reports only when the value differs once the handler has run, so a click that leaves the value
// where it was calls nothing.
template <typename Handler> void UserSlider::notifyingUserChange (Handler&& handle)
{
    const auto before = getValue();
    handle();
    const auto after = getValue();
    if (after != before && onUserValueChange != nullptr)
        onUserValueChange (after);
}

void UserSlider::mouseDown (const juce::MouseEvent& e)
{
    // Set again on every press, so the flag from an earlier value-entry press never outlives the
    // next press.
    pressAskedForEntry = isEnabled() && isValueEntryClick (e) && onValueEntryRequest != nullptr;
    if (pressAskedForEntry)
    {
        onValueEntryRequest();
        return;
    }
    notifyingUserChange ([&] { Slider::mouseDown (e); });
}

void UserSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! pressAskedForEntry)
        notifyingUserChange ([&] { Slider::mouseDrag (e); });
}

void UserSlider::mouseUp (const juce::MouseEvent& e)
{
    if (! pressAskedForEntry)
        notifyingUserChange ([&] { Slider::mouseUp (e); });
}

void UserSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! pressAskedForEntry)
        notifyingUserChange ([&] { Slider::mouseDoubleClick (e); });
}

void UserSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    notifyingUserChange ([&] { Slider::mouseWheelMove (e, wheel); });
}

bool UserSlider::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::returnKey && onValueEntryRequest != nullptr)
    {
        onValueEntryRequest();
        return true;
    }
    bool handled = false;
    notifyingUserChange ([&] { handled = pressSliderKey (*this, key); });
    return handled;
}
} // namespace tolve

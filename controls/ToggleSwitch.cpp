/*
 * Implements the two-sided lever switch. The attachment's callback maps the parameter to `on`
 * through onWhenTrue and starts a 60 Hz timer that eases position toward 1 or 0. Clicks and keys
 * go through select, which sends a complete gesture; `on` itself changes only when the value comes
 * back through the callback.
 */
#include "controls/ToggleSwitch.h"

#include "artwork/ProceduralMaterials.h"
#include "controls/TactileSwitch.h"

namespace tolve
{
ToggleSwitch::ToggleSwitch (juce::RangedAudioParameter& parameter, juce::String left, juce::String right,
                            std::unique_ptr<juce::Drawable> thumb, juce::UndoManager* undoManager, bool leftWhenTrue)
    : leftLabel (std::move (left)), rightLabel (std::move (right)), thumbArt (std::move (thumb)),
      material (makeSwitchCharcoalMaterial()), onWhenTrue (leftWhenTrue),
      attachment (
          parameter, [this] (float v) { parameterChanged (v); }, undoManager)
{
    // The art's body is a shade off the lever's face; match it so the two read as one part.
    if (thumbArt != nullptr)
        thumbArt->replaceColour (juce::Colour (0xff17181b), juce::Colour (0xff171919));

    setWantsKeyboardFocus (true);
    setTitle (leftLabel + " / " + rightLabel);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);

    attachment.sendInitialUpdate();
    // Starting settled: the initial update set `on`, and position is copied from it without
    // easing.
    position = on ? 1.0f : 0.0f;
    stopTimer(); // opens settled, without animating
}

void ToggleSwitch::parameterChanged (float value)
{
    // With onWhenTrue false the mapping flips, so a value of 1 selects the right side. A value
    // that leaves the side unchanged starts no timer.
    const auto nowOn = (value > 0.5f) == onWhenTrue;
    if (nowOn == on)
        return;
    on = nowOn;
    startTimerHz (60);
}

void ToggleSwitch::timerCallback()
{
    const auto target = on ? 1.0f : 0.0f;
    // Each tick closes a quarter of the gap. A full swing falls under 0.002 after 22 ticks, about
    // 0.37 s at 60 Hz.
    position += (target - position) * 0.25f;
    if (std::abs (target - position) < 0.002f)
    {
        position = target;
        stopTimer();
    }
    repaint();
}

// Sends 1 when the chosen side is the one onWhenTrue ties to true, otherwise 0.
void ToggleSwitch::select (bool left) { attachment.setValueAsCompleteGesture (left == onWhenTrue ? 1.0f : 0.0f); }

void ToggleSwitch::mouseUp (const juce::MouseEvent& e)
{
    // A disabled component still gets mouse events; only a click (not a drag) acts.
    if (! isEnabled() || ! e.mouseWasClicked())
        return;
    // The side is picked by which half of the width was clicked. A click on the side already
    // selected sends nothing.
    const auto left = e.position.x < (float) getWidth() * 0.5f;
    if (left != on)
        select (left);
}

bool ToggleSwitch::keyPressed (const juce::KeyPress& key)
{
    // Left or up selects the left side even when it is already selected, re-sending the same
    // value; space and return flip the switch.
    if (key == juce::KeyPress::leftKey || key == juce::KeyPress::upKey)
        select (true);
    else if (key == juce::KeyPress::rightKey || key == juce::KeyPress::downKey)
        select (false);
    else if (key == juce::KeyPress::spaceKey || key == juce::KeyPress::returnKey)
        select (! on);
    else
        return false;
    return true;
}

void ToggleSwitch::paint (juce::Graphics& g)
{
    drawTactileSwitch (g, getLocalBounds(), thumbArt.get(), material, position, on, leftLabel, rightLabel, font,
                       onColour, offColour);
}
} // namespace tolve

/*
 * Implements the vertical three-stop switch. The attachment's callback turns a parameter value
 * into a stop index and starts a 60 Hz timer that eases the drawn position toward it. The mouse
 * sets the value inside a gesture that opens on press and closes on release, on disable or in the
 * destructor, while keys send complete gestures. selectedIndex changes only in that callback, so a
 * press or key shows its result once the attachment reports the value back.
 */
#include "controls/ThreePositionSwitch.h"

#include "artwork/ProceduralMaterials.h"
#include "controls/CharcoalSlot.h"
#include "controls/TactileSwitch.h"

namespace tolve
{
namespace
{
// Stop centres sit at 13.6 + i x 18.4, which gives 13.6, 32.0 and 50.4.
constexpr float firstStop = 13.6f, stopPitch = 18.4f;
}

ThreePositionSwitch::ThreePositionSwitch (juce::RangedAudioParameter& parameter, juce::Font captionFont,
                                          std::array<juce::String, 3> stopLabels, std::array<int, 3> stopValues,
                                          juce::UndoManager* undoManager)
    : font (std::move (captionFont)), labels (std::move (stopLabels)), values (stopValues),
      material (makeVerticalSwitchMaterial()), attachment (
                                                   parameter, [this] (float v) { parameterChanged (v); }, undoManager)
{
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The initial update runs parameterChanged, which sets selectedIndex and starts the timer.
    // Copying the index into position and stopping the timer makes the switch open settled.
    attachment.sendInitialUpdate();
    position = (float) selectedIndex;
    stopTimer();
}

// A gesture left open would keep the host's automation in touch mode.
ThreePositionSwitch::~ThreePositionSwitch() { endDrag(); }

void ThreePositionSwitch::parameterChanged (float value)
{
    // A non-finite value, or one that rounds to no stop's value, leaves the selection unchanged.
    // For example, with values {0, 1, 2}, 1.4 selects stop 1 and 3 is ignored.
    if (! std::isfinite (value))
        return;
    const auto choice = juce::roundToInt (value);
    const auto stop = std::find (values.begin(), values.end(), choice);
    if (stop == values.end())
        return;
    selectedIndex = (int) std::distance (values.begin(), stop);
    startTimerHz (60);
    repaint();
}

void ThreePositionSwitch::timerCallback()
{
    const auto target = (float) selectedIndex;
    // Each tick closes a quarter of the gap. A two-stop move (gap 2) falls under 0.002 after 25
    // ticks, about 0.42 s at 60 Hz.
    position += (target - position) * 0.25f;
    if (std::abs (target - position) < 0.002f)
    {
        position = target;
        stopTimer();
    }
    repaint();
}

int ThreePositionSwitch::stopAt (float y)
{
    if (! std::isfinite (y))
        return 0;
    // An exact half goes to the even neighbour (the default rounding mode).
    const auto nearest = std::nearbyint (juce::jlimit (-1.0f, 3.0f, (y - firstStop) / stopPitch));
    return juce::jlimit (0, 2, (int) nearest);
}

void ThreePositionSwitch::mouseDown (const juce::MouseEvent& e)
{
    // A second press during a drag is ignored, so only one gesture is ever open.
    if (! isEnabled() || dragging)
        return;
    grabKeyboardFocus();
    dragging = true;
    attachment.beginGesture();
    // The value is set at the press itself, so a click without any drag still selects the stop
    // under the pointer.
    attachment.setValueAsPartOfGesture ((float) values[(size_t) stopAt (e.position.y)]);
}

void ThreePositionSwitch::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
        attachment.setValueAsPartOfGesture ((float) values[(size_t) stopAt (e.position.y)]);
}

void ThreePositionSwitch::mouseUp (const juce::MouseEvent&) { endDrag(); }

void ThreePositionSwitch::enablementChanged()
{
    // Disabling the switch mid-drag closes the open gesture at once.
    if (! isEnabled())
        endDrag();
}

void ThreePositionSwitch::endDrag()
{
    if (! dragging)
        return;
    dragging = false;
    attachment.endGesture();
}

bool ThreePositionSwitch::keyPressed (const juce::KeyPress& key)
{
    // Keys step from selectedIndex, the last reported value, not from the animated position. A
    // step past either end is clamped and re-sends that end's value. The key is consumed even when
    // disabled or dragging, though nothing is sent then.
    int index = selectedIndex;
    if (key == juce::KeyPress::upKey || key == juce::KeyPress::leftKey)
        --index;
    else if (key == juce::KeyPress::downKey || key == juce::KeyPress::rightKey)
        ++index;
    else if (key == juce::KeyPress::homeKey)
        index = 0;
    else if (key == juce::KeyPress::endKey)
        index = 2;
    else
        return false;

    if (isEnabled() && ! dragging)
        attachment.setValueAsCompleteGesture ((float) values[(size_t) juce::jlimit (0, 2, index)]);
    return true;
}

void ThreePositionSwitch::paint (juce::Graphics& g)
{
    // All geometry is in fixed component coordinates.
    drawCharcoalSlot (g, { 2.8f, 1.3f, 15.0f, 61.5f });

    const auto p = std::isfinite (position) ? juce::jlimit (0.0f, 2.0f, position) : (float) selectedIndex;
    // The lever's top edge. At stop 0 it is 13.6 - 10.1 = 3.5, so the 20.2-tall face centres on
    // the stop centre.
    const auto ly = p * stopPitch + firstStop - 10.1f;

    {
        juce::Graphics::ScopedSaveState saved (g);
        g.setColour (juce::Colours::black.withAlpha (0.055f));
        // Three shadow layers, each 0.28 smaller on every side, stacked so the shadow darkens
        // toward the lever.
        g.fillRoundedRectangle (3.96f, ly - 0.09f, 13.08f, 21.88f, 5.7f);
        g.fillRoundedRectangle (4.24f, ly + 0.19f, 12.52f, 21.32f, 5.7f);
        g.fillRoundedRectangle (4.52f, ly + 0.47f, 11.96f, 20.76f, 5.7f);

        // A dark base slightly larger than the material, which shows as an edge around the face.
        g.setColour (juce::Colour (0xff171919));
        g.fillRoundedRectangle (4.3f, ly - 0.3f, 12.0f, 20.8f, 6.0f);

        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (material, { 4.6f, ly, 11.4f, 20.2f }, juce::RectanglePlacement::stretchToFit);
    }

    // Each caption box is 10 tall at i x 18.4 + 8.6, so it centres on its stop. The lit caption
    // follows selectedIndex at once, not the easing lever.
    for (int i = 0; i < 3; ++i)
        drawSwitchCaption (g, labels[(size_t) i], { 23.5f, (float) i * stopPitch + 8.6f, 16.0f, 10.0f },
                           juce::Justification::centred, font, i == selectedIndex, juce::Colour (0xffefb15a),
                           juce::Colour (0xff555b60));
}
} // namespace tolve

/*
 * Implements the lock-time handle: a component that writes its parameter through a
 * ParameterAttachment and draws its arc on the lock button's square. Every user edit (drag, wheel,
 * keys, double-click) goes through change. change clamps to ±25 and either joins the open drag
 * gesture or sends a complete gesture, then calls onUserValueChange. Only the attachment callback
 * sets `value`, so paint shows the parameter's own value. The `dragging` flag pairs each
 * beginGesture with one endGesture, through endDrag.
 */
#include "controls/LockTimeHandle.h"

#include "artwork/PanelEngraving.h"
#include "artwork/ProceduralMaterials.h"
#include "artwork/TimeHandleArt.h"
#include "controls/AmberLed.h"

#include <cmath>

namespace tolve
{
namespace
{
constexpr float cx = 56.0f, cy = 56.0f;
constexpr float trackRadius = 45.2f;
constexpr float halfPi = juce::MathConstants<float>::halfPi;

// The handle's angle for a value: -25 % at 9 o'clock, 0 at -45 degrees, +25 % at 12 o'clock.
float angleFor (float percent) { return juce::degreesToRadians (1.8f * percent - 45.0f); }

juce::Path trackArc (float from, float to)
{
    juce::Path arc;
    // Angles are measured clockwise from 12 o'clock, so -halfPi is 9 o'clock.
    arc.addCentredArc (cx, cy, trackRadius, trackRadius, 0.0f, from, to, true);
    return arc;
}

// The minus near the -25 end and the plus near the +25 end, as lines and as shapes cut into the
// panel; built once.
struct Signs
{
    juce::Path minus, plus, minusCut, plusCut;
};

const Signs& signs()
{
    // The signs are built on first use, and a function-local static is initialised once, even
    // across threads.
    static const auto made = [] {
        Signs s;
        s.minus.startNewSubPath (4.0f, 68.0f);
        s.minus.lineTo (8.0f, 68.0f);
        s.plus.startNewSubPath (66.0f, 6.0f);
        s.plus.lineTo (70.0f, 6.0f);
        s.plus.startNewSubPath (68.0f, 4.0f);
        s.plus.lineTo (68.0f, 8.0f);
        // Strokes each sign's lines into 0.95-wide outlines with round caps, to serve as the
        // recessed cuts.
        const juce::PathStrokeType cut (0.95f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        cut.createStrokedPath (s.minusCut, s.minus);
        cut.createStrokedPath (s.plusCut, s.plus);
        return s;
    }();
    return made;
}
} // namespace

TolveLockTimeHandle::TolveLockTimeHandle (juce::RangedAudioParameter& parameter, juce::UndoManager& undoManager)
    : attachment (
        parameter,
        [this] (float v) {
            value = v;
            repaint();
        },
        &undoManager),
      material (makeVerticalSwitchMaterial())
{
    setComponentID ("lockTimeOffset");
    setTitle ("Locked loop time");
    setWantsKeyboardFocus (true);
    setTooltip ("Adjusts locked loop time");
    // Loads the parameter's current value into `value` before the first paint.
    attachment.sendInitialUpdate();
}

// A host must never be left with a gesture open, also when the editor closes mid-drag.
TolveLockTimeHandle::~TolveLockTimeHandle() { endDrag(); }

void TolveLockTimeHandle::change (float newValue)
{
    newValue = juce::jlimit (-25.0f, 25.0f, newValue);
    // A wheel turn or key during a drag joins the drag's gesture instead of nesting one in it.
    if (dragging)
        attachment.setValueAsPartOfGesture (newValue);
    else
        attachment.setValueAsCompleteGesture (newValue);
    if (onUserValueChange)
        onUserValueChange (newValue);
}

void TolveLockTimeHandle::endDrag()
{
    if (! dragging)
        return;
    dragging = false;
    attachment.endGesture();
}

void TolveLockTimeHandle::mouseDown (const juce::MouseEvent& e)
{
    if (! locked || ! e.mods.isLeftButtonDown())
        return;
    // Closes any gesture still open, for example after a lost mouse-up, before opening a new one.
    endDrag();
    grabKeyboardFocus();
    // The drag is measured from the value at the press, so it maps total movement rather than
    // adding up steps.
    dragStartValue = value;
    dragging = true;
    attachment.beginGesture();
}

// Once "Lock" goes off the drag stops writing, but its gesture stays open for the mouse-up.
void TolveLockTimeHandle::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging || ! locked)
        return;
    const auto moved = e.position - e.mouseDownPosition;
    const auto perPixel = e.mods.isShiftDown() ? 0.025f : 0.25f;
    // Right and up both raise the value: 40 px right and 20 px up gives 60 × 0.25 = +15 %, or +1.5
    // % with Shift.
    change (dragStartValue + (moved.x - moved.y) * perPixel);
}

void TolveLockTimeHandle::mouseUp (const juce::MouseEvent&) { endDrag(); }

void TolveLockTimeHandle::mouseDoubleClick (const juce::MouseEvent&)
{
    if (! locked)
        return;
    // Any drag ends first, so the reset goes out as a complete gesture of its own.
    endDrag();
    change (0.0f);
}

void TolveLockTimeHandle::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! locked || wheel.deltaY == 0.0f)
    {
        // Unhandled wheel events go to the base class, which passes them on to the parent.
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }
    const auto step = e.mods.isShiftDown() ? 0.1f : 0.5f;
    // Only the sign of deltaY counts, giving one fixed step per event.
    change (value + (wheel.deltaY > 0.0f ? step : -step));
}

bool TolveLockTimeHandle::keyPressed (const juce::KeyPress& key)
{
    // Returning false while unlocked lets the keys reach other components.
    if (! locked)
        return false;
    const auto step = key.getModifiers().isShiftDown() ? 0.1f : 0.5f;
    if (key.isKeyCode (juce::KeyPress::homeKey))
        change (0.0f);
    else if (key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::rightKey))
        change (value + step);
    else if (key.isKeyCode (juce::KeyPress::downKey) || key.isKeyCode (juce::KeyPress::leftKey))
        change (value - step);
    else
        return false;
    return true;
}

bool TolveLockTimeHandle::hitTest (int x, int y)
{
    if (! locked)
        return false;
    const auto dx = (float) x - cx, dy = (float) y - cy;
    const auto r = std::hypot (dx, dy);
    // atan2 (dx, -dy) measures angles clockwise from 12 o'clock, like the arcs. The band of radius
    // 42..56 around the 45.2 track, from about -98 to +8 degrees, covers the 9-to-12 quarter with
    // some margin.
    const auto a = std::atan2 (dx, -dy);
    return r >= 42.0f && r <= 56.0f && a >= -1.7104226f && a <= 0.13962634f;
}

void TolveLockTimeHandle::paint (juce::Graphics& g)
{
    const auto track = trackArc (-halfPi, 0.0f);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.strokePath (track, juce::PathStrokeType (1.5f));
    g.setColour (juce::Colour (0xffd8aa65).withAlpha (locked ? 0.28f : 0.12f));
    g.strokePath (track, juce::PathStrokeType (0.55f));

    const auto theta = angleFor (value);
    const auto active = locked && std::abs (value) > 0.01f;
    if (active)
        amberLed::drawPath (g, trackArc (std::min (theta, -halfPi / 2.0f), std::max (theta, -halfPi / 2.0f)), 0.7f, 0.8f);

    g.setColour (juce::Colour (0xffa99a81).withAlpha (locked ? 0.7f : 0.3f));
    // The zero tick lies on the -45 degree diagonal, about 46 to 48 units out, just beyond the
    // track.
    g.drawLine (23.190247f, 23.190247f, 21.846745f, 21.846745f, 0.6f);

    const auto& sign = signs();
    drawRecessedPanelCut (g, sign.minusCut);
    drawRecessedPanelCut (g, sign.plusCut);
    // Lights only the sign on the side the value lies.
    if (active)
        amberLed::drawPath (g, value > 0.0f ? sign.plus : sign.minus, 0.68f, 0.72f);

    // The handle is drawn last, over the track and the signs.
    drawTolveTimeHandle (g, material, theta, locked);
}
} // namespace tolve

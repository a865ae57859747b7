/*
 * Implements one knob that edits either the time or the division parameter, chosen by the sync
 * parameter. Three ParameterAttachments feed callbacks that store the latest values in values and
 * syncMode and repaint. Every edit path (drag, wheel, keys, double-click) goes through activeMode,
 * activeParam and activeAttachment. While dragging, the mode captured at mouseDown decides which
 * parameter changes. A drag opens a gesture in mouseDown and closes it in endDrag, called from
 * mouseUp, a new press, a double-click or the destructor. Painting layers the plate, the mode's
 * lamp or arc, the pointer, the value text and a focus ring.
 */
#include "controls/DualModeKnob.h"

#include "artwork/KnobRayTracer.h"
#include "artwork/ProceduralMaterials.h"
#include "controls/AmberLed.h"
#include "controls/KnobGeometry.h"
#include "controls/MouseGestures.h"
#include "controls/TextMetrics.h"
#include "controls/TimeTactilePlate.h"

#include <cmath>

namespace tolve
{
namespace
{
// Shared by pointerAngle and the free-mode arc, so the lit arc always ends at the pointer.
constexpr float startAngle = -2.355499f;
constexpr float sweepAngle = 4.710998f;

// Stands in for a plate drawable that could not be loaded, so painting never dereferences null.
juce::Drawable& noDrawable()
{
    // A function-local static, made on first use and shared by every knob.
    static juce::DrawableComposite empty;
    return empty;
}
} // namespace

// params holds time at index 0 and division at index 1; activeParam, normalised and the value
// callbacks all rely on that order.
DualModeKnob::DualModeKnob (juce::RangedAudioParameter& time, juce::RangedAudioParameter& division,
                            juce::RangedAudioParameter& sync, std::unique_ptr<juce::Drawable> plateToUse,
                            std::unique_ptr<juce::Drawable> dotToUse, juce::UndoManager* undoManager)
    : params { &time, &division }, plate (std::move (plateToUse)), dot (std::move (dotToUse)), timeAttachment (
                                                                                                   time,
                                                                                                   [this] (float v) {
                                                                                                       values[0] = v;
                                                                                                       repaint();
                                                                                                   },
                                                                                                   undoManager),
      divisionAttachment (
          division,
          [this] (float v) {
              values[1] = v;
              repaint();
          },
          undoManager),
      syncAttachment (
          sync,
          [this] (float v) {
              syncMode = v > 0.5f;
              repaint();
          },
          undoManager)
{
    setWantsKeyboardFocus (true);
    // Each callback runs once, so values and syncMode hold the parameters' current state before
    // the first paint.
    timeAttachment.sendInitialUpdate();
    divisionAttachment.sendInitialUpdate();
    syncAttachment.sendInitialUpdate();
}

// A knob destroyed mid-drag (the editor closed) still closes the host's gesture.
DualModeKnob::~DualModeKnob()
{
    // activeMode still returns the mode frozen at the press here, so the gesture closed is the one
    // that was opened.
    if (dragging)
        activeAttachment().endGesture();
}

juce::RangedAudioParameter& DualModeKnob::activeParam() const { return *params[activeMode() ? 1 : 0]; }

juce::ParameterAttachment& DualModeKnob::activeAttachment()
{
    return activeMode() ? divisionAttachment : timeAttachment;
}

// Value and range both of the active mode: while sync flips mid-drag the pointer keeps showing the
// parameter being dragged, not the other one read through the wrong range.
float DualModeKnob::normalised() const
{
    const auto mode = activeMode() ? 1 : 0;
    // values holds the real-range value; the active range converts it, and a non-finite result
    // falls back to 0.
    const auto n = params[(size_t) mode]->convertTo0to1 (values[(size_t) mode]);
    return std::isfinite (n) ? juce::jlimit (0.0f, 1.0f, n) : 0.0f;
}

void DualModeKnob::setNormalised (float n)
{
    auto& parameter = activeParam();
    // Compared afterwards so onValueChange fires only on a real change, not when clamping or
    // rounding left the value where it was.
    const auto before = parameter.getValue();

    auto v = parameter.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, std::isfinite (n) ? n : 0.0f));
    // Division is written as a whole index: with the 0..10 range that paint assumes, normalised
    // 0.47 gives 4.7, written as 5.
    if (activeMode())
        v = std::round (v);

    // During a drag the write joins the gesture opened in mouseDown; otherwise each write is its
    // own undoable gesture.
    if (dragging)
        activeAttachment().setValueAsPartOfGesture (v);
    else
        activeAttachment().setValueAsCompleteGesture (v);

    if (parameter.getValue() != before && onValueChange)
        onValueChange();
}

juce::Rectangle<float> DualModeKnob::plateBounds() const
{
    const auto bounds = getLocalBounds().toFloat();
    // The largest centred square, so the round body keeps its shape in a non-square component.
    const auto side = std::min (bounds.getWidth(), bounds.getHeight());
    return bounds.withSizeKeepingCentre (side, side);
}

float DualModeKnob::pointerAngle (float n) { return startAngle + sweepAngle * n; }

std::array<int, 11> DualModeKnob::detentFrames()
{
    std::array<int, 11> frames {};
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = vuvazod::knob::frameIndexForAngle ((double) pointerAngle ((float) i / 10.0f));
    return frames;
}

void DualModeKnob::mouseDown (const juce::MouseEvent& e)
{
    // A value-entry click opens entry for the parameter shown now and starts no drag.
    if (isValueEntryClick (e) && onValueEntryRequest)
    {
        onValueEntryRequest (activeParam());
        return;
    }

    // A press whose release never came must not leave its gesture open under the new one.
    if (dragging)
        endDrag();

    focusShown = false;
    // Freezes the mode: until endDrag, activeMode ignores syncMode.
    dragMode = syncMode;
    dragging = true;
    dragStartPosition = e.position;
    // The drag is relative: it starts from the current value, not from where the pointer lands.
    dragStartNormalised = normalised();
    dragTarget = dragStartNormalised;
    dragFine = e.mods.isShiftDown();
    // Opened after dragMode is set, so the gesture belongs to the parameter the drag will edit.
    activeAttachment().beginGesture();
    repaint();
}

void DualModeKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    // Pressing or releasing shift mid-drag changes the speed from here on, without a jump.
    if (const auto fine = e.mods.isShiftDown(); fine != dragFine)
    {
        // Re-anchors at the value reached so far and at the current position, so only later
        // movement uses the new speed; clamped because dragTarget can run past either end.
        dragStartNormalised = juce::jlimit (0.0f, 1.0f, dragTarget);
        dragStartPosition = e.position;
        dragFine = fine;
    }

    // Right and up both raise the value: 50 pixels right and 50 up give d = 100, which is 0.5 of
    // the range at normal speed and 0.125 with shift.
    const auto d = (e.position.x - dragStartPosition.x) - (e.position.y - dragStartPosition.y);
    // dragTarget stays unclamped and setNormalised clamps the write, so after overshooting an end
    // the pointer must come back as far before the value moves again.
    dragTarget = dragStartNormalised + d / (dragFine ? 800.0f : 200.0f);
    setNormalised (dragTarget);
}

void DualModeKnob::mouseUp (const juce::MouseEvent&)
{
    if (dragging)
        endDrag();
}

void DualModeKnob::endDrag()
{
    // Must run before dragging is cleared, so activeAttachment still picks the frozen mode.
    activeAttachment().endGesture();
    dragging = false;
    repaint(); // sync may have flipped during the drag
}

void DualModeKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    // mouseDown has already handled a value-entry click, so the double-click does not also reset.
    if (isValueEntryClick (e) && onValueEntryRequest)
        return;

    // The second press has begun a gesture; resetting inside it would nest one gesture in another.
    if (dragging)
        endDrag();

    auto& parameter = activeParam();
    const auto before = parameter.getValue();
    // getDefaultValue is normalised, so it is converted to the real range before the attachment
    // writes it.
    activeAttachment().setValueAsCompleteGesture (parameter.convertFrom0to1 (parameter.getDefaultValue()));
    if (parameter.getValue() != before && onValueChange)
        onValueChange();
}

// One wheel or key step. In free mode a step too small to reach the next legal time (near the
// minimum of the skewed range) moves by one interval instead, so the keys never stick there.
void DualModeKnob::changeBy (float delta)
{
    const auto n = normalised() + delta;
    if (! activeMode())
    {
        auto& parameter = activeParam();
        const auto& range = parameter.getNormalisableRange();
        const auto current = parameter.convertFrom0to1 (normalised());
        // Only for a stepped range: if the move would land on the current value, a full interval
        // is forced instead. With interval 1 at 5, a step that still rounds to 5 writes 6, or 4
        // going down.
        if (range.interval > 0.0f && parameter.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, n)) == current)
        {
            setNormalised (parameter.convertTo0to1 (current + (delta > 0.0f ? range.interval : -range.interval)));
            return;
        }
    }
    setNormalised (n);
}

void DualModeKnob::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Near-zero wheel deltas are ignored rather than stepping the value.
    if (std::abs (wheel.deltaY) < 1.0e-6f)
        return;
    // Sync steps 0.1, one division over a 0..10 range; free mode steps 0.02.
    const auto step = activeMode() ? 0.1f : 0.02f;
    changeBy (wheel.deltaY > 0.0f ? step : -step);
}

bool DualModeKnob::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::returnKey)
    {
        if (! onValueEntryRequest)
            return false;
        onValueEntryRequest (activeParam());
        return true;
    }

    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
    {
        // Keys step a quarter of the wheel step in free mode (0.005 against 0.02) and a whole
        // division in sync mode.
        changeBy (activeMode() ? 0.1f : 0.005f);
        return true;
    }
    if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
    {
        changeBy (activeMode() ? -0.1f : -0.005f);
        return true;
    }
    return false;
}

void DualModeKnob::focusGained (FocusChangeType cause)
{
    // Only keyboard focus is shown: a ring after every click would clutter the panel.
    focusShown = cause == focusChangedByTabKey;
    repaint();
}

void DualModeKnob::focusLost (FocusChangeType)
{
    focusShown = false;
    repaint();
}

void DualModeKnob::paint (juce::Graphics& g)
{
    const auto square = plateBounds();
    const auto s = square.getWidth();
    // Written as a negated comparison so a NaN side also returns.
    if (! (s > 0.0f))
        return;

    const auto centre = square.getCentre();
    const auto n = normalised();
    const auto angle = pointerAngle (n);
    auto& plateArt = plate != nullptr ? *plate : noDrawable();

    // A custom body painter also takes over the pointer: the built-in pointer below is skipped
    // when one is set.
    if (platePainter)
    {
        platePainter (g, square, plateArt, angle);
    }
    else
    {
        // Made when first needed: a panel that paints the body itself never needs it.
        if (! material.isValid())
            material = makeTimeTactileMaterial();
        drawTimeTactilePlate (g, square, plateArt, material);
    }

    if (activeMode())
    {
        // The division is clamped to 0..10 and rounded to pick a detent point, scaled by the side
        // and offset from the square's top-left.
        const auto v = std::isfinite (values[1]) ? juce::jlimit (0.0f, 10.0f, values[1]) : 0.0f;
        const auto detent = knobGeometry::detents[(size_t) std::lround (v)];
        const auto dotCentre = square.getTopLeft() + detent * s;
        const auto radius = 0.054651f * 0.22f * s;
        if (dotPainter)
            dotPainter (g, dotCentre, radius);
        else
            amberLed::drawDot (g, dotCentre, radius);
    }
    else if (n > 0.0f)
    {
        // In free mode an arc is lit from the start angle to the pointer; at zero nothing is lit.
        juce::Path arc;
        const auto r = 0.366699f * s;
        arc.addCentredArc (centre.x, centre.y, r, r, 0.0f, startAngle, angle, true);
        amberLed::drawPath (g, arc, 1.0f, 1.0f);
    }

    if (! platePainter)
    {
        const auto r = 0.354089f * s;
        // The pointer pivots 0.8 pixels above the centre and runs from 77% to 92% of r; sin and
        // -cos turn the clockwise-from-up angle into screen x and y.
        const juce::Point<float> pivot (centre.x, centre.y - 0.8f);
        const auto along = [&] (float distance) {
            return pivot + juce::Point<float> (std::sin (angle), -std::cos (angle)) * distance;
        };
        juce::Path pointer;
        pointer.startNewSubPath (along (r * 0.77f));
        pointer.lineTo (along (r * 0.92f));

        // Drawn widest first: a dark outline, the accent body, then a thin bright core.
        const struct
        {
            juce::Colour colour;
            float width;
        } strokes[] { { juce::Colours::black.withAlpha (0.8f), 1.4f },
                      { accent, 0.9f },
                      { juce::Colour (0xffffdca0), 0.3f } };
        for (const auto& stroke : strokes)
        {
            g.setColour (stroke.colour);
            g.strokePath (pointer, juce::PathStrokeType (stroke.width, juce::PathStrokeType::curved,
                                                         juce::PathStrokeType::rounded));
        }
    }

    if (showsValueText)
    {
        const auto text = valueTextProvider ? valueTextProvider() : activeParam().getCurrentValueAsText();
        const auto box = juce::Rectangle<float> (0.429368f * s, 0.429368f * s).withCentre (centre);
        auto f = font.withHeight (0.079f * s);
        // Text wider than 82% of the box shrinks in proportion: at side 200 the box is about 85.9
        // wide, so a 100-pixel text is scaled by 70.4 / 100.
        const auto width = text::width (f, text);
        if (width > 0.82f * box.getWidth())
            f = f.withHeight (f.getHeight() * 0.82f * box.getWidth() / width);
        g.setColour (textColour);
        g.setFont (f);
        g.drawText (text, box, juce::Justification::centred, false);
    }

    // A neutral ring outside the lamps: amber there would read as a lit lamp or a value.
    if (focusShown)
    {
        // One pixel inside the square's half side, so the 1-pixel ring stays within the component.
        const auto r = 0.5f * s - 1.0f;
        g.setColour (juce::Colours::white.withAlpha (0.3f));
        g.drawEllipse (centre.x - r, centre.y - r, 2.0f * r, 2.0f * r, 1.0f);
    }
}
} // namespace tolve

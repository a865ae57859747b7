/*
 * Tests a knob that edits a delay time in free mode and a division index in sync mode, driven by
 * simulated pointer, wheel and key input. The Knob fixture builds a DelayProcessor and a
 * DualModeKnob on its delayMs, division and sync parameters, sets starting values and clears the
 * undo history. GestureRecorder watches a parameter's begin, end and change notifications, and
 * Pointer feeds mouse events to the knob. The table test checks each gesture's resulting value,
 * gesture pairing and undo count; later tests cover edge cases, frame angles and painted pixels.
 */
#include "GestureRecorder.h"

#include "artwork/KnobRayTracer.h"
#include "controls/DualModeKnob.h"
#include "controls/KnobGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using tolve::testing::GestureRecorder;
using tolve::testing::Pointer;

// Members are built in declaration order, so the GUI initialiser exists before the processor, and
// the three parameter references are bound before the knob that takes them.
struct Knob
{
    juce::ScopedJuceInitialiser_GUI init;
    DelayProcessor processor;
    // The parameter IDs must exist in the processor's state, since each lookup is dereferenced
    // straight away.
    juce::RangedAudioParameter& time = *processor.parameters.getParameter ("delayMs");
    juce::RangedAudioParameter& division = *processor.parameters.getParameter ("division");
    juce::RangedAudioParameter& sync = *processor.parameters.getParameter ("sync");
    // Passing the processor's undo manager lets the tests count the undo steps the knob's changes
    // leave.
    tolve::DualModeKnob knob { time, division, sync, nullptr, nullptr, &processor.undoManager };

    // The 124-pixel square bounds put the knob's middle at centre. Each value is converted to its
    // normalised form before being written. Clearing the undo history afterwards keeps these setup
    // writes out of the counts the tests check.
    explicit Knob (bool syncOn, float timeMs = 375.0f, int divisionIndex = 5)
    {
        knob.setBounds (0, 0, 124, 124);
        sync.setValueNotifyingHost (syncOn ? 1.0f : 0.0f);
        time.setValueNotifyingHost (time.convertTo0to1 (timeMs));
        division.setValueNotifyingHost (division.convertTo0to1 ((float) divisionIndex));
        tolve::testing::clearUndo (processor);
    }

    // Reads back in real units (milliseconds or division index) by passing the stored normalised
    // value through the parameter's range.
    float timeMs() const { return time.convertFrom0to1 (time.getValue()); }
    float divisionIndex() const { return division.convertFrom0to1 (division.getValue()); }
};

const juce::Point<float> centre { 62.0f, 62.0f };
const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);

struct GestureRow
{
    const char* gesture;
    bool sync;
    float startMs;
    int startDivision;
    std::function<void (Knob&, Pointer&)> act;
    bool changesDivision; // else the time
    float expected;       // the changed parameter's value afterwards
    int gestures;         // begin/end pairs on it (the presses of a double-click each open one)
    // Number of entries expected in the undo history after the gesture.
    int undoSteps;
};

// What a host sees of each gesture: one begin/end pair per press or step on the parameter shown,
// never nested, nothing on the other parameter, and one undo step for each change.
TEST (DualModeKnob, GestureTable)
{
    // Expected free-mode times go through a range of 1 to 4000 ms with a 0.1 ms interval and skew
    // 0.4. Snapping to a legal value makes them match what the parameter stores.
    const auto freeAt = [] (float n) {
        juce::NormalisableRange<float> r (1.0f, 4000.0f, 0.1f, 0.4f);
        return r.snapToLegalValue (r.convertFrom0to1 (n));
    };
    // Normalised position of 375 ms, so relative moves can be written in normalised units. For
    // example, a 0.2 wheel step is expected at n375 + 0.02.
    const auto n375 = juce::NormalisableRange<float> (1.0f, 4000.0f, 0.1f, 0.4f).convertTo0to1 (375.0f);

    const GestureRow rows[] {
        { "drag up 200 px from the minimum", false, 1.0f, 5,
          [] (Knob&, Pointer& p) {
              // From the minimum, 200 px upward reaches 4000 ms, so the whole range spans 200 px.
              // The ten partial moves must all fall inside one gesture.
              p.down (centre);
              for (int y = 1; y <= 10; ++y)
                  p.drag (centre.translated (0.0f, -20.0f * (float) y));
              p.up (centre.translated (0.0f, -200.0f));
          },
          false, 4000.0f, 1, 1 },
        { "shift-drag up 400 px from the minimum", false, 1.0f, 5,
          [] (Knob&, Pointer& p) {
              // Shift gives a quarter of the speed, so 400 px is 400 / 200 * 0.25 = 0.5 of the
              // normalised range.
              p.down (centre, shift);
              p.drag (centre.translated (0.0f, -400.0f));
              p.up (centre.translated (0.0f, -400.0f));
          },
          false, freeAt (0.5f), 1, 1 },
        { "drag right 50 px and up 50 px", false, 375.0f, 5,
          [] (Knob&, Pointer& p) {
              // Horizontal and vertical motion add up here: 50 px right plus 50 px up counts as
              // 100 px, which is half the range beyond 375 ms's position.
              p.down (centre);
              p.drag (centre.translated (50.0f, -50.0f));
              p.up (centre.translated (50.0f, -50.0f));
          },
          false, freeAt (n375 + 0.5f), 1, 1 },
        { "drag down past the minimum", false, 375.0f, 5,
          [] (Knob&, Pointer& p) {
              // A 500 px downward drag is clamped at 1 ms instead of going below the range.
              p.down (centre);
              p.drag (centre.translated (0.0f, 500.0f));
              p.up (centre.translated (0.0f, 500.0f));
          },
          false, 1.0f, 1, 1 },
        { "sync drag of 37 px lands on a whole division", true, 375.0f, 0,
          [] (Knob&, Pointer& p) {
              // The eleven divisions 0 to 10 share the same 200 px travel, so 37 px is 1.85 steps.
              // That lands on whole division 2.
              p.down (centre);
              p.drag (centre.translated (0.0f, -37.0f));
              p.up (centre.translated (0.0f, -37.0f));
          },
          true, 2.0f, 1, 1 },
        { "click without moving", false, 375.0f, 5,
          [] (Knob&, Pointer& p) {
              // A press with no movement still opens and closes one gesture, but it leaves no undo
              // step because the value is unchanged.
              p.down (centre);
              p.up (centre, false);
          },
          false, 375.0f, 1, 0 },
        { "wheel up, free", false, 375.0f, 5, [] (Knob&, Pointer& p) { p.wheel (centre, 0.2f); }, false,
          freeAt (n375 + 0.02f), 1, 1 },
        { "wheel down, sync", true, 375.0f, 5, [] (Knob&, Pointer& p) { p.wheel (centre, -0.2f); }, true, 4.0f, 1, 1 },
        { "wheel without vertical motion", true, 375.0f, 5, [] (Knob&, Pointer& p) { p.wheel (centre, 0.0f); }, true,
          5.0f, 0, 0 },
        { "key up, free", false, 375.0f, 5,
          [] (Knob& k, Pointer&) { k.knob.keyPressed (juce::KeyPress (juce::KeyPress::upKey)); }, false,
          freeAt (n375 + 0.005f), 1, 1 },
        { "key left, sync", true, 375.0f, 5,
          [] (Knob& k, Pointer&) { k.knob.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)); }, true, 4.0f, 1, 1 },
        { "key up at the maximum changes nothing", false, 4000.0f, 5,
          [] (Knob& k, Pointer&) { k.knob.keyPressed (juce::KeyPress (juce::KeyPress::upKey)); }, false, 4000.0f, 0, 0 },
        { "double-click, free: release before the double-click", false, 900.0f, 5,
          [] (Knob&, Pointer& p) {
              // Each press opens a gesture and the double-click adds a third that sets 900 ms to
              // 375 ms. That is the only change, so there is one undo step.
              p.down (centre);
              p.up (centre, false);
              p.down (centre, {}, 2);
              p.up (centre, false);
              p.doubleClick (centre);
          },
          false, 375.0f, 3, 1 },
        { "double-click, sync: arriving inside the second press", true, 375.0f, 9,
          [] (Knob&, Pointer& p) {
              // The double-click arrives while the second press is still down and sets division 9
              // to 5. The count stays three, and the gestures must not nest.
              p.down (centre);
              p.up (centre, false);
              p.down (centre, {}, 2);
              p.doubleClick (centre);
              p.up (centre, false);
          },
          true, 5.0f, 3, 1 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.gesture);
        Knob k (row.sync, row.startMs, row.startDivision);
        // Both parameters are recorded so the row can also check that the parameter it does not
        // change sees nothing.
        GestureRecorder timeGestures (k.time), divisionGestures (k.division);
        auto& changed = row.changesDivision ? divisionGestures : timeGestures;
        auto& other = row.changesDivision ? timeGestures : divisionGestures;
        Pointer pointer { k.knob };

        row.act (k, pointer);

        EXPECT_NEAR (row.changesDivision ? k.divisionIndex() : k.timeMs(), row.expected, 1.0e-3f);
        EXPECT_EQ (changed.begins, row.gestures);
        EXPECT_EQ (changed.ends, row.gestures);
        EXPECT_FALSE (changed.nested);
        EXPECT_FALSE (changed.unopenedEnd);
        EXPECT_FALSE (changed.changeOutside);
        EXPECT_FALSE (changed.open());
        // The other parameter must receive neither a begin nor a change notification.
        EXPECT_EQ (other.begins + other.changes, 0);
        EXPECT_EQ (tolve::testing::undoSteps (k.processor).size(), row.undoSteps);
        // The dragging flag must be clear after every row, including the key and wheel rows that
        // never press.
        EXPECT_FALSE (k.knob.dragging);
    }
}

// Near the minimum of the skewed time range a key step is smaller than the parameter's 0.1 ms
// interval; the keys must still move the time, one interval at a time, there and back.
TEST (DualModeKnob, KeysNeverStickAtTheMinimumTime)
{
    // Starting at 1 ms, the bottom of the skewed range, where one key step is below the 0.1 ms
    // interval.
    Knob k (false, 1.0f);
    const struct
    {
        int key;
        float expected;
    } presses[] { { juce::KeyPress::upKey, 1.1f },
                  { juce::KeyPress::rightKey, 1.2f },
                  { juce::KeyPress::downKey, 1.1f },
                  { juce::KeyPress::leftKey, 1.0f },
                  { juce::KeyPress::leftKey, 1.0f } };
    int steps = 0;
    for (const auto& press : presses)
    {
        k.knob.keyPressed (juce::KeyPress (press.key));
        EXPECT_NEAR (k.timeMs(), press.expected, 1.0e-4f);
        // The parameter state records changes on its timer, that is between key presses.
        steps = tolve::testing::undoSteps (k.processor).size();
    }
    // Four presses change the time. The last left press, at 1.0 ms, is at the minimum and adds no
    // step.
    EXPECT_EQ (steps, 4);
}

TEST (DualModeKnob, SyncStepsWalkEveryDivisionAndStopAtTheEnds)
{
    Knob k (true, 375.0f, 0);
    for (int expected = 1; expected <= 10; ++expected)
    {
        k.knob.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
        EXPECT_EQ (k.divisionIndex(), (float) expected);
    }
    // An eleventh up press at division 10 leaves it there.
    k.knob.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_EQ (k.divisionIndex(), 10.0f);

    Pointer pointer { k.knob };
    for (int expected = 9; expected >= 0; --expected)
    {
        // Each -0.5 wheel notch moves exactly one division, from 10 down to 0.
        pointer.wheel (centre, -0.5f);
        EXPECT_EQ (k.divisionIndex(), (float) expected);
    }
}

TEST (DualModeKnob, ReturnAndRightClickAskForValueEntryOfTheShownParameter)
{
    Knob k (true);
    juce::RangedAudioParameter* asked = nullptr;
    // Without an onValueEntryRequest callback, Return is not consumed and keyPressed returns
    // false.
    EXPECT_FALSE (k.knob.keyPressed (juce::KeyPress (juce::KeyPress::returnKey))); // nobody to ask

    k.knob.onValueEntryRequest = [&] (juce::RangedAudioParameter& p) { asked = &p; };
    EXPECT_TRUE (k.knob.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // With sync on, value entry is offered for the division.
    EXPECT_EQ (asked, &k.division);

    k.sync.setValueNotifyingHost (0.0f);
    GestureRecorder timeGestures (k.time);
    Pointer pointer { k.knob };
    // A right click and a ctrl-left click both ask for the time's value entry. The drag that
    // follows writes nothing, as checked after the loop.
    for (const auto mods :
         { juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
           juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier) })
    {
        asked = nullptr;
        pointer.down (centre, mods);
        pointer.drag (centre.translated (0.0f, -50.0f));
        pointer.up (centre.translated (0.0f, -50.0f));
        EXPECT_EQ (asked, &k.time);
    }
    EXPECT_EQ (timeGestures.begins + timeGestures.changes, 0);
}

// Sync flips from elsewhere while the time is being dragged: the drag keeps writing the time, the
// knob keeps showing the time (pointer and arc, not the division read through the time's range),
// and only after the release does it show the division.
TEST (DualModeKnob, SyncFlippingMidDragKeepsTheDraggedModeOnScreen)
{
    // The time starts at the minimum and the division at 10, so the two parameters' normalised
    // positions (0.5 after the drag vs 1.0) can be told apart.
    Knob k (false, 1.0f, 10);
    Pointer pointer { k.knob };
    GestureRecorder timeGestures (k.time), divisionGestures (k.division);

    pointer.down (centre);
    pointer.drag (centre.translated (0.0f, -50.0f));
    // Sync is turned on from outside the knob, in the middle of the drag.
    k.sync.setValueNotifyingHost (1.0f);
    EXPECT_TRUE (k.knob.syncMode);
    pointer.drag (centre.translated (0.0f, -100.0f));

    EXPECT_TRUE (k.knob.dragging);
    // activeMode() false means the knob still shows the free time while the drag lasts.
    EXPECT_FALSE (k.knob.activeMode());
    EXPECT_NEAR (k.knob.normalised(), 0.5f, 1.0e-3f); // the time's position, not division 10 (1.0)
    EXPECT_NEAR (k.time.getValue(), 0.5f, 1.0e-3f);
    EXPECT_EQ (k.divisionIndex(), 10.0f);

    pointer.up (centre.translated (0.0f, -100.0f));
    EXPECT_EQ (timeGestures.begins, 1);
    EXPECT_EQ (timeGestures.ends, 1);
    EXPECT_EQ (divisionGestures.begins + divisionGestures.changes, 0);
    EXPECT_TRUE (k.knob.activeMode());
    // Only after the release does the display switch to division 10, which is normalised 1.0.
    EXPECT_FLOAT_EQ (k.knob.normalised(), 1.0f);
}

TEST (DualModeKnob, ShiftPressedMidDragSlowsDownWithoutAJump)
{
    Knob k (false, 1.0f);
    Pointer pointer { k.knob };
    pointer.down (centre);
    // 100 px from the minimum gives normalised 0.5.
    pointer.drag (centre.translated (0.0f, -100.0f)); // half the range
    const auto before = k.time.getValue();
    pointer.mods = pointer.mods.withFlags (juce::ModifierKeys::shiftModifier);
    // Pressing shift without moving must not change the value.
    pointer.drag (centre.translated (0.0f, -100.0f));
    EXPECT_NEAR (k.time.getValue(), before, 1.0e-4f);
    pointer.drag (centre.translated (0.0f, -180.0f)); // 80 px at a quarter of the speed
    // The extra 80 px at a quarter speed adds 80 / 200 * 0.25 = 0.1, so the value is 0.5 + 0.1 =
    // 0.6.
    EXPECT_NEAR (k.time.getValue(), 0.6f, 1.0e-3f);
    pointer.up (centre.translated (0.0f, -180.0f));
}

TEST (DualModeKnob, DestroyedMidDragClosesTheGesture)
{
    juce::ScopedJuceInitialiser_GUI init;
    DelayProcessor processor;
    auto& state = processor.parameters;
    // The recorder is created before the knob and outlives it, so it can see the end sent while
    // the knob is destroyed.
    GestureRecorder gestures (*state.getParameter ("division"));
    {
        tolve::DualModeKnob knob (*state.getParameter ("delayMs"), *state.getParameter ("division"),
                                  *state.getParameter ("sync"), nullptr, nullptr, &processor.undoManager);
        knob.setBounds (0, 0, 124, 124);
        Pointer pointer { knob };
        pointer.down (centre);
        // The knob goes out of scope here with the drag still open. One begin and one end on the
        // division show that destruction closed the gesture.
        pointer.drag (centre.translated (0.0f, -30.0f));
    }
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
}

// The frames the sculpted bank shows: the pointer's sweep of about +-135 degrees covers frames 30
// to 210, and the eleven detents are 18 frames apart with the middle one straight up.
TEST (DualModeKnob, FrameAngles)
{
    // Normalised 0, 0.5 and 1 map to frames 30, 120 and 210.
    EXPECT_EQ (vuvazod::knob::frameIndexForAngle (tolve::DualModeKnob::pointerAngle (0.0f)), 30);
    EXPECT_EQ (vuvazod::knob::frameIndexForAngle (tolve::DualModeKnob::pointerAngle (0.5f)), 120);
    EXPECT_EQ (vuvazod::knob::frameIndexForAngle (tolve::DualModeKnob::pointerAngle (1.0f)), 210);
    const auto detents = tolve::DualModeKnob::detentFrames();
    for (size_t i = 0; i < detents.size(); ++i)
        EXPECT_EQ (detents[i], 30 + 18 * (int) i);
}

// Painting: what a user sees of the lamps, the arc and the layout.
juce::Image paintKnob (tolve::DualModeKnob& knob)
{
    juce::Image image (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    knob.paintEntireComponent (g, false);
    return image;
}

// Rough amber test: strong red, moderate green and nearly opaque.
bool litAmber (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 120 && c.getAlpha() > 200; }

TEST (DualModeKnob, SyncLampLightsTheNearestDetentWithinRange)
{
    Knob k (true);
    k.knob.showsValueText = false;
    const auto lampAt = [&] (size_t i) {
        const auto p = tolve::knobGeometry::detents[i] * 124.0f;
        return paintKnob (k.knob).getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y));
    };

    const struct
    {
        float value;
        size_t lit;
    } cases[] { { 0.0f, 0 }, { 3.4f, 3 }, { 3.6f, 4 }, { 12.7f, 10 }, { -3.0f, 0 }, { NAN, 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        // Writing the displayed division directly tests the lamp choice on its own. 3.4 rounds to
        // 3 and 3.6 to 4; 12.7 is clamped to 10; -3 and NaN fall back to lamp 0.
        k.knob.values[1] = c.value;
        EXPECT_TRUE (litAmber (lampAt (c.lit)));
        // A second lamp must stay dark. Lamp 6 stands in when the lit lamp is 5.
        EXPECT_FALSE (litAmber (lampAt (c.lit == 5 ? 6 : 5)));
    }
}

TEST (DualModeKnob, ArcGrowsWithTheTimeAndIsAbsentAtTheMinimum)
{
    Knob k (false, 1.0f);
    k.knob.showsValueText = false;
    // A point on the arc's circle at -90 degrees (9 o'clock), lit once the value passes a quarter.
    const auto arcPoint = [&] {
        // The arc's radius as a fraction of the knob's 124-pixel size, sampled at the left edge of
        // its circle on the centre row.
        const auto r = 0.366699f * 124.0f;
        return paintKnob (k.knob).getPixelAt ((int) (62.0f - r), 62);
    };
    // At 1 ms no arc is drawn, so the point stays unlit until the time is raised to 0.6.
    EXPECT_FALSE (litAmber (arcPoint()));
    k.time.setValueNotifyingHost (0.6f);
    EXPECT_TRUE (litAmber (arcPoint()));
}

TEST (DualModeKnob, WiderThanTallDrawsInTheCentredSquare)
{
    Knob k (false, 4000.0f);
    k.knob.setBounds (0, 0, 200, 100);
    // The plate is the largest centred square: side min(200, 100) = 100, at x = (200 - 100) / 2 =
    // 50.
    EXPECT_EQ (k.knob.plateBounds(), juce::Rectangle<float> (50.0f, 0.0f, 100.0f, 100.0f));
    const auto image = paintKnob (k.knob);
    // Points outside the centred square must be fully transparent.
    for (const auto x : { 0, 20, 45, 155, 199 })
        for (const auto y : { 0, 50, 99 })
            EXPECT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
    EXPECT_GT (image.getPixelAt (100, 50).getAlpha(), 200);
    // The full arc ends at about +135 degrees on the right half, mirrored from its start.
    const auto r = 0.366699f * 100.0f;
    EXPECT_TRUE (litAmber (image.getPixelAt ((int) (100.0f + r), 50)));
    EXPECT_TRUE (litAmber (image.getPixelAt ((int) (100.0f - r), 50)));
}
} // namespace

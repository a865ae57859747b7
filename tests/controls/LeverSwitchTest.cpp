// The lever switches: what a host records for each gesture, the eased movement and its timer, the
// stops of the three-position switch, and what the slot, lever and captions look like.
#include "GestureRecorder.h"

#include "BinaryData.h"
#include "artwork/SwitchReflections.h"
#include "controls/CharcoalSlot.h"
#include "controls/TactileSwitch.h"
#include "controls/ThreePositionSwitch.h"
#include "controls/ToggleSwitch.h"
#include "controls/TolveLookAndFeel.h"

#include <gtest/gtest.h>

using tolve::testing::GestureRecorder;
using tolve::testing::Pointer;

namespace
{
struct LeverSwitchTest : ::testing::Test
{
    // The GUI initialiser is declared first, so it is constructed before the processor and its
    // controls.
    juce::ScopedJuceInitialiser_GUI init;
    DelayProcessor processor;

    // The parameter helpers work in plain values. `value` converts the host's 0-to-1 value back to
    // a plain value, such as a choice index, and `set` converts the other way before notifying the
    // host, so controls listening to the parameter see the change.
    juce::RangedAudioParameter& parameter (const char* id) { return *processor.parameters.getParameter (id); }
    float value (const char* id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }
    void set (const char* id, float v) { parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (v)); }
};

// One gesture on a fresh history: the parameter's value after it, what the host saw, undo steps.
struct Outcome
{
    // `value` is the plain value after the gesture. `begins` and `ends` are the gesture calls the
    // host saw, and `undoSteps` is the history length.
    float value;
    int begins, ends;
    int undoSteps;
};

// Clears the history before creating the recorder, so only this gesture is counted. It also checks
// that the gesture left nothing open, nested, unmatched or changed outside a begin/end pair before
// it reads back the outcome.
template <typename Gesture> Outcome record (LeverSwitchTest& t, const char* id, Gesture&& gesture)
{
    tolve::testing::clearUndo (t.processor);
    GestureRecorder recorder (t.processor, id);
    gesture();
    EXPECT_FALSE (recorder.nested || recorder.unopenedEnd || recorder.changeOutside || recorder.open());
    return { t.value (id), recorder.begins, recorder.ends, tolve::testing::undoSteps (t.processor).size() };
}

void expectOutcome (const Outcome& got, const Outcome& want, const juce::String& row)
{
    EXPECT_FLOAT_EQ (got.value, want.value) << row;
    EXPECT_EQ (got.begins, want.begins) << row;
    EXPECT_EQ (got.ends, want.ends) << row;
    EXPECT_EQ (got.undoSteps, want.undoSteps) << row;
}

// Calls timerCallback directly instead of running the message loop, so the easing advances one
// exact step per call. The cap of 1000 stops a timer that never ends from hanging the test. The
// return value is the number of ticks the lever needed.
template <typename Lever> int ticksToSettle (Lever& lever)
{
    int ticks = 0;
    while (lever.isTimerRunning() && ticks < 1000)
    {
        lever.timerCallback();
        ++ticks;
    }
    return ticks;
}

// A press and release at the same point, with no movement between them.
void click (Pointer& pointer, juce::Point<float> at)
{
    pointer.down (at);
    pointer.up (at, false);
}
} // namespace

TEST_F (LeverSwitchTest, ToggleSwitchGestures)
{
    // "sync" starts on, so "SYNC" (left) is lit; "scSource" starts at "Input", so "INT" (left) is lit.
    tolve::ToggleSwitch sync (parameter ("sync"), "SYNC", "MS", nullptr, &processor.undoManager);
    sync.setSize (117, 22);
    tolve::ToggleSwitch source (parameter ("scSource"), "INT", "EXT", nullptr, &processor.undoManager, false);
    source.setSize (88, 22);

    // Left and right fall on either half of the 117-wide SYNC switch. `sourceRight` falls on the
    // right half of the 88-wide INT/EXT switch.
    const juce::Point<float> left (20.0f, 11.0f), right (100.0f, 11.0f), sourceRight (80.0f, 11.0f);
    const struct Row
    {
        const char* name;
        tolve::ToggleSwitch& lever;
        const char* id;
        float start;
        std::function<void (Pointer&, tolve::ToggleSwitch&)> gesture;
        // `want` is {value, begins, ends, undo steps}. A click on the already lit side, a drag,
        // the mouse wheel and a disabled switch must leave no gesture at all, not even an empty
        // begin/end pair.
        Outcome want;
    } rows[] {
        { "click on the unlit side", sync, "sync", 1.0f, [&] (Pointer& p, auto&) { click (p, right); }, { 0, 1, 1, 1 } },
        { "click on the lit side", sync, "sync", 1.0f, [&] (Pointer& p, auto&) { click (p, left); }, { 1, 0, 0, 0 } },
        { "drag across",
          sync,
          "sync",
          1.0f,
          [&] (Pointer& p, auto&) {
              p.down (left);
              p.drag (right);
              p.up (right, true);
          },
          { 1, 0, 0, 0 } },
        { "right arrow",
          sync,
          "sync",
          1.0f,
          [] (Pointer&, auto& s) { s.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)); },
          { 0, 1, 1, 1 } },
        { "up arrow, already left",
          sync,
          "sync",
          1.0f,
          [] (Pointer&, auto& s) { s.keyPressed (juce::KeyPress (juce::KeyPress::upKey)); },
          { 1, 0, 0, 0 } },
        { "space flips",
          sync,
          "sync",
          0.0f,
          [] (Pointer&, auto& s) { s.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)); },
          { 1, 1, 1, 1 } },
        { "return flips",
          sync,
          "sync",
          1.0f,
          [] (Pointer&, auto& s) { s.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); },
          { 0, 1, 1, 1 } },
        { "click while disabled",
          sync,
          "sync",
          1.0f,
          [&] (Pointer& p, auto& s) {
              s.setEnabled (false);
              click (p, right);
              s.setEnabled (true);
          },
          { 1, 0, 0, 0 } },
        { "wheel", sync, "sync", 1.0f, [&] (Pointer& p, auto&) { p.wheel (right, 1.0f); }, { 1, 0, 0, 0 } },
        { "left arrow selects Input",
          source,
          "scSource",
          1.0f,
          [] (Pointer&, auto& s) { s.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)); },
          { 0, 1, 1, 1 } },
        { "left arrow, already Input",
          source,
          "scSource",
          0.0f,
          [] (Pointer&, auto& s) { s.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)); },
          { 0, 0, 0, 0 } },
        { "click on EXT", source, "scSource", 0.0f, [&] (Pointer& p, auto&) { click (p, sourceRight); }, { 1, 1, 1, 1 } },
    };

    for (const auto& row : rows)
    {
        // Each row sets its own start value, so rows do not depend on the order they run in.
        set (row.id, row.start);
        Pointer pointer { row.lever };
        const auto got = record (*this, row.id, [&] { row.gesture (pointer, row.lever); });
        expectOutcome (got, row.want, row.name);
        // The lit side must agree with the value through `onWhenTrue`. For SYNC, 1 lights the left
        // side; for INT/EXT, 0 does.
        EXPECT_EQ (row.lever.on, (got.value > 0.5f) == row.lever.onWhenTrue) << row.name;
    }

    EXPECT_FALSE (sync.keyPressed (juce::KeyPress ('a')));
    // The down arrow is taken and selects EXT, choice 1. The arrows therefore read as left/right
    // pairs: up and left, down and right.
    EXPECT_TRUE (source.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_FLOAT_EQ (value ("scSource"), 1.0f); // "EXT"
}

TEST_F (LeverSwitchTest, ThreePositionSwitchGestures)
{
    // Top to bottom: "HP" (choice 0), "NH" (choice 2, "Notch"), "LP" (choice 1).
    tolve::ThreePositionSwitch filter (parameter ("filterType"), {}, { "HP", "NH", "LP" }, { 0, 2, 1 },
                                       &processor.undoManager);
    // The stops sit at y = 13.6, 32.0 and 50.4, top to bottom. Their values are choices 0, 2 and
    // 1, so "NH" in the middle writes 2.
    filter.setSize (40, 65);
    const auto at = [] (float y) { return juce::Point<float> (10.0f, y); };

    const struct Row
    {
        const char* name;
        float start;
        std::function<void (Pointer&)> gesture;
        // A click or drag that ends on the stop it started from still opens and closes one gesture
        // but records no undo step.
        Outcome want;
    } rows[] {
        { "click between the first two stops", 0, [&] (Pointer& p) { click (p, at (22.9f)); }, { 2, 1, 1, 1 } },
        { "click below the switch", 0, [&] (Pointer& p) { click (p, at (70.0f)); }, { 1, 1, 1, 1 } },
        { "click on the selected stop", 0, [&] (Pointer& p) { click (p, at (13.6f)); }, { 0, 1, 1, 0 } },
        { "drag from top to bottom",
          0,
          [&] (Pointer& p) {
              p.down (at (13.6f));
              p.drag (at (32.0f));
              p.drag (at (50.4f));
              p.up (at (50.4f));
          },
          { 1, 1, 1, 1 } },
        { "drag that returns to its start",
          0,
          [&] (Pointer& p) {
              p.down (at (13.6f));
              p.drag (at (32.0f));
              p.drag (at (50.4f));
              p.drag (at (10.0f));
              p.up (at (10.0f));
          },
          { 0, 1, 1, 0 } },
        { "second press during a drag",
          0,
          [&] (Pointer& p) {
              // A second press during a drag does not move the switch. The value stays at NH,
              // where the drag to 32.0 left it, and there is still only one gesture.
              p.down (at (13.6f));
              p.drag (at (32.0f));
              p.down (at (50.4f));
              p.up (at (50.4f));
          },
          { 2, 1, 1, 1 } },
        { "key during a drag",
          0,
          [&] (Pointer& p) {
              // The End key pressed during a drag is not applied. The drag's NH stays, inside the
              // one gesture.
              p.down (at (32.0f));
              filter.keyPressed (juce::KeyPress (juce::KeyPress::endKey));
              p.up (at (32.0f));
          },
          { 2, 1, 1, 1 } },
        { "home", 2, [&] (Pointer&) { filter.keyPressed (juce::KeyPress (juce::KeyPress::homeKey)); }, { 0, 1, 1, 1 } },
        { "end", 0, [&] (Pointer&) { filter.keyPressed (juce::KeyPress (juce::KeyPress::endKey)); }, { 1, 1, 1, 1 } },
        { "down from the top",
          0,
          [&] (Pointer&) { filter.keyPressed (juce::KeyPress (juce::KeyPress::downKey)); },
          { 2, 1, 1, 1 } },
        { "up at the top", 0, [&] (Pointer&) { filter.keyPressed (juce::KeyPress (juce::KeyPress::upKey)); }, { 0, 0, 0, 0 } },
        { "right at the bottom",
          1,
          [&] (Pointer&) { filter.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)); },
          { 1, 0, 0, 0 } },
    };

    for (const auto& row : rows)
    {
        set ("filterType", row.start);
        Pointer pointer { filter };
        expectOutcome (record (*this, "filterType", [&] { row.gesture (pointer); }), row.want, row.name);
        // Every gesture must leave the switch out of its dragging state.
        EXPECT_FALSE (filter.dragging) << row.name;
    }

    // Disabled: the arrow keys are still taken, but nothing is written; presses do nothing.
    set ("filterType", 0);
    filter.setEnabled (false);
    Pointer pointer { filter };
    const auto disabled = record (*this, "filterType", [&] {
        // Disabled, the down arrow still returns true but writes nothing, and a click on LP does
        // nothing.
        EXPECT_TRUE (filter.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
        click (pointer, at (50.4f));
    });
    expectOutcome (disabled, { 0, 0, 0, 0 }, "disabled");
    EXPECT_FALSE (filter.keyPressed (juce::KeyPress ('x')));
}

// A press opens a gesture. Either disabling the switch or destroying it must close that gesture,
// with exactly one begin and one end.
TEST_F (LeverSwitchTest, GestureOpenAtTeardownOrDisableIsEnded)
{
    for (const bool disable : { true, false })
    {
        auto filter = std::make_unique<tolve::ThreePositionSwitch> (
            parameter ("filterType"), juce::Font(), std::array<juce::String, 3> { "HP", "NH", "LP" },
            std::array<int, 3> { 0, 2, 1 }, &processor.undoManager);
        filter->setSize (40, 65);
        // The recorder is created after the switch, so it sees only the press made by this
        // iteration.
        GestureRecorder recorder (processor, "filterType");
        Pointer pointer { *filter };
        pointer.down ({ 10.0f, 50.4f });
        ASSERT_TRUE (recorder.open());
        if (disable)
            filter->setEnabled (false);
        else
            filter.reset();
        EXPECT_FALSE (recorder.open()) << (disable ? "disabled" : "destroyed");
        EXPECT_EQ (recorder.begins, 1);
        EXPECT_EQ (recorder.ends, 1);
    }
}

TEST_F (LeverSwitchTest, StopUnderThePointer)
{
    // The boundary between the first two stops lies between 13.6 and 22.9, and the one between the
    // last two between 41.0 and 42.0. Values beyond either end clamp to the outer stops, and NaN
    // falls to stop 0.
    const std::pair<float, int> cases[] { { -40.0f, 0 },
                                          { 0.0f, 0 },
                                          { 13.6f, 0 },
                                          { 22.9f, 1 },
                                          { 32.0f, 1 },
                                          { 41.0f, 1 },
                                          { 42.0f, 2 },
                                          { 50.4f, 2 },
                                          { 70.0f, 2 },
                                          { 1e9f, 2 },
                                          { std::numeric_limits<float>::quiet_NaN(), 0 } };
    for (const auto& [y, stop] : cases)
        EXPECT_EQ (tolve::ThreePositionSwitch::stopAt (y), stop) << y;
}

TEST_F (LeverSwitchTest, ValueWithoutAStopLeavesTheSwitchAlone)
{
    // A three-stop switch on "Division": choices 0, 2 and 4 have stops, 5 has none.
    tolve::ThreePositionSwitch division (parameter ("division"), {}, { "A", "B", "C" }, { 0, 2, 4 }, nullptr);
    // The move to choice 4 is allowed to settle first, so the timer is off before the value
    // without a stop arrives.
    set ("division", 4.0f);
    ticksToSettle (division);
    // Choice 5 has no stop, so the switch keeps index 2 and does not start moving.
    set ("division", 5.0f);
    EXPECT_EQ (division.selectedIndex, 2);
    EXPECT_FALSE (division.isTimerRunning());
    set ("division", 2.0f);
    EXPECT_EQ (division.selectedIndex, 1);
    EXPECT_TRUE (division.isTimerRunning());
}

// Both levers open settled, move only after a change, ease a quarter of the way per tick and stop
// their timer exactly on the target well within half a second at 60 Hz.
TEST_F (LeverSwitchTest, LeversEaseAndStopTheirTimer)
{
    // Both parameters are set before the switches are built, so each switch opens at rest on its
    // value.
    set ("sync", 0.0f);
    set ("filterType", 1.0f); // "LP", the bottom stop
    tolve::ToggleSwitch sync (parameter ("sync"), "SYNC", "MS", nullptr, nullptr);
    tolve::ThreePositionSwitch filter (parameter ("filterType"), {}, { "HP", "NH", "LP" }, { 0, 2, 1 }, nullptr);
    EXPECT_FALSE (sync.isTimerRunning());
    EXPECT_FALSE (filter.isTimerRunning());
    EXPECT_EQ (sync.position, 0.0f);
    // `position` counts stops from the top, not choice values. LP, choice 1, is the bottom stop,
    // so its position is 2.
    EXPECT_EQ (filter.position, 2.0f);

    set ("sync", 0.0f); // no change, no movement
    EXPECT_FALSE (sync.isTimerRunning());

    set ("sync", 1.0f);
    set ("filterType", 0.0f);
    ASSERT_TRUE (sync.isTimerRunning());
    ASSERT_TRUE (filter.isTimerRunning());
    sync.timerCallback();
    filter.timerCallback();
    // Each tick covers a quarter of the remaining distance: sync goes from 0 to 0.25, and the
    // filter goes from 2 to 2 - 0.25 * 2 = 1.5.
    EXPECT_FLOAT_EQ (sync.position, 0.25f);
    EXPECT_FLOAT_EQ (filter.position, 1.5f);

    const auto syncTicks = ticksToSettle (sync), filterTicks = ticksToSettle (filter);
    EXPECT_LT (syncTicks, 30);
    EXPECT_LT (filterTicks, 30);
    // The easing alone would only approach the target. The test needs both levers to land on it
    // exactly, in under 30 ticks, with the timer stopped.
    EXPECT_EQ (sync.position, 1.0f);
    EXPECT_EQ (filter.position, 0.0f);

    // Reversing mid-way turns the lever round from where it is.
    set ("sync", 0.0f);
    // Two ticks toward 0 take sync from 1 to 0.75 and then to 0.5625. The next tick after the
    // change back to 1 must move the lever up from there.
    sync.timerCallback();
    sync.timerCallback();
    set ("sync", 1.0f);
    const auto before = sync.position;
    sync.timerCallback();
    EXPECT_GT (sync.position, before);
    ticksToSettle (sync);
    EXPECT_EQ (sync.position, 1.0f);
}

namespace
{
// All painting in this part of the file is done at 4x, and inkBounds divides by the same factor to
// return design units.
constexpr float zoom = 4.0f;

// An opaque image in one colour, used as the lever material so the lever's face can be found by
// its colour.
juce::Image solid (juce::Colour colour, int w = 60, int h = 34)
{
    juce::Image image (juce::Image::ARGB, w, h, false);
    image.clear (image.getBounds(), colour);
    return image;
}

// The box, in design units, holding every pixel that differs from the background.
juce::Rectangle<float> inkBounds (const juce::Image& image, juce::Colour background,
                                  std::function<bool (juce::Colour)> counts = {})
{
    // The extremes start inverted, so if no pixel counts, `x1` stays -1 and an empty rectangle is
    // returned.
    int x0 = image.getWidth(), y0 = image.getHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            if (counts ? counts (c) : c != background)
            {
                x0 = std::min (x0, x), x1 = std::max (x1, x);
                y0 = std::min (y0, y), y1 = std::max (y1, y);
            }
        }
    if (x1 < 0)
        return {};
    // The +1 makes the extent inclusive. For example, pixel columns 8 to 11 give 4 pixels, which
    // is 1 design unit at 4x.
    return juce::Rectangle<float> ((float) x0, (float) y0, (float) (x1 - x0 + 1), (float) (y1 - y0 + 1)) / zoom;
}

juce::Image paintSwitch (int w, int h, float position, bool on, juce::String leftLabel, juce::String rightLabel,
                         const juce::Font& font, juce::Colour onColour, const juce::Image& material,
                         juce::Colour background = juce::Colours::white, juce::Drawable* thumb = nullptr)
{
    // The image is filled with the background before the transform, so any pixel the switch leaves
    // alone keeps exactly that colour for inkBounds. The off colour is fixed for every call.
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) w * zoom), juce::roundToInt ((float) h * zoom), true);
    juce::Graphics g (image);
    g.fillAll (background);
    g.addTransform (juce::AffineTransform::scale (zoom));
    tolve::drawTactileSwitch (g, { 0, 0, w, h }, thumb, material, position, on, leftLabel, rightLabel, font, onColour,
                              juce::Colour (0xff555b60));
    return image;
}
} // namespace

// The slot is 0.55 of the width up to 56.16, a third as tall as 3.12 times its width, centred.
TEST_F (LeverSwitchTest, SlotSizeFollowsTheSwitchWidth)
{
    const struct
    {
        int w, h;
        float slotW, slotH;
    } cases[] { { 117, 22, 56.16f, 18.0f }, { 88, 22, 48.4f, 15.51f }, { 40, 30, 22.0f, 7.05f } };
    for (const auto& c : cases)
    {
        // With no captions, font, colour or material, the only ink is the slot and the lever, and
        // their bounds must match the slot.
        const auto slot = inkBounds (paintSwitch (c.w, c.h, 1.0f, true, {}, {}, {}, {}, {}), juce::Colours::white);
        EXPECT_NEAR (slot.getWidth(), c.slotW, 0.5f) << c.w;
        EXPECT_NEAR (slot.getHeight(), c.slotH, 0.5f) << c.w;
        EXPECT_NEAR (slot.getCentreX(), (float) c.w / 2.0f, 0.25f) << c.w;
        EXPECT_NEAR (slot.getCentreY(), (float) c.h / 2.0f, 0.5f) << c.w;
    }
}

// The lever's face sits over slot units 2.2 to 22.4 when fully left and 24.3 to 44.5 when fully
// right, and part-way in between.
TEST_F (LeverSwitchTest, LeverFaceTravelsAcrossTheSlot)
{
    const auto red = solid (juce::Colours::red);
    const auto isRed = [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() < 60 && c.getBlue() < 60; };
    // `sx` is the slot's left edge, (117 - 56.16) / 2 = 30.42. `s` turns the slot's 46.8 units
    // into pixels, 1.2 each. So the fully left face centre at 12.3 units lands near 30.42 + 14.76
    // = 45.18.
    const float sx = (117.0f - 56.16f) / 2.0f, s = 56.16f / 46.8f;
    // Position 1 puts the face at the left end. Half-way, at 23.35, is the midpoint of the two
    // face centres.
    const std::pair<float, float> cases[] { { 1.0f, 12.3f }, { 0.0f, 34.4f }, { 0.5f, 23.35f } };
    for (const auto& [position, centreUnit] : cases)
    {
        const auto face = inkBounds (paintSwitch (117, 22, position, true, {}, {}, {}, {}, red), juce::Colours::white,
                                     isRed);
        EXPECT_NEAR (face.getCentreX(), sx + centreUnit * s, 0.3f) << position;
        // The face must be 19.7 slot units wide at every position, about 23.6 pixels.
        EXPECT_NEAR (face.getWidth(), 19.7f * s, 0.6f) << position;
    }
}

// The lit caption is filled in the on colour, the unlit one in the off colour; the glow round a lit
// caption is amber for a warm on colour and keeps a cool on colour's own hue.
TEST_F (LeverSwitchTest, CaptionsLightAndGlow)
{
    tolve::LookAndFeel lf;
    const juce::Font mono (lf.monoRegular);
    const auto black = juce::Colours::black;
    const juce::Colour amber (0xffefb15a), cool (0xff42b9ff);

    // Finds the brightest pixel by perceived brightness inside a box given in design units,
    // clipped to the image.
    const auto brightest = [] (const juce::Image& image, juce::Rectangle<float> box) {
        juce::Colour best = juce::Colours::black;
        const auto area = (box * zoom).toNearestInt().getIntersection (image.getBounds());
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getPerceivedBrightness() > best.getPerceivedBrightness())
                    best = image.getPixelAt (x, y);
        return best;
    };
    // At position 1 with the switch on, the left caption is lit. Its brightest pixel must be
    // exactly the on colour, and the unlit caption's must be exactly the off colour.
    const auto image = paintSwitch (117, 22, 1.0f, true, "SYNC", "MS", mono, amber, {}, black);
    const juce::Rectangle<float> leftBox (0.0f, 0.0f, 30.0f, 22.0f), rightBox (87.0f, 0.0f, 30.0f, 22.0f);
    EXPECT_EQ (brightest (image, leftBox), amber);
    EXPECT_EQ (brightest (image, rightBox), juce::Colour (0xff555b60));

    // Glow alone: what a lit caption adds round the unlit one's glyphs.
    for (const auto onColour : { amber, cool })
    {
        juce::Image lit (juce::Image::ARGB, 160, 60, true), unlit (juce::Image::ARGB, 160, 60, true);
        for (auto* target : { &lit, &unlit })
        {
            juce::Graphics g (*target);
            g.fillAll (black);
            g.addTransform (juce::AffineTransform::scale (zoom));
            // The same caption is drawn lit and unlit on black. The on and off colours are the
            // same here, so only the glow separates the two drawings.
            tolve::drawSwitchCaption (g, "SYNC", { 0.0f, 0.0f, 40.0f, 15.0f }, juce::Justification::centred, mono,
                                      target == &lit, onColour, onColour);
        }
        double red = 0.0, blue = 0.0;
        int glowPixels = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 160; ++x)
                if (unlit.getPixelAt (x, y) == black && lit.getPixelAt (x, y) != black)
                {
                    red += lit.getPixelAt (x, y).getRed();
                    blue += lit.getPixelAt (x, y).getBlue();
                    ++glowPixels;
                }
        // There must be more than 20 glow pixels, so the hue check does not rest on a handful of
        // pixels.
        ASSERT_GT (glowPixels, 20) << onColour.toDisplayString (true);
        if (onColour == amber)
            EXPECT_GT (red, 2.0 * blue) << "amber halo";
        else
            EXPECT_GT (blue, 2.0 * red) << "the cool colour's own glow";
    }
}

// The slot is a dark capsule with its shadow inside: nothing outside the rectangle is touched, its
// middle is the inner fill, and a zero or non-finite rectangle draws nothing.
TEST_F (LeverSwitchTest, CharcoalSlotStaysInItsRectangle)
{
    const juce::Rectangle<float> r (5.0f, 4.0f, 15.0f, 61.5f);
    juce::Image image (juce::Image::ARGB, 120, 280, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        g.addTransform (juce::AffineTransform::scale (zoom));
        tolve::drawCharcoalSlot (g, r);
        // A zero-width rectangle and an infinitely wide one are drawn beside the slot. Because
        // they must add no ink, the ink bounds must stay inside `r`.
        tolve::drawCharcoalSlot (g, { 25.0f, 4.0f, 0.0f, 10.0f });
        tolve::drawCharcoalSlot (g, { 25.0f, 4.0f, std::numeric_limits<float>::infinity(), 10.0f });
    }
    const auto ink = inkBounds (image, juce::Colours::white);
    EXPECT_GE (ink.getX(), r.getX() - 0.1f);
    EXPECT_LE (ink.getRight(), r.getRight() + 0.1f);
    EXPECT_GE (ink.getY(), r.getY() - 0.1f);
    EXPECT_LE (ink.getBottom(), r.getBottom() + 0.3f); // the lip's half-stroke
    const auto centre = image.getPixelAt (juce::roundToInt (r.getCentreX() * zoom),
                                          juce::roundToInt (r.getCentreY() * zoom));
    // The middle of the slot must be exactly the inner fill.
    EXPECT_EQ (centre, juce::Colour (0xff191b1b));
    // The inner shadow darkens the top edge more than the bottom one.
    const auto nearTop = image.getPixelAt (juce::roundToInt (r.getCentreX() * zoom),
                                           juce::roundToInt ((r.getY() + 8.0f) * zoom));
    EXPECT_EQ (nearTop, centre); // away from the rounded end the fill is even
    const auto justInsideTop = image.getPixelAt (juce::roundToInt (r.getCentreX() * zoom),
                                                 juce::roundToInt ((r.getY() + 0.6f) * zoom));
    // 0.6 units inside the top edge, the fill must be darker than at the centre.
    EXPECT_LT (justInsideTop.getBrightness(), centre.getBrightness());
}

// The embedded thumb is the lever's own art: it slides with the lever and stays inside the slot at
// either end, clear of the captions.
TEST_F (LeverSwitchTest, ThumbArtStaysInTheSlot)
{
    // The thumb SVG is read from the embedded binary data and passed through
    // softenSwitchReflections before it is parsed.
    const auto xml = juce::XmlDocument::parse (tolve::softenSwitchReflections (
        juce::String::fromUTF8 (BinaryData::switch_thumb_svg, BinaryData::switch_thumb_svgSize)));
    ASSERT_NE (xml, nullptr);
    const auto thumb = juce::Drawable::createFromSVG (*xml);
    ASSERT_NE (thumb, nullptr);

    // The slot rectangle for the 117 x 22 switch: 56.16 wide, starting at 30.42, and 18 tall,
    // starting at y = 2.
    const juce::Rectangle<float> slot ((117.0f - 56.16f) / 2.0f, 2.0f, 56.16f, 18.0f);
    for (const auto position : { 0.0f, 1.0f })
    {
        const auto image = paintSwitch (117, 22, position, position > 0.5f, {}, {}, {}, {}, {}, juce::Colours::white,
                                        thumb.get());
        const auto ink = inkBounds (image, juce::Colours::white);
        EXPECT_GE (ink.getX(), slot.getX() - 0.3f) << position;
        // With no captions drawn, the horizontal ink is the slot and the thumb. Staying within 0.3
        // units of the slot's ends shows the thumb never overhangs it at either position.
        EXPECT_LE (ink.getRight(), slot.getRight() + 0.3f) << position;
        // And it is there: darker than the empty slot where the lever sits.
        const auto leverCentre = slot.getX() + (position > 0.5f ? 12.3f : 34.4f) * slot.getWidth() / 46.8f;
        const auto inLever = image.getPixelAt (juce::roundToInt (leverCentre * zoom), juce::roundToInt (4.0f * zoom));
        const auto empty = paintSwitch (117, 22, position, position > 0.5f, {}, {}, {}, {}, {});
        EXPECT_NE (inLever, empty.getPixelAt (juce::roundToInt (leverCentre * zoom), juce::roundToInt (4.0f * zoom)))
            << position;
    }
}

// The sliders: what a host records for each gesture, the hooks the editor fills, and what the
// envelope slider and the input trim show.
#include "GestureRecorder.h"

#include "controls/EnvelopeSlider.h"
#include "controls/InputTrimControl.h"
#include "controls/TolveLookAndFeel.h"
#include "controls/UserSlider.h"

#include <gtest/gtest.h>

using tolve::testing::GestureRecorder;
using tolve::testing::Pointer;

namespace
{
struct SliderTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI init;
    DelayProcessor processor;

    juce::RangedAudioParameter& parameter (const char* id) { return *processor.parameters.getParameter (id); }
    float value (const char* id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }
    void set (const char* id, float v) { parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (v)); }
};

enum class Change
{
    none,
    up,
    down,
    toDefault
};

// One row of a gesture table: the gesture, from a start value, and what must come of it.
struct Row
{
    const char* name;
    float start;
    std::function<void (Pointer&, juce::Slider&)> gesture;
    Change change;
    int pairs; // begin/end pairs the host sees
    int undoSteps;
    int entryRequests = 0;
};

const juce::ModifierKeys rightButton (juce::ModifierKeys::rightButtonModifier);
const juce::ModifierKeys ctrlLeft (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys shiftKey (juce::ModifierKeys::shiftModifier);

void click (Pointer& p, juce::Point<float> at, juce::ModifierKeys mods = {})
{
    p.down (at, mods);
    p.up (at, false);
}

void drag (Pointer& p, juce::Point<float> from, juce::Point<float> delta, juce::ModifierKeys mods = {})
{
    p.down (from, mods);
    for (int step = 1; step <= 10; ++step)
        p.drag (from + delta * ((float) step / 10.0f));
    p.up (from + delta);
}

void doubleClick (Pointer& p, juce::Point<float> at, juce::ModifierKeys mods = {})
{
    click (p, at, mods);
    p.down (at, mods, 2);
    p.up (at, false);
    p.doubleClick (at);
}

void wheel (Pointer& p, juce::Point<float> at, float deltaY)
{
    juce::Thread::sleep (2); // the stock slider drops a wheel event stamped with the last one's time
    p.wheel (at, deltaY);
}

bool key (juce::Slider& s, int code) { return s.keyPressed (juce::KeyPress (code)); }

// Runs every row on `slider`, bound to `id`, and checks the host's view, the undo history and the
// hooks of a user slider.
void runTable (SliderTest& t, juce::Slider& slider, const char* id, const std::vector<Row>& rows)
{
    auto* user = dynamic_cast<tolve::UserSlider*> (&slider);
    for (const auto& row : rows)
    {
        t.set (id, row.start);
        const auto start = t.value (id);
        tolve::testing::clearUndo (t.processor);
        GestureRecorder recorder (t.processor, id);
        int requests = 0, notifications = 0;
        double notified = 0.0;
        if (user != nullptr)
        {
            user->onValueEntryRequest = [&] { ++requests; };
            user->onUserValueChange = [&] (double v) { ++notifications, notified = v; };
        }

        Pointer pointer { slider };
        row.gesture (pointer, slider);
        const auto end = t.value (id);

        switch (row.change)
        {
            case Change::none: EXPECT_FLOAT_EQ (end, start) << row.name; break;
            case Change::up: EXPECT_GT (end, start) << row.name; break;
            case Change::down: EXPECT_LT (end, start) << row.name; break;
            case Change::toDefault:
                EXPECT_FLOAT_EQ (end, t.parameter (id).convertFrom0to1 (t.parameter (id).getDefaultValue())) << row.name;
                break;
        }
        EXPECT_EQ (recorder.begins, row.pairs) << row.name;
        EXPECT_EQ (recorder.ends, row.pairs) << row.name;
        EXPECT_FALSE (recorder.nested) << row.name;
        EXPECT_FALSE (recorder.unopenedEnd) << row.name;
        EXPECT_FALSE (recorder.changeOutside) << row.name;
        EXPECT_EQ (tolve::testing::undoSteps (t.processor).size(), row.undoSteps) << row.name;
        EXPECT_FLOAT_EQ ((float) slider.getValue(), end) << row.name;

        if (user != nullptr)
        {
            EXPECT_EQ (requests, row.entryRequests) << row.name;
            // The change hook follows every user change, the last one with the value it left; a
            // gesture that changed nothing on the way never calls it.
            EXPECT_EQ (notifications > 0, recorder.changes > 0) << row.name;
            if (notifications > 0)
            {
                EXPECT_FLOAT_EQ ((float) notified, end) << row.name;
            }
            user->onValueEntryRequest = nullptr;
            user->onUserValueChange = nullptr;
        }
    }
}

// Rows every slider shares: from the middle of its range, and at its ends.
std::vector<Row> commonRows (juce::Point<float> at, juce::Point<float> increase, float low, float mid, float high)
{
    return {
        { "click without a move", mid, [=] (Pointer& p, juce::Slider&) { click (p, at); }, Change::none, 1, 0 },
        { "drag up", mid, [=] (Pointer& p, juce::Slider&) { drag (p, at, increase); }, Change::up, 1, 1 },
        { "drag down", mid, [=] (Pointer& p, juce::Slider&) { drag (p, at, -increase); }, Change::down, 1, 1 },
        { "drag that returns to its start", mid,
          [=] (Pointer& p, juce::Slider&) {
              p.down (at);
              p.drag (at + increase);
              p.drag (at - increase);
              p.drag (at);
              p.up (at);
          },
          Change::none, 1, 0 },
        { "wheel up", mid, [=] (Pointer& p, juce::Slider&) { wheel (p, at, 0.2f); }, Change::up, 1, 1 },
        { "wheel up at the top", high, [=] (Pointer& p, juce::Slider&) { wheel (p, at, 0.2f); }, Change::none, 0, 0 },
        { "up arrow", mid, [] (Pointer&, juce::Slider& s) { EXPECT_TRUE (key (s, juce::KeyPress::upKey)); }, Change::up,
          1, 1 },
        { "left arrow", mid, [] (Pointer&, juce::Slider& s) { EXPECT_TRUE (key (s, juce::KeyPress::leftKey)); },
          Change::down, 1, 1 },
        { "down arrow at the bottom", low, [] (Pointer&, juce::Slider& s) { key (s, juce::KeyPress::downKey); },
          Change::none, 1, 0 },
        { "letter key", mid, [] (Pointer&, juce::Slider& s) { EXPECT_FALSE (key (s, 'a')); }, Change::none, 0, 0 },
        { "double-click", high, [=] (Pointer& p, juce::Slider&) { doubleClick (p, at); }, Change::toDefault, 3, 1 },
    };
}

// Value entry: right-click, ctrl-click and Return ask for it and change nothing, including the
// drag and double-click that may follow such a press.
std::vector<Row> valueEntryRows (juce::Point<float> at, juce::Point<float> increase, float mid)
{
    return {
        { "right-click", mid, [=] (Pointer& p, juce::Slider&) { click (p, at, rightButton); }, Change::none, 0, 0, 1 },
        { "ctrl-click", mid, [=] (Pointer& p, juce::Slider&) { click (p, at, ctrlLeft); }, Change::none, 0, 0, 1 },
        { "right-drag after a left drag", mid,
          [=] (Pointer& p, juce::Slider&) {
              drag (p, at, increase);
              p.down (at, rightButton);
              p.drag (at - increase * 2.0f);
              p.up (at - increase * 2.0f);
          },
          Change::up, 1, 1, 1 },
        { "right double-click", mid, [=] (Pointer& p, juce::Slider&) { doubleClick (p, at, rightButton); },
          Change::none, 0, 0, 2 },
        { "return", mid, [] (Pointer&, juce::Slider& s) { EXPECT_TRUE (key (s, juce::KeyPress::returnKey)); },
          Change::none, 0, 0, 1 },
    };
}

template <typename T> void append (std::vector<T>& to, const std::vector<T>& from)
{
    to.insert (to.end(), from.begin(), from.end());
}
} // namespace

TEST_F (SliderTest, UserSliderGestures)
{
    tolve::UserSlider knob;
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    knob.setSize (47, 47);
    juce::AudioProcessorValueTreeState::SliderAttachment attachment (processor.parameters, "feedback", knob);

    const juce::Point<float> centre (23.0f, 23.0f), up (0.0f, -40.0f);
    auto rows = commonRows (centre, up, 0.0f, 0.5f, 0.95f);
    append (rows, valueEntryRows (centre, up, 0.5f));
    append (rows, std::vector<Row> {
                      // Without the hook a right-click is an ordinary press and Return is not taken.
                      { "right-drag without the hook", 0.5f,
                        [&] (Pointer& p, juce::Slider&) {
                            knob.onValueEntryRequest = nullptr;
                            drag (p, centre, up, rightButton);
                        },
                        Change::up, 1, 1 },
                      { "return without the hook", 0.5f,
                        [&] (Pointer&, juce::Slider& s) {
                            knob.onValueEntryRequest = nullptr;
                            EXPECT_FALSE (key (s, juce::KeyPress::returnKey));
                        },
                        Change::none, 0, 0 },
                  });
    runTable (*this, knob, "feedback", rows);
}

TEST_F (SliderTest, EnvelopeSliderGestures)
{
    tolve::EnvelopeSlider envelope ({});
    envelope.labelBelow = true;
    envelope.setSize (100, 38);
    envelope.resized();
    juce::AudioProcessorValueTreeState::SliderAttachment attachment (processor.parameters, "filterEnv", envelope);

    // The thumb of 1.0 sits at x = 12 + 76 * 5/8 = 59.5; a click there leaves the value alone.
    const juce::Point<float> thumb (59.5f, 16.0f), right (19.0f, 0.0f);
    auto rows = commonRows (thumb, right, -4.0f, 1.0f, 4.0f);
    append (rows, valueEntryRows (thumb, right, 1.0f));
    append (rows, std::vector<Row> {
                      { "click on the track jumps there", 1.0f,
                        [] (Pointer& p, juce::Slider&) {
                            click (p, { 20.0f, 16.0f });
                        },
                        Change::down, 1, 1 },
                  });
    runTable (*this, envelope, "filterEnv", rows);

    // The slider's own range and step, and the double-click value, agree with the parameter.
    EXPECT_DOUBLE_EQ (envelope.getMinimum(), -4.0);
    EXPECT_DOUBLE_EQ (envelope.getMaximum(), 4.0);
    EXPECT_NEAR (envelope.getInterval(), 0.01, 1e-6);
    EXPECT_DOUBLE_EQ (envelope.getDoubleClickReturnValue(), 0.0);
}

TEST_F (SliderTest, InputTrimGestures)
{
    kestrun::InputTrimControl trim (processor.parameters, {});
    trim.setBounds (316, 349, 25, 84);
    const juce::Point<float> at (11.0f, 40.0f), up (0.0f, -10.0f);

    auto rows = commonRows (at, up, -24.0f, 0.0f, 12.0f);
    append (rows, std::vector<Row> {
                      // No value entry here: the right button is a plain press.
                      { "right-click", 0.0f, [=] (Pointer& p, juce::Slider&) { click (p, at, rightButton); },
                        Change::none, 1, 0 },
                      { "shift-drag", 0.0f, [=] (Pointer& p, juce::Slider&) { drag (p, at, up * 8.0f, shiftKey); },
                        Change::up, 1, 1 },
                  });
    runTable (*this, trim, "inGain", rows);
}

// A click does not jump the trim and a drag moves it from where it was; shift makes the drag a slow
// velocity drag, so even ten times the distance moves it less.
TEST_F (SliderTest, InputTrimDragScales)
{
    kestrun::InputTrimControl trim (processor.parameters, {});
    trim.setBounds (316, 349, 25, 84);
    Pointer pointer { trim };

    set ("inGain", 0.0f);
    click (pointer, { 11.0f, 20.0f }); // where +10.4 dB is drawn
    EXPECT_FLOAT_EQ (value ("inGain"), 0.0f);

    drag (pointer, { 11.0f, 40.0f }, { 0.0f, -20.0f });
    const auto plain = value ("inGain");
    EXPECT_GT (plain, 1.0f);

    set ("inGain", 0.0f);
    drag (pointer, { 11.0f, 60.0f }, { 0.0f, -200.0f }, shiftKey);
    const auto fine = value ("inGain");
    EXPECT_GT (fine, 0.0f);
    EXPECT_LT (fine, plain);
}

TEST_F (SliderTest, ValueTexts)
{
    const std::pair<double, const char*> envelope[] {
        { 0.0, "0" },      { 0.004, "0" },    { -0.004, "0" },
        { 0.01, "+0.01" }, { 1.25, "+1.25" }, { -0.5, "-0.50" },
        { -4.0, "-4.00" }, { 4.0, "+4.00" },  { std::numeric_limits<double>::quiet_NaN(), "0" },
    };
    for (const auto& [v, text] : envelope)
        EXPECT_EQ (tolve::EnvelopeSlider::valueText (v), text) << v;

    const std::pair<float, const char*> trim[] {
        { 0.0f, "0.0" },    { 3.5f, "+3.5" }, { -12.0f, "-12.0" }, { -24.0f, "-24.0" },
        { 12.0f, "+12.0" }, { 0.1f, "+0.1" }, { -0.01f, "0.0" },   { std::numeric_limits<float>::infinity(), "0.0" },
    };
    for (const auto& [v, text] : trim)
        EXPECT_EQ (kestrun::InputTrimControl::valueText (v), text) << v;
}

namespace
{
constexpr float zoom = 4.0f;

juce::Image render (juce::Component& c, juce::Colour background = juce::Colours::black)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) c.getWidth() * zoom),
                       juce::roundToInt ((float) c.getHeight() * zoom), true);
    juce::Graphics g (image);
    g.fillAll (background);
    g.addTransform (juce::AffineTransform::scale (zoom));
    c.paintEntireComponent (g, false);
    return image;
}

juce::Colour brightestIn (const juce::Image& image, juce::Rectangle<float> box)
{
    juce::Colour best = juce::Colours::black;
    const auto area = (box * zoom).toNearestInt().getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getPerceivedBrightness() > best.getPerceivedBrightness())
                best = image.getPixelAt (x, y);
    return best;
}

int difference (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()) });
}

// The middle x of the pixels matching a colour in a row band, in design units; -1 if none.
float centreOf (const juce::Image& image, juce::Colour colour, float top, float bottom)
{
    int x0 = image.getWidth(), x1 = -1;
    for (int y = juce::roundToInt (top * zoom); y < juce::roundToInt (bottom * zoom); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (difference (image.getPixelAt (x, y), colour) < 8)
                x0 = std::min (x0, x), x1 = std::max (x1, x);
    return x1 < 0 ? -1.0f : (float) (x0 + x1 + 1) / 2.0f / zoom;
}
} // namespace

// The caption goes from its resting grey to full amber with the envelope level, below the track or
// at the row's left end.
TEST_F (SliderTest, EnvelopeCaptionGlowsWithTheLevel)
{
    tolve::LookAndFeel lf;
    tolve::EnvelopeSlider envelope (juce::Font (lf.monoRegular));
    envelope.setSize (100, 38);
    const juce::Colour label (0xff979d9f), muted (0xff8b9296), amber (0xffefb15a);

    const struct
    {
        bool below;
        float level;
        juce::Colour colour;
    } cases[] {
        { true, 0.0f, label },  { true, 0.5f, label.interpolatedWith (amber, 0.5f) },     { true, 1.0f, amber },
        { false, 0.0f, muted }, { false, 0.5f, muted.interpolatedWith (amber, 0.5f) },    { false, 1.0f, amber },
        { true, 7.0f, amber },  { true, std::numeric_limits<float>::quiet_NaN(), label },
    };
    for (const auto& c : cases)
    {
        envelope.labelBelow = c.below;
        envelope.envelopeLevel = c.level;
        envelope.resized();
        const auto caption = c.below ? juce::Rectangle<float> (12.0f, 26.0f, 76.0f, 10.0f)
                                     : juce::Rectangle<float> (0.0f, 11.0f, 23.0f, 11.0f);
        EXPECT_LE (difference (brightestIn (render (envelope), caption), c.colour), 2) << c.below << " " << c.level;
    }
}

// The thumb's centre follows the value along the track: 12 to 88 with the caption below, 30 to 88
// beside it.
TEST_F (SliderTest, EnvelopeThumbRunsAlongTheTrack)
{
    tolve::EnvelopeSlider envelope ({});
    envelope.setSize (100, 38);
    envelope.material = juce::Image (juce::Image::ARGB, 40, 22, false);
    envelope.material.clear (envelope.material.getBounds(), juce::Colours::red);

    const struct
    {
        bool below;
        double value;
        float x;
    } cases[] {
        { true, -4.0, 12.0f }, { true, 0.0, 50.0f }, { true, 4.0, 88.0f }, { false, -4.0, 30.0f }, { false, 2.0, 73.5f }
    };
    for (const auto& c : cases)
    {
        envelope.labelBelow = c.below;
        envelope.resized();
        envelope.setValue (c.value, juce::dontSendNotification);
        EXPECT_NEAR (centreOf (render (envelope), juce::Colours::red, 12.0f, 17.0f), c.x, 0.3f) << c.below << c.value;
    }
}

// Panel coordinates: the index line at y = 412 for -24 dB, 382 for 0 dB and 367 for +12 dB; the
// blue fill runs from 0 dB to the thumb, and not at all at 0 dB.
TEST_F (SliderTest, InputTrimThumbAndFill)
{
    kestrun::InputTrimControl trim (processor.parameters, {});
    trim.setBounds (316, 349, 25, 84);
    const auto blue = juce::Colour (0xff42b9ff);
    const auto indexColour = blue.interpolatedWith (juce::Colours::white, 0.55f);
    const auto groove = juce::Colour (0xff101214);
    trim.material = juce::Image (juce::Image::ARGB, 34, 44, false);
    trim.material.clear (trim.material.getBounds(), juce::Colours::red);
    const auto at = [] (float px, float py) {
        return juce::Point<int> (juce::roundToInt ((px - 316.0f) * zoom), juce::roundToInt ((py - 349.0f) * zoom));
    };

    const struct
    {
        float value, indexY;
        float probeY; // a point of the groove away from the thumb
        bool filled;
    } cases[] { { 0.0f, 382.0f, 370.0f, false },
                { 12.0f, 367.0f, 378.0f, true },
                { -24.0f, 412.0f, 395.0f, true },
                { 0.0f, 382.0f, 395.0f, false },
                { -6.0f, 389.5f, 378.0f, false } };
    for (const auto& c : cases)
    {
        set ("inGain", c.value);
        EXPECT_FLOAT_EQ (kestrun::InputTrimControl::thumbY (c.value), c.indexY);
        const auto image = render (trim);
        const auto index = at (327.5f, c.indexY);
        EXPECT_LE (difference (image.getPixelAt (index.x, index.y), indexColour), 3) << c.value;
        const auto face = at (323.5f, c.indexY - 4.0f);
        EXPECT_EQ (image.getPixelAt (face.x, face.y), juce::Colours::red) << c.value;
        const auto probe = at (327.5f, c.probeY);
        const auto pixel = image.getPixelAt (probe.x, probe.y);
        if (c.filled)
            EXPECT_GT (pixel.getBlue(), 150) << c.value;
        else
            EXPECT_LE (difference (pixel, groove), 1) << c.value;
    }
}

// Both sliders with a look-and-feel of their own let go of it before it is destroyed with them. A
// child sees the look-and-feel change as its parent is torn down.
TEST_F (SliderTest, OwnLookAndFeelIsReleasedBeforeItGoes)
{
    struct Probe : juce::Component
    {
        int changes = 0;
        bool sawDefault = false;
        void lookAndFeelChanged() override
        {
            ++changes;
            sawDefault = &getLookAndFeel() == &juce::LookAndFeel::getDefaultLookAndFeel();
        }
    };

    const std::function<std::unique_ptr<juce::Slider>()> makers[] {
        [] { return std::make_unique<tolve::EnvelopeSlider> (juce::Font()); },
        [this] { return std::make_unique<kestrun::InputTrimControl> (processor.parameters, juce::Font()); },
    };
    for (const auto& make : makers)
    {
        Probe probe;
        auto slider = make();
        slider->addChildComponent (probe);
        probe.changes = 0;
        slider.reset();
        EXPECT_GE (probe.changes, 1);
        EXPECT_TRUE (probe.sawDefault);
    }
}

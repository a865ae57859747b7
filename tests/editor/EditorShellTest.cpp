// The window and the panel it holds: how the panel scales with the window, where every control
// sits and in which order, what each control is attached to, and a teardown with a menu open.

#include "editor/DelayEditor.h"
#include "editor/PanelLayout.h"
#include "tests/controls/GestureRecorder.h"
#include "tests/support/BareXvfb.h"

#include <gtest/gtest.h>

#include <cmath>

using tolve::testing::Pointer;

namespace
{
void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

// Members are built in declaration order, so the bare display is prepared before the GUI
// initialiser and the processor exist.
struct EditorShellTest : ::testing::Test
{
    const bool display = tolve::testing::prepareBareXvfb();
    juce::ScopedJuceInitialiser_GUI init;
    DelayProcessor processor;

    juce::RangedAudioParameter& param (const char* id) { return *processor.parameters.getParameter (id); }
    // Converts the plain value to 0..1 through the parameter's own range and sends it with a host
    // notification, so the editor sees it as it would see automation.
    void set (const char* id, float plain) { param (id).setValueNotifyingHost (param (id).convertTo0to1 (plain)); }
};

// Reads only the x scale; the loop below checks that the transform is a uniform scale with no
// shear or translation, so this one entry stands for the whole scale.
float contentScale (const DelayEditor& editor) { return editor.content.getTransform().mat00; }

TEST_F (EditorShellTest, PanelScalesAsAWholeToFitTheWindow)
{
    DelayEditor editor (processor);
    // The default window is the 495 x 457 panel at 1.2: 495 * 1.2 = 594, and 457 * 1.2 = 548.4,
    // which truncates to 548.
    EXPECT_EQ (editor.getWidth(), 594);
    EXPECT_EQ (editor.getHeight(), 548);

    // Each expected scale is the smaller of width / 495 and height / 457. For 600 x 554, 600 / 495
    // = 1.2121 and 554 / 457 = 1.2123, so the width decides; at 600 x 553 the height gives 1.2101
    // and wins. The 0 x 0 row expects the previous row's scale, so the rows' order matters.
    const struct
    {
        int width, height;
        float scale;
    } sizes[] {
        { 594, 548, 1.2f },
        { 1188, 1097, 2.4f },
        { 1188, 548, 548.0f / 457.0f }, // a host ignoring the aspect: the height decides
        { 600, 554, 600.0f / 495.0f },  // just tall enough for the width to decide
        { 600, 553, 553.0f / 457.0f },
        { 0, 0, 553.0f / 457.0f }, // no area: the last scale stays
        { 700, 646, 700.0f / 495.0f },
    };
    for (const auto& s : sizes)
    {
        SCOPED_TRACE (juce::String (s.width) + " x " + juce::String (s.height));
        editor.setSize (s.width, s.height);
        EXPECT_FLOAT_EQ (contentScale (editor), s.scale);
        const auto& t = editor.content.getTransform();
        EXPECT_EQ (t.mat01, 0.0f);
        EXPECT_EQ (t.mat10, 0.0f);
        EXPECT_EQ (t.mat11, t.mat00);
        EXPECT_EQ (t.getTranslationX(), 0.0f);
        EXPECT_EQ (t.getTranslationY(), 0.0f);
        // The panel keeps its native bounds at every size; only its transform grows or shrinks it.
        EXPECT_EQ (editor.content.getBounds(), juce::Rectangle<int> (0, 0, 495, 457));
    }

    // What a host's resize goes through: limits and the panel's aspect.
    const struct
    {
        // Each request must come back between the 1.2 and 2.4 scales, 594 x 548 to 1188 x 1097,
        // whatever was asked.
        juce::Rectangle<int> asked;
        juce::Point<int> lowest, highest;
    } requests[] {
        { { 0, 0, 1100, 560 }, { 594, 548 }, { 1188, 1097 } },
        { { 0, 0, 100000, 100000 }, { 1188, 1097 }, { 1188, 1097 } },
        { { 0, 0, 10, 10 }, { 594, 548 }, { 594, 548 } },
    };
    for (const auto& r : requests)
    {
        auto bounds = r.asked;
        // The four flags stretch the top, left, bottom and right edges in that order, so this
        // resizes as a drag of the bottom-right corner would.
        editor.getConstrainer()->checkBounds (bounds, editor.getBounds(), {}, false, false, true, true);
        EXPECT_GE (bounds.getWidth(), r.lowest.x);
        EXPECT_LE (bounds.getWidth(), r.highest.x);
        EXPECT_GE (bounds.getHeight(), r.lowest.y);
        EXPECT_LE (bounds.getHeight(), r.highest.y);
        // Whole-pixel sizes can't hold the ratio exactly: 1188 / 1097 = 1.0830 against 495 / 457 =
        // 1.0832, hence the tolerance.
        EXPECT_NEAR ((double) bounds.getWidth() / bounds.getHeight(), 495.0 / 457.0, 0.004);
    }
}

// Every child at its rectangle with its shift, in the order the panel stacks them, back to front.
TEST_F (EditorShellTest, ControlsSitAtTheirRectanglesInTheirOrder)
{
    DelayEditor editor (processor);
    auto& c = editor.content;
    using namespace tolve::layout;
    const struct
    {
        const char* name;
        juce::Component* child;
        juce::Rectangle<int> bounds;
        juce::Point<float> shift;
    } children[] {
        { "feedback", &c.feedbackKnob, { 155, 189, 47, 47 }, {} },
        { "mix", &c.mixKnob, { 157, 279, 43, 43 }, {} },
        { "width", &c.widthKnob, { 215, 228, 43, 43 }, {} },
        { "sat", &c.lockSatKnob, { 392, 189, 47, 47 }, { -0.5f, 0.0f } },
        { "ring", &c.lockRingKnob, { 437, 228, 43, 43 }, {} },
        { "duck", &c.duckKnob, { 366, 289, 36, 36 }, {} },
        { "attack", &c.duckAttackKnob, { 405, 289, 36, 36 }, {} },
        { "release", &c.duckReleaseKnob, { 444, 289, 36, 36 }, {} },
        { "freq", &c.filterFreqKnob, { 245, 378, 43, 43 }, { 0.0f, 0.5f } },
        { "res", &c.filterResKnob, { 188, 378, 43, 43 }, { 0.5f, 0.5f } },
        { "gain", &c.outGainKnob, { 389, 361, 43, 43 }, { 0.0f, 17.0f } },
        { "trim", c.inputTrim.get(), { 316, 349, 25, 84 }, {} },
        { "envelope", &c.filterEnvSlider, { 188, 348, 100, 38 }, { 0.25f, 0.0f } },
        { "lock", &c.lockButton, { 278, 190, 112, 112 }, {} },
        { "handle", c.lockTimeHandle.get(), { 278, 190, 112, 112 }, {} },
        { "mute", &c.muteSourceToggle, { 375, 248, 69, 34 }, { 0.0f, 0.5f } },
        { "pingpong", &c.pingPongToggle, { 200, 285, 69, 34 }, {} },
        { "jitter", &c.jitterToggle, { 439, 185, 41, 37 }, {} },
        { "bypass", c.bypassChip.get(), { 446, 9, 39, 27 }, {} },
        { "duck source", c.duckSourceSwitch.get(), { 278, 304, 88, 22 }, {} },
        { "screen", &c.bufferDisplay, { 10, 48, 475, 110 }, {} },
        { "curve", &c.filterCurve, { 18, 369, 111, 49 }, {} },
        { "filter type", c.filterTypeSwitch.get(), { 140, 368, 40, 65 }, {} },
        { "time", c.timeKnob.get(), { 20, 184, 124, 124 }, {} },
        { "sync", c.syncSwitch.get(), { 24, 304, 117, 22 }, {} },
        { "undo", &c.undoButton, { 228, 9, 30, 27 }, {} },
        { "save", &c.saveButton, { 258, 9, 30, 27 }, {} },
        { "preset", &c.presetCombo, { 288, 9, 158, 27 }, {} },
    };
    // Each child's index must exceed the one before it, so the table's order is the stacking
    // order, back to front; the caption loop carries this value on, which puts every caption above
    // every control.
    int previous = -1;
    for (const auto& child : children)
    {
        SCOPED_TRACE (child.name);
        ASSERT_NE (child.child, nullptr);
        EXPECT_EQ (child.child->getParentComponent(), &c);
        EXPECT_TRUE (child.child->isVisible());
        EXPECT_EQ (child.child->getBounds(), child.bounds);
        // An empty shift means an identity transform; the others are sub-pixel or small offsets
        // laid over whole-pixel bounds, for example the gain knob drawn 17 pixels lower than its
        // bounds.
        EXPECT_EQ (child.child->getTransform(), juce::AffineTransform::translation (child.shift.x, child.shift.y));
        const auto index = c.getIndexOfChildComponent (child.child);
        EXPECT_GT (index, previous);
        previous = index;
    }

    // The preset bar is one row of touching segments.
    EXPECT_EQ (c.undoButton.getRight(), c.saveButton.getX());
    EXPECT_EQ (c.saveButton.getRight(), c.presetCombo.getX());
    // The bypass chip starts at 446, which is 288 + 158, the preset box's right edge.
    EXPECT_EQ (c.presetCombo.getRight(), c.bypassChip->getX());

    // The captions come last, above everything, and take no clicks.
    const struct
    {
        const char* text;
        juce::Rectangle<int> bounds;
    } captions[] {
        { "TIME", { 20, 292, 124, 10 } },     { "SYNC", { 24, 326, 117, 10 } },  { "SIDECHAIN", { 278, 326, 88, 10 } },
        { "FEEDBACK", { 155, 238, 47, 10 } }, { "WIDTH", { 215, 273, 43, 10 } }, { "SAT", { 392, 238, 47, 10 } },
        { "RING", { 437, 273, 43, 10 } },     { "MIX", { 157, 326, 43, 10 } },   { "DUCK", { 365, 326, 37, 10 } },
        { "ATT", { 404, 326, 37, 10 } },      { "REL", { 443, 326, 37, 10 } },   { "RES", { 188, 423, 43, 10 } },
        { "FREQ", { 245, 423, 43, 10 } },
    };
    // Asserted rather than expected, so the loop never indexes past the label array when the
    // counts differ.
    ASSERT_EQ (c.labels.size(), (int) std::size (captions));
    for (size_t i = 0; i < std::size (captions); ++i)
    {
        auto* label = c.labels[(int) i];
        SCOPED_TRACE (captions[i].text);
        EXPECT_EQ (label->getText(), captions[i].text);
        EXPECT_EQ (label->getBounds(), captions[i].bounds);
        EXPECT_GT (c.getIndexOfChildComponent (label), previous);
        previous = c.getIndexOfChildComponent (label);
        bool self = true, inner = true;
        // Both flags start true, so a label that left them untouched would fail; only the label's
        // own flag is checked, not its children's.
        label->getInterceptsMouseClicks (self, inner);
        EXPECT_FALSE (self);
    }

    // Neither display takes clicks.
    for (juce::Component* screen : { (juce::Component*) &c.filterCurve, (juce::Component*) &c.bufferDisplay })
    {
        bool self = true, inner = true;
        screen->getInterceptsMouseClicks (self, inner);
        EXPECT_FALSE (self);
    }
}

// Each control follows its own parameter: a host's change shows on the control.
TEST_F (EditorShellTest, EveryControlFollowsItsParameter)
{
    DelayEditor editor (processor);
    auto& c = editor.content;
    const struct
    {
        const char* id;
        juce::Slider* slider;
    } sliders[] {
        { "feedback", &c.feedbackKnob },   { "mix", &c.mixKnob },
        { "width", &c.widthKnob },         { "lockSat", &c.lockSatKnob },
        { "lockRing", &c.lockRingKnob },   { "scDuck", &c.duckKnob },
        { "scAttack", &c.duckAttackKnob }, { "scRelease", &c.duckReleaseKnob },
        { "filterHz", &c.filterFreqKnob }, { "filterRes", &c.filterResKnob },
        { "outGain", &c.outGainKnob },     { "filterEnv", &c.filterEnvSlider },
        { "inGain", c.inputTrim.get() },
    };
    for (const auto& s : sliders)
    {
        SCOPED_TRACE (s.id);
        // Two distinct values, so a slider stuck at either one fails; the tolerance is 1e-4 of the
        // parameter's full range.
        for (const auto normalised : { 0.3f, 0.8f })
        {
            param (s.id).setValueNotifyingHost (normalised);
            EXPECT_NEAR (s.slider->getValue(), param (s.id).convertFrom0to1 (normalised),
                         1e-4 * (param (s.id).getNormalisableRange().getRange().getLength()));
        }
    }

    const struct
    {
        const char* id;
        juce::Button* button;
    } toggles[] { { "lock", &c.lockButton },
                  { "srcMute", &c.muteSourceToggle },
                  { "pingPong", &c.pingPongToggle },
                  { "lockJitter", &c.jitterToggle.led } };
    for (const auto& t : toggles)
    {
        SCOPED_TRACE (t.id);
        for (const auto on : { true, false })
        {
            param (t.id).setValueNotifyingHost (on ? 1.0f : 0.0f);
            // For the jitter control the button that follows the parameter is its led member, not
            // the control itself.
            EXPECT_EQ (t.button->getToggleState(), on);
        }
    }

    set ("sync", 0.0f);
    EXPECT_FALSE (c.syncSwitch->on);
    set ("sync", 1.0f);
    EXPECT_TRUE (c.syncSwitch->on);
    // The switch's on state is the left side, so choice 1 turns it off.
    set ("scSource", 1.0f); // "EXT", the right side
    EXPECT_FALSE (c.duckSourceSwitch->on);
    set ("scSource", 0.0f);
    EXPECT_TRUE (c.duckSourceSwitch->on);
    // Choices 1 and 2 sit the other way round on the switch: choice 2 is the middle stop and
    // choice 1 the last.
    for (const auto& [choice, stop] : { std::pair { 0, 0 }, std::pair { 2, 1 }, std::pair { 1, 2 } })
    {
        set ("filterType", (float) choice);
        EXPECT_EQ (c.filterTypeSwitch->selectedIndex, stop);
    }
    set ("bypass", 1.0f);
    EXPECT_TRUE (c.bypassChip->isBypassed());
    set ("lockTimeOffset", 12.5f);
    EXPECT_FLOAT_EQ (c.lockTimeHandle->getValue(), 12.5f);
    // Sync goes off first, so the time knob shows free milliseconds and its position can be
    // compared with the delay parameter's normalised value.
    set ("sync", 0.0f);
    set ("delayMs", 1000.0f);
    EXPECT_FALSE (c.timeKnob->activeMode());
    EXPECT_NEAR (c.timeKnob->normalised(), param ("delayMs").convertTo0to1 (1000.0f), 1e-6);
}

// A turn of a knob is one undo step, and the undo button takes it back.
TEST_F (EditorShellTest, UndoButtonTakesBackAKnobTurn)
{
    DelayEditor editor (processor);
    auto& knob = editor.content.feedbackKnob;
    const auto before = knob.getValue();
    // Clearing the history first makes the single counted step this gesture's alone.
    tolve::testing::clearUndo (processor);

    Pointer pointer { knob };
    // The knob is 47 pixels square, so 23, 23 is its centre; a drag of 20 pixels upward raises the
    // value, and down, drag and up together must make one step.
    pointer.down ({ 23.0f, 23.0f });
    pointer.drag ({ 23.0f, 3.0f });
    pointer.up ({ 23.0f, 3.0f });
    ASSERT_GT (knob.getValue(), before);
    EXPECT_EQ (tolve::testing::undoSteps (processor).size(), 1);
    EXPECT_EQ (editor.content.adjustedParameterId, "feedback");

    editor.content.undoButton.triggerClick();
    // The message loop runs for 50 ms before the check, so any work queued by the click has run
    // first.
    pump (50);
    EXPECT_DOUBLE_EQ (knob.getValue(), before);
}

// Closing the editor with a menu open must close the menu first: it draws with one of the panel's
// look-and-feels, which go with the panel. The menu here is the kind a control's value choice
// opens: nothing else would close it.
TEST_F (EditorShellTest, ClosesWithAMenuOpen)
{
    // A real desktop window and a modal menu need a display; without one the test stops here.
    ASSERT_TRUE (display);
    auto editor = std::make_unique<DelayEditor> (processor);
    editor->addToDesktop (0);
    editor->setVisible (true);
    pump (100);
    juce::PopupMenu menu;
    // The menu draws with a look-and-feel the panel owns, so it must be gone before the panel is
    // destroyed.
    menu.setLookAndFeel (&editor->content.presetBarLookAndFeel);
    menu.addItem (1, "1/4");
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (editor->content.timeKnob.get()));
    auto& modal = *juce::ModalComponentManager::getInstance();
    // An asynchronous menu registers as a modal component; a count of one confirms it opened.
    ASSERT_EQ (modal.getNumModalComponents(), 1);

    editor = nullptr;
    // Destroying the editor must dismiss the menu at once, not on a later loop pass.
    EXPECT_EQ (modal.getNumModalComponents(), 0);
    pump (200);
    // After the loop has run, dismissAllActiveMenus returning true would mean a menu survived the
    // editor.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()) << "a menu outlived the editor";
}

// Hosts open and close editors in quick succession, open them before preparing the processor, and
// ask for any size.
TEST_F (EditorShellTest, OpensAndClosesManyTimesAtAnySize)
{
    // The processor is prepared only partway through round 3, so rounds 0 to 2 tick and paint an
    // unprepared processor and the later rounds a prepared one.
    for (int i = 0; i < 8; ++i)
    {
        DelayEditor editor (processor);
        for (const auto& [w, h] :
             { std::pair { 0, 0 }, std::pair { 1, 100000 }, std::pair { 3000, 17 }, std::pair { 100000, 100000 } })
        {
            // Sizes include zero, one pixel wide and very large; at 0 x 0 the last scale stays,
            // and 1 x 100000 gives 1 / 495, small but not zero, so the transform stays invertible.
            editor.setSize (w, h);
            EXPECT_FALSE (editor.content.getTransform().isSingularity());
        }
        if (i == 3)
            processor.prepareToPlay (44100.0, 256);
        // The timer tick is called directly, so it runs without waiting for the 30 Hz timer.
        editor.content.timerCallback();
        juce::Image image (juce::Image::ARGB, 64, 64, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        // Painting into a 64 x 64 image exercises every child's paint at whatever scale the last
        // size left.
        editor.paintEntireComponent (g, true);
    }
}
} // namespace

// The panel's mirror of the engine: the readout's text for each control, which control the pointer
// selects, and what each tick of the 30 Hz timer takes from the processor.

#include "editor/DelayEditor.h"
#include "editor/EngineMirror.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <thread>

namespace
{
// A processor whose parameters a test sets in their own units.
struct Engine
{
    DelayProcessor processor;

    juce::RangedAudioParameter& param (const char* id) { return *processor.parameters.getParameter (id); }
    void set (const char* id, float plain) { param (id).setValueNotifyingHost (param (id).convertTo0to1 (plain)); }
};

struct EngineMirrorTest : ::testing::Test, Engine
{
    juce::ScopedJuceInitialiser_GUI init;
};

TEST_F (EngineMirrorTest, ReadoutTextPerControl)
{
    const struct
    {
        const char* id;
        std::function<void (Engine&)> state;
        const char* text;
    } rows[] {
        { "time", [] (Engine& t) { t.set ("sync", 0.0f); }, "375.0 ms" },
        { "time",
          [] (Engine& t) {
              t.set ("sync", 0.0f);
              t.set ("delayMs", 1234.56f);
          },
          "1234.6 ms" },
        { "time", [] (Engine& t) { t.set ("sync", 1.0f); }, "1/8." },
        { "time",
          [] (Engine& t) {
              t.set ("sync", 1.0f);
              t.set ("division", 7.0f);
          },
          "1/2T" },
        // The loop time the lock will use, not the offset.
        { "lockTimeOffset",
          [] (Engine& t) {
              t.set ("sync", 0.0f);
              t.set ("delayMs", 400.0f);
              t.set ("lockTimeOffset", 10.0f);
          },
          "440.0 ms" },
        { "lockTimeOffset",
          [] (Engine& t) {
              t.set ("sync", 0.0f);
              t.set ("delayMs", 4000.0f);
              t.set ("lockTimeOffset", 25.0f);
          },
          "4000.0 ms" },
        { "filterEnv", [] (Engine& t) { t.set ("filterEnv", 1.5f); }, "+1.50 oct" },
        { "filterEnv", [] (Engine& t) { t.set ("filterEnv", -0.25f); }, "-0.25 oct" },
        { "filterEnv", [] (Engine& t) { t.set ("filterEnv", 0.0f); }, "0.00 oct" },
        { "scRelease", [] (Engine& t) { t.set ("scRelease", 250.0f); }, "250 ms" },
        { "scAttack", [] (Engine& t) { t.set ("scAttack", 12.3f); }, "12.3 ms" },
        { "filterHz", [] (Engine& t) { t.set ("filterHz", 2000.0f); }, "2000.0 Hz" },
        { "lockRing", [] (Engine& t) { t.set ("lockRing", 440.0f); }, "440.0 Hz" },
        { "outGain", [] (Engine& t) { t.set ("outGain", -6.0f); }, "-6.0 dB" },
        { "feedback", [] (Engine&) {}, "0.400" },
        { "scDuck", [] (Engine& t) { t.set ("scDuck", 0.25f); }, "0.250" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.id) + " -> " + row.text);
        Engine t;
        row.state (t);
        const auto text = tolve::readoutText (t.processor, row.id);
        ASSERT_TRUE (text.has_value());
        EXPECT_EQ (*text, row.text);
    }
    EXPECT_FALSE (tolve::readoutText (processor, "noSuchParameter").has_value());
}

// The readout follows the control last touched or pointed at, automation included; an ID without
// a value leaves it as it was.
TEST_F (EngineMirrorTest, ReadoutFollowsTheControlAndItsParameter)
{
    DelayEditor editor (processor);
    auto& c = editor.content;
    EXPECT_TRUE (c.bufferDisplay.adjustmentText.isEmpty());

    c.selectReadout ("outGain");
    EXPECT_EQ (c.bufferDisplay.adjustmentText, "0.0 dB");
    set ("outGain", 3.0f);
    c.timerCallback();
    EXPECT_EQ (c.bufferDisplay.adjustmentText, "3.0 dB");
    c.selectReadout ("noSuchParameter");
    EXPECT_EQ (c.bufferDisplay.adjustmentText, "3.0 dB");

    // The pointer entering a control, or anything inside it, selects the control's value; the
    // captions and the panel select nothing.
    juce::Component inner;
    c.filterResKnob.addAndMakeVisible (inner);
    const auto enter = [&c] (juce::Component& target) {
        const auto source = juce::Desktop::getInstance().getMainMouseSource();
        c.mouseEnter (juce::MouseEvent (source, {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target,
                                        juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 0, false));
    };
    const struct
    {
        juce::Component* target;
        const char* selected;
    } entries[] {
        { &c.feedbackKnob, "feedback" },
        { &inner, "filterRes" },
        { c.timeKnob.get(), "time" },
        { c.labels[0], "time" },
        { &c, "time" },
        { c.lockTimeHandle.get(), "lockTimeOffset" },
        { &c.filterEnvSlider, "filterEnv" },
        { &c.presetCombo, "filterEnv" },
    };
    for (const auto& e : entries)
    {
        enter (*e.target);
        EXPECT_EQ (c.adjustedParameterId, e.selected);
    }
}

TEST_F (EngineMirrorTest, TickMirrorsLockAndPresetName)
{
    DelayEditor editor (processor);
    auto& c = editor.content;
    EXPECT_FALSE (c.lockTimeHandle->locked);
    set ("lock", 1.0f);
    c.timerCallback();
    EXPECT_TRUE (c.lockTimeHandle->locked);
    set ("lock", 0.0f);
    c.timerCallback();
    EXPECT_FALSE (c.lockTimeHandle->locked);

    EXPECT_EQ (c.presetCombo.getText(), "INIT");
    processor.parameters.setPresetName ("Dub Echo", nullptr);
    c.timerCallback();
    EXPECT_EQ (c.presetCombo.getText(), "Dub Echo");
}

// Each tick takes the peaks the engine left (so it starts afresh) into the meters' ballistics.
TEST_F (EngineMirrorTest, TickTakesThePeaksIntoTheMeters)
{
    DelayEditor editor (processor);
    auto& c = editor.content;
    processor.inputPeaks[0] = 0.5f;
    processor.inputPeaks[1] = std::numeric_limits<float>::infinity();
    processor.outputPeaks[0] = 1.0f;
    processor.outputPeaks[1] = -1.0f;
    c.timerCallback();
    EXPECT_EQ (processor.inputPeaks[0].load(), 0.0f);
    EXPECT_EQ (processor.outputPeaks[0].load(), 0.0f);
    EXPECT_EQ (c.meters[0].level, 0.5f);
    EXPECT_EQ (c.meters[1].level, 0.0f); // not a level
    EXPECT_EQ (c.meters[2].level, 1.0f);
    EXPECT_GT (c.meters[2].clipHold, 0.0f);
    EXPECT_EQ (c.meters[3].level, 0.0f);

    // Silence lets them fall.
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    c.timerCallback();
    EXPECT_LT (c.meters[0].level, 0.5f);
    EXPECT_GT (c.meters[0].level, 0.0f);
}

// The envelope's glow rises quickly and falls slowly, and only while the engine runs; meanwhile the
// filter curve shows the cutoff the envelope moves, then the plain one.
TEST_F (EngineMirrorTest, EnvelopeEasesAndMovesTheCurve)
{
    DelayEditor editor (processor);
    auto& c = editor.content;
    set ("filterType", 1.0f);
    set ("filterHz", 1000.0f);
    processor.uiFilterCutoff = 4000.0f;
    processor.uiEnvelopeActivity = 1.0f;

    const auto curveAt = [] (float cutoff) {
        tolve::FilterCurve curve;
        curve.setType (1);
        curve.setCutoff (cutoff);
        return curve.gainDbAt (2000.0f);
    };

    // No block yet: not running.
    c.timerCallback();
    EXPECT_EQ (c.filterEnvSlider.envelopeLevel, 0.0f);
    EXPECT_FLOAT_EQ (c.filterCurve.gainDbAt (2000.0f), curveAt (1000.0f));

    processor.processedSamples += 512;
    c.timerCallback();
    EXPECT_NEAR (c.filterEnvSlider.envelopeLevel, 0.7f, 1e-6f);
    EXPECT_FLOAT_EQ (c.filterCurve.gainDbAt (2000.0f), curveAt (4000.0f));
    processor.processedSamples += 512;
    c.timerCallback();
    EXPECT_NEAR (c.filterEnvSlider.envelopeLevel, 0.91f, 1e-6f);

    // A host that stops calling: after 150 ms the engine counts as stopped and the glow falls.
    std::this_thread::sleep_for (std::chrono::milliseconds (160));
    c.timerCallback();
    EXPECT_NEAR (c.filterEnvSlider.envelopeLevel, 0.91f - 0.91f * 0.18f, 1e-6f);
    EXPECT_FLOAT_EQ (c.filterCurve.gainDbAt (2000.0f), curveAt (1000.0f));
    for (int i = 0; i < 60; ++i)
        c.timerCallback();
    EXPECT_EQ (c.envelopeDisplay, 0.0f);
    EXPECT_LT (c.filterEnvSlider.envelopeLevel, 0.002f);
    EXPECT_FLOAT_EQ (c.filterCurve.gainDbAt (2000.0f), curveAt (1000.0f));

    // Values the engine never sends are no envelope at all.
    processor.processedSamples += 512;
    processor.uiEnvelopeActivity = std::numeric_limits<float>::quiet_NaN();
    c.timerCallback();
    EXPECT_EQ (c.envelopeDisplay, 0.0f);
}
} // namespace

#pragma once

#include "artwork/FrameWorker.h"
#include "artwork/GraphiteKnobLookAndFeel.h"
#include "artwork/InlaidLogo.h"
#include "artwork/PressedMetalMark.h"
#include "controls/BarComboLookAndFeel.h"
#include "controls/BypassChip.h"
#include "controls/DualModeKnob.h"
#include "controls/EnvelopeSlider.h"
#include "controls/IconButton.h"
#include "controls/InputTrimControl.h"
#include "controls/JitterToggle.h"
#include "controls/LedToggle.h"
#include "controls/LockTimeHandle.h"
#include "controls/NaturalAmberLockButton.h"
#include "controls/ThreePositionSwitch.h"
#include "controls/TimeKnobFrames.h"
#include "controls/ToggleSwitch.h"
#include "controls/TolveLookAndFeel.h"
#include "controls/UserSlider.h"
#include "editor/PanelArtwork.h"
#include "editor/displays/BufferVisualizer.h"
#include "editor/displays/FilterCurve.h"
#include "editor/displays/MeterChannel.h"
#include "processor/PluginProcessor.h"

#include <memory>
#include <vector>

namespace tolve
{
// The whole front panel in its 495 x 457 design space: it builds and wires every control and
// display, paints the panel behind them (PanelPainting.cpp) and mirrors the engine on a 30 Hz timer
// (EngineMirror.cpp). The window scales it as a whole. It hears the mouse entering any of its
// descendants, for the screen's readout.
class TolveContent : public juce::Component, public juce::Timer
{
public:
    explicit TolveContent (DelayProcessor&);
    ~TolveContent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;
    void mouseEnter (const juce::MouseEvent&) override;

    // Recomputes the readout of `adjustedParameterId` and hands it to the screen when it changed.
    void refreshAdjustmentReadout();
    // Shows `id` on the readout from now on.
    void selectReadout (const juce::String& id);

    // Typed value entry over `control`, and its closing; nothing yet.
    void enterValue (juce::RangedAudioParameter&, juce::Component& control);
    void closeValueEntry (bool refocus);

    // Builds the header logo and the footer mark in a pressed finish (the panel uses grained, with
    // the raised amber gem), from the process's kept artwork.
    void setLogoFinish (product_logo::PressedFinish, bool raisedAmber);

    //==============================================================================
    juce::String adjustedParameterId;
    DelayProcessor& processor;

    // The pictures every editor shares; they are made on other threads while the members below are
    // constructed.
    std::shared_future<const PanelArtwork*> artwork = PanelArtwork::prepare();

    // Renders knob frames off the message thread for the time knob and both knob look-and-feels:
    // declared before them, since they forget their requests on destruction.
    artwork::FrameWorker frameWorker;

    tolve::LookAndFeel lookAndFeel;
    skin::GraphiteKnobLookAndFeel knobLookAndFeel;
    skin::GraphiteKnobLookAndFeel gainKnobLookAndFeel;
    BarComboLookAndFeel presetBarLookAndFeel;
    TimeKnobFrames timeKnobFrames { frameWorker };

    UserSlider feedbackKnob, mixKnob, widthKnob, lockSatKnob, lockRingKnob, duckKnob, duckAttackKnob, duckReleaseKnob,
        filterFreqKnob, filterResKnob, outGainKnob;
    EnvelopeSlider filterEnvSlider;

    // Envelope animation (EngineMirror.cpp).
    float envelopeDisplay = 0.0f;
    std::int64_t lastProcessedSamples = -1;
    double lastProcessedSamplesTime = 0.0;

    std::unique_ptr<DualModeKnob> timeKnob;
    skin::NaturalAmberLockButton lockButton { "LOCK" };
    float panelSwellSize = 68.0f;
    juce::Image panelSwell;
    std::unique_ptr<TolveLockTimeHandle> lockTimeHandle;
    std::unique_ptr<kestrun::InputTrimControl> inputTrim;
    LedToggle muteSourceToggle { "MUTE SOURCE" };
    std::unique_ptr<ToggleSwitch> syncSwitch, duckSourceSwitch;
    LedToggle pingPongToggle { "PING PONG" };
    TolveJitterToggle jitterToggle;
    std::unique_ptr<BypassChip> bypassChip;
    juce::OwnedArray<juce::Label> labels;
    BufferVisualizer bufferDisplay { processor, lookAndFeel };

    // The static panel in device pixels and the pixel scale it was drawn for (PanelPainting.cpp).
    juce::Image panelCache;
    float panelCacheScale = 0.0f;
    juce::Image panelTexture;
    std::shared_ptr<const product_logo::InlaidLogo> logoInlay;
    product_logo::PressedMetalMark footerMark;

    FilterCurve filterCurve;
    std::unique_ptr<ThreePositionSwitch> filterTypeSwitch;
    IconButton undoButton { "undo" }, saveButton { "save" };
    juce::ComboBox presetCombo;
    juce::TextEditor valueEntry;
    juce::Component::SafePointer<juce::Component> valueEntryTarget;

    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;

    // Meter ballistics: input left and right, output left and right (EngineMirror.cpp).
    std::array<MeterChannel, 4> meters;
    double lastMeterTime = juce::Time::getMillisecondCounterHiRes();

private:
    juce::Font mono (float height) const;
    void setUpSlider (UserSlider&, const juce::String& id, juce::Colour);
    void setUpToggle (juce::Button&, const juce::String& id, juce::Colour);
    void addLabel (const juce::String& text, juce::Rectangle<int> bounds);
    void installPainters();
    // The frames the knobs show at first: asked of the worker before the controls are built, then
    // rendered in parallel where it has not finished, so that the first paint is complete.
    void requestStartingFrames();
    void warmKnobFrames();
    juce::RangedAudioParameter& parameter (const juce::String& id) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TolveContent)
};
} // namespace tolve

/*
 * Turns the processor's parameters and audio-thread values into what the panel shows: the readout
 * text for the control last pointed at and, on each timer tick, the lock state, preset name,
 * envelope light, filter curve and meters. The tick reads atomics, reads the preset name under its
 * lock, and repaints a control only when what it shows has changed. The content's mouseEnter
 * chooses the readout by the parameter ID stored on the hovered control or one of its parents.
 */
#include "editor/EngineMirror.h"

#include "editor/PanelLayout.h"
#include "editor/TolveContent.h"

#include <cmath>
#include <tuple>

namespace tolve
{
namespace
{
// Fixed decimals; with none, the whole number (the framework would print every digit instead).
juce::String fixed (float value, int decimals)
{
    // For example, 2.6 with 0 decimals gives "3", not "2.6" with all its digits.
    return decimals > 0 ? juce::String (value, decimals) : juce::String (juce::roundToInt (value));
}

float finiteOrZero (float v) { return std::isfinite (v) ? v : 0.0f; }
} // namespace

float rawValue (const DelayProcessor& processor, const char* id)
{
    // Dereferences the result without a check, so id must name an existing parameter. The value is
    // in the parameter's own range, not normalised.
    return processor.parameters.getRawParameterValue (id)->load();
}

std::optional<juce::String> readoutText (const DelayProcessor& processor, const juce::String& id)
{
    const auto& state = processor.parameters;
    if (id == "time")
    {
        // With sync on (above 0.5), the readout is the division's text; otherwise it is the delay
        // in ms with one decimal, such as "375.0 ms".
        if (rawValue (processor, "sync") > 0.5f)
            return state.getParameter ("division")->getCurrentValueAsText();
        return fixed (rawValue (processor, "delayMs"), 1) + " ms";
    }

    const auto* raw = state.getRawParameterValue (id);
    if (raw == nullptr)
        return std::nullopt;
    const auto value = raw->load();

    // The offset is a percentage of the target delay: a 500 ms target with an offset of 20 gives
    // 500 x 1.2 = 600.0 ms, clamped to 1 to 4000 ms.
    if (id == "lockTimeOffset")
        return fixed (juce::jlimit (1.0f, 4000.0f, processor.targetDelayMs() * (1.0f + 0.01f * value)), 1) + " ms";
    // Only positive values get a plus sign. A value equal to zero prints as 0.00, so -0.0 shows no
    // minus sign.
    if (id == "filterEnv")
        return (value > 0.0f ? "+" : "") + fixed (value == 0.0f ? 0.0f : value, 2) + " oct";
    if (id == "scRelease")
        return fixed (value, 0) + " ms";
    if (id == "scAttack")
        return fixed (value, 1) + " ms";
    if (id == "filterHz" || id == "lockRing")
        return fixed (value, 1) + " Hz";
    if (id == "outGain")
        return fixed (value, 1) + " dB";
    // Any other ID shows its raw value with three decimals, such as "0.250".
    return fixed (value, 3);
}

void TolveContent::refreshAdjustmentReadout()
{
    if (adjustedParameterId.isEmpty())
        return;
    const auto text = readoutText (processor, adjustedParameterId);
    // No repaint when the ID has no value or the text is unchanged.
    if (! text || *text == bufferDisplay.adjustmentText)
        return;
    bufferDisplay.adjustmentText = *text;
    bufferDisplay.repaint();
}

void TolveContent::mouseEnter (const juce::MouseEvent& e)
{
    // Walks from the component under the mouse up to this content. The first component carrying
    // the property chooses the readout, so a child's ID wins over its parent's.
    for (auto* c = e.originalComponent; c != nullptr && c != this; c = c->getParentComponent())
        if (const auto* id = c->getProperties().getVarPointer ("tolveScreenParameter"))
        {
            selectReadout (id->toString());
            return;
        }
}

void TolveContent::timerCallback()
{
    refreshAdjustmentReadout();

    const auto locked = rawValue (processor, "lock") > 0.5f;
    if (locked != lockTimeHandle->locked)
    {
        lockTimeHandle->locked = locked;
        lockTimeHandle->repaint();
    }

    juce::String name;
    {
        const juce::ScopedLock hold (processor.parameters.nameLock);
        name = processor.parameters.presetName;
    }
    // Only a differing name is set, and without notification, so the combo's own change handling
    // does not run.
    if (name != presetCombo.getText())
        presetCombo.setText (name, juce::dontSendNotification);

    // The engine runs while blocks keep coming; a host that stops calling leaves the count alone.
    const auto processed = processor.processedSamples.load();
    const auto now = juce::Time::getMillisecondCounterHiRes();
    // Running means the sample count moved within the last 150 ms. A host that stopped 200 ms ago
    // reads as stopped, and the envelope target drops to 0.
    if (processed != lastProcessedSamples)
    {
        lastProcessedSamples = processed;
        lastProcessedSamplesTime = now;
    }
    const auto running = now - lastProcessedSamplesTime < 150.0 && processed > 0;

    // Quick to rise and slow to fall, like the envelope the ear follows.
    const auto target = running ? juce::jlimit (0.0f, 1.0f, finiteOrZero (processor.uiEnvelopeActivity.load())) : 0.0f;
    // Each tick covers 70% of the gap when rising and 18% when falling. From 0 toward 1 it shows
    // 0.7 after one tick; from 1 toward 0 it shows 0.82, then about 0.67.
    envelopeDisplay += (target - envelopeDisplay) * (target > envelopeDisplay ? 0.7f : 0.18f);
    // Below 0.002 the level snaps to 0, so a falling display settles instead of creeping toward
    // zero forever.
    if (envelopeDisplay < 0.002f)
        envelopeDisplay = 0.0f;
    if (std::abs (envelopeDisplay - filterEnvSlider.envelopeLevel) > 0.002f)
    {
        filterEnvSlider.envelopeLevel = envelopeDisplay;
        filterEnvSlider.repaint();
    }

    // The curve repaints itself only when what it shows changes.
    auto cutoff = rawValue (processor, "filterHz");
    // While the envelope is active, the curve follows the cutoff the engine is using rather than
    // the knob's setting.
    if (running && envelopeDisplay > 0.002f)
        cutoff = processor.uiFilterCutoff.load();
    filterCurve.setCutoff (cutoff);
    filterCurve.setResonance (rawValue (processor, "filterRes"));
    filterCurve.setType ((int) finiteOrZero (rawValue (processor, "filterType")));
    filterCurve.setSampleRate (processor.uiSampleRate.load());

    // Meters: the peaks since the last tick, taken so the audio thread starts afresh.
    const auto meterTime = juce::Time::getMillisecondCounterHiRes();
    auto seconds = (meterTime - lastMeterTime) / 1000.0;
    // A negative, NaN or infinite interval counts as zero; the update below also caps it at 60 s.
    if (! (seconds >= 0.0) || ! std::isfinite (seconds))
        seconds = 0.0;
    lastMeterTime = meterTime;
    // exchange zeroes each peak as it is read, so each peak is shown once and the next tick sees
    // only newer ones. The order is input left and right, then output left and right.
    const float peaks[] { processor.inputPeaks[0].exchange (0.0f), processor.inputPeaks[1].exchange (0.0f),
                          processor.outputPeaks[0].exchange (0.0f), processor.outputPeaks[1].exchange (0.0f) };
    const auto shown = [] (const MeterChannel& m) { return std::tuple { m.level, m.peak, m.clipHold > 0.0f }; };
    bool changed[2] {};
    for (size_t i = 0; i < meters.size(); ++i)
    {
        const auto before = shown (meters[i]);
        meters[i].update (peaks[i], std::min (seconds, 60.0));
        // Meters 0 and 1 are the input and 2 and 3 the output, so i / 2 folds each pair into one
        // repaint flag.
        changed[i / 2] = changed[i / 2] || shown (meters[i]) != before;
    }
    // Only the lights change; a silent meter repaints nothing.
    if (changed[0])
        repaint (layout::inputMeterLights);
    if (changed[1])
        repaint (layout::outputMeterLights);
}
} // namespace tolve

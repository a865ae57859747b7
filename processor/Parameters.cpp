/*
 * Builds the host-facing parameter layout and turns raw parameter values into a delay time. Every
 * parameter is added through helpers that stamp version 1 into its ParameterID, with float bounds
 * and defaults taken from the ranges in Parameters.h, so the layout and the code that sanitises
 * raw values agree. delayTimeMs needs only raw floats and a tempo, so it can run without the
 * parameter objects.
 */
#include "processor/Parameters.h"

namespace tolve
{
namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

// A skew below 1 gives the lower part of the range more of the control's travel; false keeps the
// skew one-sided, and the label is attached only when given.
void addFloat (Layout& layout, const char* id, const char* name, FloatRange r, float interval, float skew,
               const char* label)
{
    auto attributes = juce::AudioParameterFloatAttributes();
    if (label != nullptr)
        attributes = attributes.withLabel (label);

    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { id, 1 }, name, juce::NormalisableRange<float> (r.minimum, r.maximum, interval, skew, false),
        r.defaultValue, attributes));
}

void addBool (Layout& layout, const char* id, const char* name, bool defaultValue)
{
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, name, defaultValue));
}

void addChoice (Layout& layout, const char* id, const char* name, const juce::StringArray& choices, int defaultIndex)
{
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 1 }, name, choices, defaultIndex));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout makeParameterLayout()
{
    namespace id = paramIds;
    Layout layout;
    addFloat (layout, id::delayMs, "Delay Time", ranges::delayMs, 0.1f, 0.4f, "ms");
    addFloat (layout, id::feedback, "Feedback", ranges::feedback, 0.001f, 1.0f, nullptr);
    addFloat (layout, id::mix, "Mix", ranges::mix, 0.001f, 1.0f, nullptr);
    addBool (layout, id::sync, "Tempo Sync", true);
    // The choice order must match divisionBeats index for index; the default, index 5, is 1/8.
    // (0.75 beats), which at 120 bpm gives 375 ms, the free delay's default.
    addChoice (layout, id::division, "Division",
               { "1/16", "1/8T", "1/16.", "1/8", "1/4T", "1/8.", "1/4", "1/2T", "1/4.", "1/2", "1/1" }, defaultDivision);
    addBool (layout, id::lock, "Lock", false);
    addFloat (layout, id::lockSat, "Lock Saturation", ranges::lockSat, 0.001f, 1.0f, nullptr);
    addFloat (layout, id::lockRing, "Lock Ring Mod", ranges::lockRing, 0.1f, 0.25f, "Hz");
    addChoice (layout, id::filterType, "Filter Type", { "HP", "LP", "Notch" }, 0);
    addFloat (layout, id::filterHz, "Filter Freq", ranges::filterHz, 0.1f, 0.25f, "Hz");
    addFloat (layout, id::filterRes, "Resonance", ranges::filterRes, 0.001f, 1.0f, nullptr);
    addBool (layout, id::pingPong, "Ping Pong", false);
    addFloat (layout, id::width, "Width", ranges::width, 0.001f, 1.0f, nullptr);
    addFloat (layout, id::scDuck, "Duck", ranges::scDuck, 0.001f, 1.0f, nullptr);
    addFloat (layout, id::scAttack, "Duck Attack", ranges::scAttack, 0.1f, 0.4f, "ms");
    addFloat (layout, id::scRelease, "Duck Release", ranges::scRelease, 1.0f, 0.4f, "ms");
    addChoice (layout, id::scSource, "Duck Source", { "Input", "Sidechain" }, 0);
    addFloat (layout, id::outGain, "Output", ranges::outGain, 0.1f, 1.0f, "dB");
    addBool (layout, id::srcMute, "Mute Source", false);
    addBool (layout, id::bypass, "Bypass", false);
    addFloat (layout, id::filterEnv, "Filter Envelope", ranges::filterEnv, 0.01f, 1.0f, "oct");
    addBool (layout, id::lockJitter, "Lock Jitter", false);
    addFloat (layout, id::lockTimeOffset, "Locked Loop Time", ranges::lockTimeOffset, 0.01f, 1.0f, "%");
    addFloat (layout, id::inGain, "Input Gain", ranges::inGain, 0.1f, 1.0f, "dB");
    return layout;
}

float delayTimeMs (float syncRaw, float divisionRaw, float delayMsRaw, double bpm) noexcept
{
    if (isOn (syncRaw))
    {
        // A damaged index falls back to 1/8., an out-of-range one is clamped to 0 ... 10.
        const auto index = choiceIndex (divisionRaw, static_cast<int> (divisionBeats.size()), defaultDivision);
        // For example 1/4 is index 6, one beat, so 120 bpm gives 60000 / 120 = 500 ms.
        auto ms = static_cast<double> (divisionBeats[static_cast<size_t> (index)]) * 60000.0 / bpm;
        // A tempo of 0 gives infinity and is clamped to 4000 ms, as is 1/1 at 30 bpm (8000 ms); a
        // negative tempo falls to 1 ms.
        if (! (ms >= 1.0)) // also catches NaN from a tempo that slipped through
            ms = 1.0;
        else if (ms > 4000.0)
            ms = 4000.0;
        return static_cast<float> (ms);
    }
    // Free time: non-finite values become 375 ms, the rest are clamped to the same 1 ... 4000 ms
    // span.
    return ranges::delayMs.sanitise (delayMsRaw);
}
} // namespace tolve

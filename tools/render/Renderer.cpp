/*
 * Renders an input through a fresh DelayProcessor offline and reports its level. The input is
 * either a WAV file or the built-in demo signal, and an optional sidechain comes along with it.
 * renderOffline runs the steps in a fixed order: readInputs brings both signals to one rate, and
 * setUpProcessor sets the buses, then the preset, then each --set value. runBlocks then feeds
 * host-sized blocks, optionally followed by a tail, and measure fills the peak and RMS. Each step
 * returns an error string, and the first non-empty one ends the render.
 */
#include "Renderer.h"

#include "DemoSignal.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace render
{
namespace
{
// Builds "start ... end" plus the label when there is one, for out-of-range messages; with no
// label, a 0 to 0.95 range reads "0 ... 0.95".
juce::String describeRange (const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    auto text = juce::String (range.start) + " ... " + juce::String (range.end);
    if (parameter.getLabel().isNotEmpty())
        text << " " << parameter.getLabel();
    return text;
}

// Turns VALUE of "--set ID=VALUE" into a plain parameter value, or explains why it cannot.
juce::String plainValueFor (const juce::RangedAudioParameter& parameter, const juce::String& text, float& value)
{
    const auto id = parameter.getParameterID();

    // The text is lower-cased first, so "ON" and "True" also work; on every error path value is
    // left as the caller set it.
    if (dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr)
    {
        const auto t = text.toLowerCase();
        if (t == "on" || t == "true" || t == "yes" || t == "1")
            value = 1.0f;
        else if (t == "off" || t == "false" || t == "no" || t == "0")
            value = 0.0f;
        else
            return id + " is on or off, not \"" + text + "\"";
        return {};
    }

    if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
    {
        // The name match ignores case and is tried before the text is read as an index. With three
        // choices, "2" picks index 2, while "3" fails the size check and "1.5" fails the floor
        // check.
        const auto index = choice->choices.indexOf (text, true);
        if (index >= 0)
        {
            value = static_cast<float> (index);
            return {};
        }
        const auto number = parseWholeNumber (text);
        if (number && *number == std::floor (*number) && *number >= 0 && *number < choice->choices.size())
        {
            value = static_cast<float> (*number);
            return {};
        }
        return id + " is one of " + choice->choices.joinIntoString (", ") + " (or its index 0 ... "
               + juce::String (choice->choices.size() - 1) + "), not \"" + text + "\"";
    }

    const auto number = parseWholeNumber (text);
    if (! number)
        return id + " needs a number, not \"" + text + "\"";
    // Compared as the parameter stores it, so "0.95" is the top of a 0 ... 0.95 range.
    const auto& range = parameter.getNormalisableRange();
    const auto asFloat = static_cast<float> (*number);
    // Both ends are inclusive.
    if (asFloat < range.start || asFloat > range.end)
        return id + " = " + text + " is out of range (" + describeRange (parameter) + ")";
    value = asFloat;
    return {};
}

void setPlain (juce::RangedAudioParameter& parameter, float value)
{
    // The plain value goes through convertTo0to1 inside a begin/end gesture, the same way a host
    // sends an automation change.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
    parameter.endChangeGesture();
}

juce::AudioChannelSet channelSetFor (int channels)
{
    // Any count other than one becomes stereo; readWav only admits one or two channels.
    return channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
}
// The input (or the demo) and the sidechain, both at the render's rate.
juce::String readInputs (const Options& options, Audio& input, Audio& sidechain)
{
    // An unset input File selects the demo, rendered at --rate or 48000 and never resampled.
    if (options.input == juce::File())
    {
        input.sampleRate = options.sampleRate.value_or (48000.0);
        input.samples = makeDemoSignal (input.sampleRate);
    }
    else
    {
        if (auto error = readWav (options.input, input); error.isNotEmpty())
            return error;
        // Without --rate the render runs at the file's own rate.
        if (options.sampleRate)
            resample (input, *options.sampleRate);
    }

    if (options.sidechain != juce::File())
    {
        if (auto error = readWav (options.sidechain, sidechain); error.isNotEmpty())
            return "Sidechain: " + error;
        // The sidechain follows the input's final rate, so both line up sample for sample in
        // runBlocks.
        resample (sidechain, input.sampleRate);
    }
    return {};
}

// The processor as a host would set it up: its buses, then the preset, then --set on top of it.
juce::String setUpProcessor (DelayProcessor& processor, const Options& options, int channels, int sidechainChannels)
{
    // Bus 0 is the main input and output, sized to the input; bus 1 is the sidechain, disabled
    // when none was read.
    auto layout = processor.getBusesLayout();
    layout.inputBuses.getReference (0) = channelSetFor (channels);
    layout.outputBuses.getReference (0) = channelSetFor (channels);
    layout.inputBuses.getReference (1) = sidechainChannels > 0 ? channelSetFor (sidechainChannels)
                                                               : juce::AudioChannelSet::disabled();
    if (! processor.setBusesLayout (layout))
        return "The processor refused the channel layout";

    // The preset comes before the --set loop so each setting overrides it.
    if (options.preset != juce::File())
    {
        const auto path = options.preset.getFullPathName();
        if (! options.preset.existsAsFile())
            return "Preset " + path + ": no such file";
        if (! processor.loadPreset (options.preset))
            return "Preset " + path
                   + " refused: not a complete Tolve preset (XML with a PARAMS root and "
                     "one PARAM per parameter with an id and a plain number as value, at most 1 MiB)";
    }

    for (const auto& setting : options.settings)
    {
        auto* parameter = processor.parameters.getParameter (setting.id);
        if (parameter == nullptr)
        {
            // The error lists every known ID so a misspelt one can be corrected from the message.
            juce::StringArray ids;
            for (const auto* id : tolve::paramIds::all)
                ids.add (id);
            return "Unknown parameter \"" + setting.id + "\"; the IDs are: " + ids.joinIntoString (", ");
        }
        float value = 0.0f;
        if (auto error = plainValueFor (*parameter, setting.value, value); error.isNotEmpty())
            return error;
        setPlain (*parameter, value);
    }
    return {};
}

// The processor over the input in host blocks, then over silence for the tail when asked. Blocks
// are cut where "Lock" turns on, so it turns on at exactly its sample.
juce::AudioBuffer<float> runBlocks (DelayProcessor& processor, const Options& options, const Audio& input,
                                    const Audio& sidechain, Summary& summary,
                                    const std::function<void (double)>& progress)
{
    const auto rate = input.sampleRate;
    const int channels = input.samples.getNumChannels();
    const int inputLength = input.samples.getNumSamples();
    const int sidechainChannels = sidechain.samples.getNumChannels();
    const int block = options.blockSize;
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);

    // The sample at which "Lock" turns on; -1 for never.
    const juce::int64 lockAt = options.lockAtSeconds
                                   ? static_cast<juce::int64> (std::llround (*options.lockAtSeconds * rate))
                                   : -1;
    auto* lockParameter = processor.parameters.getParameter (tolve::paramIds::lock);

    // io carries the main channels first and the sidechain right after them, sized for the larger
    // of the processor's input and output counts.
    const int hostChannels = std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    juce::AudioBuffer<float> io (hostChannels, block);
    juce::MidiBuffer midi;

    juce::AudioBuffer<float> output (channels, inputLength);
    juce::int64 position = 0;
    juce::int64 length = inputLength;
    // Without --tail the length is fixed at the input's; with it, the loop keeps going until the
    // tail length is settled.
    bool tailDecided = ! options.renderTail;

    while (position < length || ! tailDecided)
    {
        // This runs once, when position reaches the input's end, or right away for an empty input.
        // setSize keeps the rendered samples and zeroes the new ones, and continue restarts with
        // the longer length. A 2.5 s tail at 48000 adds 120000 samples.
        if (! tailDecided && position == inputLength)
        {
            // The tail depends on the parameters in force when the input ends.
            auto tail = processor.getTailLengthSeconds();
            if (! std::isfinite (tail) || tail > longestTailSeconds)
            {
                tail = longestTailSeconds;
                summary.tailCapped = true;
            }
            length = inputLength + static_cast<juce::int64> (std::ceil (tail * rate));
            output.setSize (channels, static_cast<int> (length), true, true);
            tailDecided = true;
            continue;
        }

        auto n = static_cast<int> (std::min<juce::int64> (block, length - position));
        // Until the tail is settled, blocks stop at the input's end, so the tail is measured
        // exactly there.
        if (! tailDecided)
            n = static_cast<int> (std::min<juce::int64> (n, inputLength - position));
        // lockAt is the seconds rounded to the nearest sample, so 1.5 s at 48000 is 72000. With
        // block 512 and lockAt 700, the block at 512 shrinks to 188 samples. The next block starts
        // at 700, where Lock is set before processing. -1 or a point past the end never matches.
        if (lockAt > position && lockAt < position + n)
            n = static_cast<int> (lockAt - position);
        if (lockAt == position)
            setPlain (*lockParameter, 1.0f);

        // setSize avoids reallocating, and clear zeroes every channel, so the tail and anything
        // past the sidechain's end are silence.
        io.setSize (hostChannels, n, false, false, true);
        io.clear();
        for (int c = 0; c < channels; ++c)
            if (position < inputLength)
                io.copyFrom (c, 0, input.samples, c, static_cast<int> (position),
                             static_cast<int> (std::min<juce::int64> (n, inputLength - position)));
        for (int c = 0; c < sidechainChannels; ++c)
        {
            // Once position is past a shorter sidechain, available is negative and the copy is
            // skipped.
            const auto available = std::min<juce::int64> (n, sidechain.samples.getNumSamples() - position);
            if (available > 0)
                io.copyFrom (channels + c, 0, sidechain.samples, c, static_cast<int> (position),
                             static_cast<int> (available));
        }

        // processBlock works in place; afterwards the first channels of io hold the output.
        processor.processBlock (io, midi);

        for (int c = 0; c < channels; ++c)
            output.copyFrom (c, static_cast<int> (position), io, c, 0, n);
        position += n;

        // The fraction is taken against the length known so far; max keeps an empty render from
        // dividing by zero.
        if (progress)
            progress (static_cast<double> (position) / static_cast<double> (std::max<juce::int64> (1, length)));
    }
    return output;
}

void measure (const juce::AudioBuffer<float>& output, Summary& summary)
{
    // Peak is the largest absolute sample on any channel. RMS pools every channel's samples and
    // sums them in double; an empty buffer gives an RMS of 0.
    double sumSquares = 0.0;
    float peak = 0.0f;
    const int channels = output.getNumChannels();
    for (int c = 0; c < channels; ++c)
    {
        const auto* data = output.getReadPointer (c);
        for (int i = 0; i < output.getNumSamples(); ++i)
        {
            peak = std::max (peak, std::abs (data[i]));
            sumSquares += static_cast<double> (data[i]) * data[i];
        }
    }
    const auto count = static_cast<double> (output.getNumSamples()) * channels;
    summary.peak = peak;
    summary.rms = count > 0 ? static_cast<float> (std::sqrt (sumSquares / count)) : 0.0f;
    summary.numSamples = output.getNumSamples();
    summary.numChannels = channels;
}
} // namespace

// On an error the result carries only the message, with an empty output. The summary's rate is the
// render rate after any resampling.
RenderResult renderOffline (const Options& options, const std::function<void (double)>& progress)
{
    RenderResult result;
    Audio input, sidechain;
    if (auto error = readInputs (options, input, sidechain); error.isNotEmpty())
    {
        result.error = error;
        return result;
    }

    DelayProcessor processor;
    const int channels = input.samples.getNumChannels();
    if (auto error = setUpProcessor (processor, options, channels, sidechain.samples.getNumChannels());
        error.isNotEmpty())
    {
        result.error = error;
        return result;
    }

    result.output = runBlocks (processor, options, input, sidechain, result.summary, progress);
    measure (result.output, result.summary);
    result.summary.sampleRate = input.sampleRate;
    return result;
}
} // namespace render

/*
 * Moves audio between WAV files and memory for the renderer. readWav rejects a file before reading
 * it if it has the wrong channel count, an unusable rate or an excessive length, and each failure
 * comes back as a message. resample converts a loaded Audio to another rate with Lagrange
 * interpolation. writeWav stores 24-bit samples through a temporary file beside the target.
 */
#include "WavFiles.h"

namespace render
{
juce::String readWav (const juce::File& file, Audio& audio)
{
    const auto name = "\"" + file.getFullPathName() + "\"";
    if (! file.existsAsFile())
        return "Cannot read " + name + ": no such file";

    auto stream = file.createInputStream();
    if (stream == nullptr)
        return "Cannot read " + name + ": the file cannot be opened";

    juce::WavAudioFormat wav;
    // The reader takes ownership of the stream; true also has the stream deleted if no reader can
    // be made.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));
    if (reader == nullptr)
        return "Cannot read " + name + ": not a WAV file";

    if (reader->numChannels < 1 || reader->numChannels > 2)
        return "Cannot read " + name + ": " + juce::String (reader->numChannels) + " channels (mono or stereo only)";
    if (reader->sampleRate < 1000.0 || reader->sampleRate > 1000000.0)
        return "Cannot read " + name + ": unusable sample rate " + juce::String (reader->sampleRate);

    // That is 1382400000 samples, below the int limit, so the cast to int below cannot overflow.
    constexpr juce::int64 longest = 60LL * 60 * 384000; // an hour at the highest rate
    if (reader->lengthInSamples > longest)
        return "Cannot read " + name + ": longer than an hour";

    const auto length = static_cast<int> (reader->lengthInSamples);
    audio.samples.setSize (static_cast<int> (reader->numChannels), length);
    if (! reader->read (&audio.samples, 0, length, 0, true, true))
        return "Cannot read " + name + ": the file is damaged";
    audio.sampleRate = reader->sampleRate;
    return {};
}

void resample (Audio& audio, double newRate)
{
    // A matching rate or an empty buffer only updates the rate.
    if (audio.sampleRate == newRate || audio.samples.getNumSamples() == 0)
    {
        audio.sampleRate = newRate;
        return;
    }

    // From 44100 to 48000 the ratio is 0.91875, so 1000 samples become ceil(1088.4) = 1089.
    const auto ratio = audio.sampleRate / newRate;
    const auto inLength = audio.samples.getNumSamples();
    const auto outLength = static_cast<int> (std::ceil (inLength / ratio));
    juce::AudioBuffer<float> out (audio.samples.getNumChannels(), outLength);

    // Padding the input lets the interpolator produce every output sample.
    juce::AudioBuffer<float> padded (audio.samples.getNumChannels(), inLength + 8);
    padded.clear();
    for (int c = 0; c < audio.samples.getNumChannels(); ++c)
    {
        padded.copyFrom (c, 0, audio.samples, c, 0, inLength);
        // Each channel gets a fresh interpolator, so no state carries from one channel into the
        // next.
        juce::LagrangeInterpolator interpolator;
        interpolator.process (ratio, padded.getReadPointer (c), out.getWritePointer (c), outLength);
    }
    audio.samples = std::move (out);
    audio.sampleRate = newRate;
}

juce::String writeWav (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate)
{
    const auto name = "\"" + file.getFullPathName() + "\"";
    if (file.isDirectory())
        return "Cannot write " + name + ": it is a folder";
    if (! file.getParentDirectory().isDirectory())
        return "Cannot write " + name + ": the folder does not exist";

    // The temporary file is created beside the target and removed by its destructor on any early
    // return.
    juce::TemporaryFile temp (file);
    {
        // The inner scope destroys the writer, which closes the file, before the temporary
        // replaces the target.
        auto stream = temp.getFile().createOutputStream();
        if (stream == nullptr)
            return "Cannot write " + name + ": the folder is not writable";

        juce::WavAudioFormat wav;
        // The writer uses 24 bits and no metadata. Until the release below, stream still owns the
        // output and deletes it if no writer is made.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
            stream.get(), sampleRate, static_cast<unsigned int> (samples.getNumChannels()), 24, {}, 0));
        if (writer == nullptr)
            return "Cannot write " + name + ": unsupported format";
        stream.release(); // the writer owns it now

        if (! writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples()) || ! writer->flush())
            return "Cannot write " + name + ": the disk may be full";
    }

    if (! temp.overwriteTargetFileWithTemporary())
        return "Cannot write " + name + ": the file cannot be replaced";
    return {};
}
} // namespace render

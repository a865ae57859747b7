#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace render
{
struct Audio
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
};

// Reads a whole WAV file of one or two channels. On failure returns a message saying why.
juce::String readWav (const juce::File& file, Audio& audio);

// Resamples to the given rate (no-op when it already matches).
void resample (Audio& audio, double newRate);

// Writes a 24-bit WAV through a temporary file, so a failed or interrupted write never leaves a
// partial file where the output should be. On failure returns a message saying why.
juce::String writeWav (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate);
} // namespace render

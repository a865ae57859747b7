#pragma once

#include "RenderOptions.h"
#include "WavFiles.h"

namespace render
{
struct Summary
{
    float peak = 0.0f;
    float rms = 0.0f;
    int numSamples = 0;
    int numChannels = 0;
    double sampleRate = 0.0;
    bool tailCapped = false;
};

struct RenderResult
{
    juce::AudioBuffer<float> output;
    Summary summary;
    juce::String error; // empty on success
};

// Renders the options' input through a fresh DelayProcessor, exactly as a host would drive it.
// Progress lines go to the callback (called with a fraction from 0 to 1).
RenderResult renderOffline (const Options& options, const std::function<void (double)>& progress);

// Longest tail rendered with --tail; a locked loop's tail is infinite.
inline constexpr double longestTailSeconds = 60.0;
} // namespace render

#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace kestrun
{
// "Input Gain" ahead of everything else: a 20 ms linear ramp of the gain in double precision,
// unity while bypassed, and no work at all at exactly unity.
class InputTrimDsp
{
public:
    void prepare (double sampleRate, float gainDb, bool bypassed) noexcept;
    void process (juce::AudioBuffer<float>& buffer, int numChannels, float gainDb, bool bypassed) noexcept;

    static double gainFor (float gainDb, bool bypassed) noexcept;

    double currentGain = 1.0;
    double targetGain = 1.0;
    double gainStep = 0.0;
    int rampSamples = 1;
    int rampRemaining = 0;
};
} // namespace kestrun

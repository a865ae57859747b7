/*
 * Applies the input gain in place to every channel, ramping linearly to a new target over 20 ms;
 * prepare() jumps straight to the target.
 */
#include "processor/InputTrimDsp.h"

#include <cmath>

namespace kestrun
{
double InputTrimDsp::gainFor (float gainDb, bool bypassed) noexcept
{
    double db = bypassed ? 0.0 : static_cast<double> (gainDb);
    if (! std::isfinite (db))
        db = 0.0;
    // Non-finite dB counts as unity; the range is −24 to +12 dB, so −6 dB gives about 0.501.
    db = db < -24.0 ? -24.0 : (db > 12.0 ? 12.0 : db);
    return std::pow (10.0, db / 20.0);
}

void InputTrimDsp::prepare (double sampleRate, float gainDb, bool bypassed) noexcept
{
    // At least one sample, so the step's division stays defined.
    rampSamples = std::max (1, static_cast<int> (0.02 * sampleRate));
    rampRemaining = 0;
    currentGain = targetGain = gainFor (gainDb, bypassed);
    gainStep = 0.0;
}

void InputTrimDsp::process (juce::AudioBuffer<float>& buffer, int numChannels, float gainDb, bool bypassed) noexcept
{
    const auto t = gainFor (gainDb, bypassed);
    // A new target restarts the ramp from the present gain, even mid-ramp.
    if (t != targetGain)
    {
        targetGain = t;
        rampRemaining = rampSamples;
        gainStep = (t - currentGain) / rampSamples;
    }

    if (rampRemaining == 0 && currentGain == 1.0)
        return;

    const int numSamples = buffer.getNumSamples();
    const int ch = numChannels < 0 ? 0 : std::min (numChannels, buffer.getNumChannels());

    float* channels[2] = { nullptr, nullptr };
    const int processed = std::min (ch, 2);
    for (int c = 0; c < processed; ++c)
        channels[c] = buffer.getWritePointer (c); // also drops the buffer's clear flag

    for (int i = 0; i < numSamples; ++i)
    {
        if (rampRemaining > 0)
        {
            // The last ramp sample lands exactly on the target, leaving no rounding from the
            // repeated steps.
            if (--rampRemaining == 0)
                currentGain = targetGain;
            else
                currentGain += gainStep;
        }

        const auto g = static_cast<float> (currentGain);
        for (int c = 0; c < processed; ++c)
            channels[c][i] *= g;
        for (int c = processed; c < ch; ++c)
            buffer.getWritePointer (c)[i] *= g;
    }
}
} // namespace kestrun

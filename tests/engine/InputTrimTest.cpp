// Input trim on its own: ramp length and shape, bypass to unity, restarts, and no work at unity.
#include "processor/InputTrimDsp.h"

#include <gtest/gtest.h>

#include <cmath>

// Each row prepares at one setting, then processes a buffer of ones at another, so the output is
// the gain itself. The ramp should last 20 ms (0.02 × 44100 = 882 samples) and run straight in
// linear gain, not in dB.
TEST (InputTrim, RampsLinearlyInGain)
{
    struct Row
    {
        double rate;
        float fromDb;
        bool fromBypass;
        float toDb;
        bool toBypass;
        int samples;
    };
    const Row rows[] = {
        { 44100.0, 0.0f, false, 12.0f, false, 882 },
        { 48000.0, -24.0f, false, -24.0f, true, 960 }, // bypass: from 0.0631 to unity
        { 96000.0, 0.0f, false, -6.0f, false, 1920 },
        { 8000.0, 3.0f, false, 99.0f, false, 160 }, // out of range: limited to +12 dB
    };
    for (const auto& r : rows)
    {
        kestrun::InputTrimDsp trim;
        trim.prepare (r.rate, r.fromDb, r.fromBypass);
        const auto from = kestrun::InputTrimDsp::gainFor (r.fromDb, r.fromBypass);
        const auto to = kestrun::InputTrimDsp::gainFor (r.toDb, r.toBypass);
        // The target gain is 10^(dB/20), with bypass read as 0 dB and anything above +12 dB
        // limited: the last row's 99 dB gives 10^(12/20) ≈ 3.981.
        EXPECT_EQ (to, std::pow (10.0, (r.toBypass ? 0.0 : std::min (12.0, (double) r.toDb)) / 20.0));

        // Ten samples past the ramp show the gain staying on the target once it has arrived.
        juce::AudioBuffer<float> buffer (2, r.samples + 10);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 1.0f, buffer.getNumSamples());
        trim.process (buffer, 2, r.toDb, r.toBypass);
        // Sample i has had i + 1 steps, so even the first output sample has moved. Sample samples
        // − 1 takes the last step and must equal the target exactly, which the next loop checks.
        for (int i = 0; i < r.samples - 1; ++i)
            ASSERT_NEAR (buffer.getSample (1, i), from + (to - from) * (i + 1) / r.samples, 1.0e-6) << i;
        for (int i = r.samples - 1; i < buffer.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (0, i), static_cast<float> (to)) << i;
    }
}

// At 48 kHz the ramp is 960 samples. A new target after 480 of them must start a fresh 960-step
// ramp from wherever the gain stood, so 480 steps remain after the second block too.
TEST (InputTrim, ChangeMidRampRestartsAFullRamp)
{
    kestrun::InputTrimDsp trim;
    trim.prepare (48000.0, 0.0f, false);
    juce::AudioBuffer<float> buffer (1, 480);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 1.0f, 480);
    trim.process (buffer, 1, 12.0f, false);
    const auto midway = trim.currentGain;
    EXPECT_EQ (trim.rampRemaining, 480);
    trim.process (buffer, 1, -12.0f, false);
    EXPECT_EQ (trim.rampRemaining, 480);
    EXPECT_DOUBLE_EQ (trim.gainStep, (std::pow (10.0, -12.0 / 20.0) - midway) / 960.0);
}

TEST (InputTrim, UnityLeavesTheBufferUntouched)
{
    kestrun::InputTrimDsp trim;
    trim.prepare (48000.0, 0.0f, false);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear(); // flagged clear: a write would drop the flag
    trim.process (buffer, 2, 0.0f, false);
    EXPECT_TRUE (buffer.hasBeenCleared());
    trim.process (buffer, 2, std::numeric_limits<float>::quiet_NaN(), true); // unreadable: 0 dB
    EXPECT_TRUE (buffer.hasBeenCleared());
}

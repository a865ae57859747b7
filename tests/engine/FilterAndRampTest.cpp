// The output filter's envelope limits and activity, and the lengths of the engine's ramps.
#include "EngineHarness.h"

#include <gtest/gtest.h>

using namespace enginetest;

TEST (OutputFilter, EnvelopeCutoffLimits)
{
    struct Row
    {
        double rate;
        float filterHz, filterEnv, cutoff;
    };
    const Row rows[] = {
        { 48000.0, 1000.0f, 4.0f, 16000.0f }, { 32000.0, 1000.0f, 4.0f, 0.49f * 32000.0f }, // 15680 Hz
        { 48000.0, 100.0f, -4.0f, 20.0f },                                                  // 6.25 Hz raised to 20 Hz
        { 48000.0, 1000.0f, -1.0f, 500.0f },  { 96000.0, 15000.0f, 2.0f, 20000.0f },
    };
    for (const auto& r : rows)
    {
        Rig rig;
        setRaw (*rig, tolve::paramIds::filterHz, r.filterHz);
        setRaw (*rig, tolve::paramIds::filterEnv, r.filterEnv);
        rig.prepare (r.rate);
        // Before any audio has run, the reported cutoff is the plain filterHz.
        EXPECT_EQ (rig->uiFilterCutoff.load(), r.filterHz);

        // Detector fully open: the rectified input times 3 is well above 1.
        rig.runConstant (static_cast<int> (r.rate / 10), 0.9f);
        // The rows expect filterHz × 2^filterEnv, held between 20 Hz and the smaller of 20 kHz and
        // 0.49 × rate. For example, 15000 × 2² = 60000 is cut to 20000 at 96 kHz, and 1000 × 2⁴ =
        // 16000 is cut to 15680 at 32 kHz.
        EXPECT_FLOAT_EQ (rig->uiFilterCutoff.load(), r.cutoff) << r.rate << " " << r.filterHz << " " << r.filterEnv;
        EXPECT_EQ (rig->uiEnvelopeActivity.load(), 1.0f);

        // Bypassed: the filter keeps moving but counts no activity once past 99 %.
        setRaw (*rig, tolve::paramIds::bypass, 1.0f);
        // Bypass is written raw, so its ramp starts at the next block, and a tenth of a second is
        // enough to carry it past 99 %.
        rig.runConstant (static_cast<int> (r.rate / 10), 0.9f);
        EXPECT_FLOAT_EQ (rig->uiFilterCutoff.load(), r.cutoff);
        EXPECT_EQ (rig->uiEnvelopeActivity.load(), 0.0f);
    }
}

TEST (OutputFilter, SilentDetectorLeavesThePlainCutoff)
{
    Rig rig;
    setRaw (*rig, tolve::paramIds::filterHz, 1000.0f);
    setRaw (*rig, tolve::paramIds::filterEnv, 4.0f);
    rig.prepare (48000.0);
    // A tenth of a second of silence keeps the detector closed, so the cutoff stays exactly at
    // filterHz.
    rig.runConstant (4800);
    EXPECT_EQ (rig->uiFilterCutoff.load(), 1000.0f);
    EXPECT_EQ (rig->uiEnvelopeActivity.load(), 0.0f);

    // A block of no samples reports the raw cutoff and no activity.
    rig.runConstant (4800, 0.9f);
    ASSERT_NE (rig->uiFilterCutoff.load(), 1000.0f);
    // Zero samples with two channels: the expected result is the raw cutoff with no activity, even
    // right after the cutoff had moved.
    juce::AudioBuffer<float> empty (2, 0);
    rig->processBlock (empty, rig.midi);
    EXPECT_EQ (rig->uiFilterCutoff.load(), 1000.0f);
    EXPECT_EQ (rig->uiEnvelopeActivity.load(), 0.0f);
}

TEST (Ramps, LengthsFollowTheSampleRate)
{
    namespace ramp = tolve::engine;
    struct Row
    {
        const char* id;
        float value;
        ramp::RampId ramp;
        double seconds;
    };
    // Each row names a parameter, a new target for it, the ramp that should carry it, and that
    // ramp's length in seconds. The expected length in steps is floor(seconds × rate), so 0.15 s
    // at 44100 Hz gives 6615 steps.
    const Row rows[] = {
        { tolve::paramIds::delayMs, 1000.0f, ramp::smoothedDelay, 0.15 },
        { tolve::paramIds::feedback, 0.8f, ramp::smoothedFeedback, 0.03 },
        { tolve::paramIds::mix, 0.9f, ramp::dryGain, 0.03 },
        { tolve::paramIds::mix, 0.9f, ramp::wetGain, 0.03 },
        { tolve::paramIds::lock, 1.0f, ramp::lockAmount, 0.04 },
        { tolve::paramIds::lockTimeOffset, 10.0f, ramp::smoothedLoopLength, 0.15 },
        { tolve::paramIds::lockSat, 0.5f, ramp::smoothedLockSat, 0.03 },
        { tolve::paramIds::lockRing, 100.0f, ramp::smoothedRingHz, 0.05 },
        { tolve::paramIds::lockRing, 100.0f, ramp::ringOn, 0.03 },
        { tolve::paramIds::bypass, 1.0f, ramp::bypassAmount, 0.05 },
        { tolve::paramIds::pingPong, 1.0f, ramp::pingPongAmount, 0.02 },
        { tolve::paramIds::width, 2.0f, ramp::smoothedWidth, 0.03 },
        { tolve::paramIds::filterEnv, 2.0f, ramp::smoothedFilterEnv, 0.03 },
        { tolve::paramIds::filterHz, 500.0f, ramp::smoothedFilterHz, 0.05 },
        { tolve::paramIds::filterRes, 0.5f, ramp::smoothedFilterRes, 0.05 },
        { tolve::paramIds::filterType, 2.0f, ramp::hpWeight, 0.05 },
        { tolve::paramIds::filterType, 2.0f, ramp::notchWeight, 0.05 },
        { tolve::paramIds::scDuck, 0.5f, ramp::duckAmount, 0.03 },
        { tolve::paramIds::srcMute, 1.0f, ramp::sourceGain, 0.02 },
        { tolve::paramIds::outGain, 6.0f, ramp::outputGain, 0.03 },
    };
    for (const double rate : { 44100.0, 96000.0 })
        for (const auto& r : rows)
        {
            Rig rig;
            setRaw (*rig, tolve::paramIds::sync, 0.0f);
            rig.prepare (rate);
            // The loop-length ramp is checked only after lock has been engaged for a full buffer
            // length.
            if (std::string (r.id) == tolve::paramIds::lockTimeOffset)
            {
                setRaw (*rig, tolve::paramIds::lock, 1.0f);
                rig.runConstant (rig.engine().bufferLength); // lock, then let the growth pass the loop
            }
            setRaw (*rig, r.id, r.value);
            juce::AudioBuffer<float> empty (2, 0);
            // The empty block takes in the new targets without advancing any ramp, so stepsLeft
            // still holds the whole length.
            rig->processBlock (empty, rig.midi); // new targets, no samples
            const auto steps = static_cast<int> (std::floor (r.seconds * rate));
            EXPECT_EQ (rig.engine().ramps[r.ramp].stepsLeft(), steps) << r.id << " at " << rate;
            // After steps − 1 samples, run in blocks of 1000, one step is left and the ramp is
            // still moving. One more sample ends it, which pins the length to exactly steps.
            rig.runConstant (steps - 1, 0.0f, 1000);
            EXPECT_TRUE (rig.engine().ramps[r.ramp].isSmoothing()) << r.id;
            rig.runConstant (1);
            EXPECT_FALSE (rig.engine().ramps[r.ramp].isSmoothing()) << r.id;
        }
}

// The lock: a frozen loop that repeats sample for sample, its length glides and growth limit,
// the ring modulator's threshold, and a running loop carried across a change of sample rate.
#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace enginetest;

namespace
{
// Fills the lines with a few hundred milliseconds of noise-like input at the given rate.
void feedInput (Rig& rig, int samples)
{
    auto io = channels (2, samples);
    for (int i = 0; i < samples; ++i)
    {
        io[0][(size_t) i] = 0.5f * std::sin (0.013f * static_cast<float> (i) * static_cast<float> (i % 97));
        io[1][(size_t) i] = 0.5f * std::sin (0.029f * static_cast<float> (i) + 1.0f);
    }
    rig.run (io, 512);
}

// uiLoopLength after each block of `block` samples.
std::vector<float> loopLengths (Rig& rig, int blocks, int block)
{
    std::vector<float> lengths;
    for (int b = 0; b < blocks; ++b)
    {
        rig.runConstant (block, 0.0f, block);
        lengths.push_back (rig->uiLoopLength);
    }
    return lengths;
}
} // namespace

TEST (LockLoop, RepeatsSampleIdentically)
{
    Rig rig;
    rig.prepare (48000.0); // defaults: 1/8. at 120 BPM = 375 ms = 18000 samples
    feedInput (rig, 24000);
    setRaw (*rig, tolve::paramIds::lock, 1.0f);
    rig.runConstant (40000); // fade in and two passes
    ASSERT_EQ (rig->uiLoopLength, 18000.0f);

    const auto start = rig.engine().writePosition;
    rig.runConstant (36000);
    int nonZero = 0;
    for (int c = 0; c < 2; ++c)
    {
        const auto* line = rig.engine().loopBuffer.getReadPointer (c);
        for (int i = 0; i < 36000; ++i)
        {
            const auto at = (start + i) % rig.engine().bufferLength;
            const auto before = (at - 18000 + rig.engine().bufferLength) % rig.engine().bufferLength;
            ASSERT_EQ (line[at], line[before]) << "channel " << c << " sample " << i;
            nonZero += line[at] != 0.0f ? 1 : 0;
        }
    }
    EXPECT_GT (nonZero, 60000); // the loop holds the input, not silence
}

TEST (LockLoop, LoopTimeOffsetGlides)
{
    struct Row
    {
        float offset;
        float target;
    };
    for (const auto& r : { Row { 25.0f, 22500.0f }, Row { -25.0f, 13500.0f } })
    {
        Rig rig;
        rig.prepare (48000.0);
        feedInput (rig, 24000);
        setRaw (*rig, tolve::paramIds::lockTimeOffset, r.offset);
        setRaw (*rig, tolve::paramIds::lock, 1.0f);
        const auto lengths = loopLengths (rig, 200, 48); // 1 ms blocks
        // A linear 150 ms glide from 18000 samples: halfway after 75 ms, there after 150 ms.
        EXPECT_NEAR (lengths[74], 18000.0f + (r.target - 18000.0f) * 0.5f, 1.0f) << r.offset;
        EXPECT_NE (lengths[148], r.target);
        EXPECT_EQ (lengths[149], r.target) << r.offset;
        EXPECT_EQ (lengths[199], r.target) << r.offset;
    }
}

TEST (LockLoop, GrowthIsLimitedToTheSamplesSinceLocking)
{
    Rig rig;
    setRaw (*rig, tolve::paramIds::sync, 0.0f);
    rig.prepare (48000.0);
    feedInput (rig, 24000);
    setRaw (*rig, tolve::paramIds::lock, 1.0f);
    rig.runConstant (100, 0.0f, 100);
    setRaw (*rig, tolve::paramIds::delayMs, 1000.0f);
    const auto lengths = loopLengths (rig, 400, 100);
    for (size_t b = 0; b < lengths.size(); ++b)
    {
        const auto sinceLocking = static_cast<float> (100 * (b + 2));
        ASSERT_EQ (lengths[b], std::min (18000.0f + sinceLocking, 48000.0f)) << "block " << b;
    }
}

TEST (LockLoop, RingModulatorStaysOffBelowHalfAHertz)
{
    const auto lockedOutput = [] (float ringHz) {
        Rig rig;
        rig.prepare (48000.0);
        feedInput (rig, 24000);
        setRaw (*rig, tolve::paramIds::lock, 1.0f);
        setRaw (*rig, tolve::paramIds::lockRing, ringHz);
        return rig.runConstant (24000);
    };
    const auto plain = lockedOutput (0.0f);
    EXPECT_EQ (lockedOutput (0.4f), plain);
    EXPECT_EQ (lockedOutput (0.5f), plain);
    EXPECT_NE (lockedOutput (0.6f), plain);
}

TEST (LockLoop, ResampledAcrossARateChangeAtTheSamePitchAndDuration)
{
    Rig rig;
    setRaw (*rig, tolve::paramIds::sync, 0.0f);
    setRaw (*rig, tolve::paramIds::delayMs, 500.0f);
    rig.prepare (44100.0);
    // 441 Hz: exactly 50 periods in the 22050-sample loop.
    auto io = channels (2, 44100);
    for (int i = 0; i < 44100; ++i)
        io[0][(size_t) i] = io[1][(size_t) i] = 0.5f
                                                * std::sin (6.283185307179586f * 441.0f * static_cast<float> (i)
                                                            / 44100.0f);
    rig.run (io, 441);
    setRaw (*rig, tolve::paramIds::lock, 1.0f);
    rig.runConstant (44100, 0.0f, 441);
    ASSERT_EQ (rig->uiLoopLength, 22050.0f);

    // The loop as it stood, oldest sample first.
    std::vector<float> old (22050);
    for (int i = 0; i < 22050; ++i)
        old[(size_t) i] = rig.engine().loopBuffer.getSample (
            0, (rig.engine().writePosition + rig.engine().bufferLength - 22050 + i) % rig.engine().bufferLength);

    rig.prepare (96000.0);
    ASSERT_EQ (rig.engine().writePosition, 0);
    ASSERT_EQ (rig.engine().bufferLength, 384002);
    EXPECT_EQ (rig.engine().smoothedLoopLength.getCurrentValue(), 48000.0f);
    EXPECT_EQ (rig.engine().lockGrowth, 48000.0f);
    for (int i = 0; i < 48000; ++i)
    {
        const double q = i * 22050.0 / 48000.0;
        const auto k = static_cast<size_t> (q);
        const auto expected = old[k] + (old[(k + 1) % 22050] - old[k]) * static_cast<float> (q - static_cast<double> (k));
        ASSERT_NEAR (rig.engine().loopBuffer.getSample (0, 384002 - 48000 + i), expected, 1.0e-6f) << i;
    }

    // It keeps playing: the loop line repeats every 48000 samples, and what is heard has the
    // sine's 441 Hz (960000 / 441 = 217.7 samples per period) at the new rate.
    const auto out = rig.runConstant (48000, 0.0f, 960);
    EXPECT_EQ (rig->uiLoopLength, 48000.0f);
    const auto* line = rig.engine().loopBuffer.getReadPointer (0);
    for (int i = 0; i < 48000; ++i)
        ASSERT_EQ (line[384002 - 48000 + i], line[i]) << i; // written at 0 ... 47999 since the prepare
    int crossings = 0;
    for (size_t i = 1; i < 48000; ++i)
        crossings += (out[0][i - 1] < 0.0f) != (out[0][i] < 0.0f) ? 1 : 0;
    EXPECT_NEAR (crossings, 441, 2); // two a period, for half a second
}

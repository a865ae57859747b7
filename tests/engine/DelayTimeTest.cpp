// The delay time rule (free, tempo-synced, damaged values), the host tempo and transport as the
// engine takes them from the play head, and where the repeats land in time.
#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace enginetest;

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr double infinite = std::numeric_limits<double>::infinity();

// Index of the largest magnitude in a channel.
size_t loudest (const std::vector<float>& v)
{
    return static_cast<size_t> (
        std::max_element (v.begin(), v.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); }) - v.begin());
}
} // namespace

TEST (DelayTime, TargetDelayMsTable)
{
    juce::ScopedJuceInitialiser_GUI init;
    struct Row
    {
        float sync, division, delayMs;
        double bpm;
        float expected;
    };
    const Row rows[] = {
        { 1.0f, 0.0f, 375.0f, 300.0, 50.0f },   // 1/16 at 300 BPM
        { 1.0f, 10.0f, 375.0f, 40.0, 4000.0f }, // 1/1 at 40 BPM: 6000 ms, limited
        { 1.0f, 5.0f, 375.0f, 120.0, 375.0f },  // the defaults
        { 1.0f, 1.0f, 375.0f, 120.0, static_cast<float> ((1.0f / 3.0f) * 60000.0 / 120.0) },
        { 1.0f, 0.0f, 375.0f, 20000.0, 1.0f },       // very fast tempo: at least 1 ms
        { 1.0f, 6.9f, 375.0f, 120.0, 500.0f },       // index truncated toward zero
        { 1.0f, 37.0f, 375.0f, 120.0, 2000.0f },     // damaged: clamped to 1/1
        { 1.0f, -3.0f, 375.0f, 120.0, 125.0f },      // damaged: clamped to 1/16
        { 1.0f, notANumber, 375.0f, 120.0, 375.0f }, // unreadable: the default division
        { 0.0f, 5.0f, 123.4f, 120.0, 123.4f },       // free time is the raw value
        { 0.5f, 5.0f, 123.4f, 120.0, 123.4f },       // a bool is on only above 0.5
        { 0.0f, 5.0f, notANumber, 120.0, 375.0f },   // damaged free time: the default
        { 0.0f, 5.0f, 9999.0f, 120.0, 4000.0f },
    };
    for (const auto& r : rows)
    {
        DelayProcessor p;
        setRaw (p, tolve::paramIds::sync, r.sync);
        setRaw (p, tolve::paramIds::division, r.division);
        setRaw (p, tolve::paramIds::delayMs, r.delayMs);
        p.hostBpm = r.bpm;
        EXPECT_EQ (p.targetDelayMs(), r.expected) << r.sync << " " << r.division << " " << r.delayMs << " " << r.bpm;
    }
}

TEST (DelayTime, HostTempoOnlyValidValuesAreTaken)
{
    Rig rig (2, 0, true);
    rig.prepare (48000.0);
    struct Row
    {
        std::optional<double> bpm;
        bool hasPosition;
        bool playing;
        double expectedBpm;
        bool expectedPlaying;
    };
    const Row rows[] = {
        { 150.0, true, true, 150.0, true },    { 0.0, true, false, 150.0, false },
        { -90.0, true, true, 150.0, true },    { static_cast<double> (notANumber), true, true, 150.0, true },
        { infinite, true, true, 150.0, true }, { std::nullopt, true, false, 150.0, false },
        { 90.0, false, false, 150.0, true }, // no position: playing assumed, tempo kept
        { 60.0, true, true, 60.0, true },
    };
    for (const auto& r : rows)
    {
        rig.head.bpm = r.bpm;
        rig.head.hasPosition = r.hasPosition;
        rig.head.playing = r.playing;
        rig.runConstant (64);
        EXPECT_EQ (rig->hostBpm.load(), r.expectedBpm);
        EXPECT_EQ (rig->hostIsPlaying.load(), r.expectedPlaying);
        EXPECT_EQ (rig->targetDelayMs(), static_cast<float> (0.75 * 60000.0 / r.expectedBpm));
    }
    rig->setPlayHead (nullptr);
    rig.runConstant (64);
    EXPECT_TRUE (rig->hostIsPlaying.load());
}

TEST (DelayTime, DelayInSamplesIsClampedToTheLine)
{
    struct Row
    {
        double rate;
        float delayMs;
        float samples;
    };
    const Row rows[] = {
        { 44100.0, 1.0f, 44.1f },
        { 500.0, 1.0f, 1.0f }, // half a sample: the shortest delay is one sample
        { 48000.0, 4000.0f, 192000.0f },
        { 384000.0, 3000.0f, 768000.0f }, // beyond the capped line
    };
    for (const auto& r : rows)
    {
        Rig rig;
        setRaw (*rig, tolve::paramIds::sync, 0.0f);
        setRaw (*rig, tolve::paramIds::delayMs, r.delayMs);
        rig.prepare (r.rate);
        EXPECT_FLOAT_EQ (rig.engine().smoothedDelay.getTargetValue(), r.samples) << r.rate << " " << r.delayMs;
    }
}

TEST (DelayTime, EchoArrivesAtExactlyTheDelayTime)
{
    for (const int delaySamples : { 480, 4800, 48 })
    {
        Rig rig;
        setRaw (*rig, tolve::paramIds::sync, 0.0f);
        setRaw (*rig, tolve::paramIds::delayMs, static_cast<float> (delaySamples / 48.0));
        setRaw (*rig, tolve::paramIds::feedback, 0.0f);
        setRaw (*rig, tolve::paramIds::mix, 1.0f);
        rig.prepare (48000.0);
        auto io = channels (2, delaySamples * 3);
        io[0][0] = io[1][0] = 1.0f;
        rig.run (io, 256);
        EXPECT_EQ (loudest (io[0]), static_cast<size_t> (delaySamples));
        EXPECT_NEAR (io[0][(size_t) delaySamples], 1.0f, 3.0e-3f); // the 20 Hz high-pass barely touches it
        for (size_t i = 1; i < (size_t) delaySamples; ++i)
            ASSERT_LT (std::abs (io[0][i]), 1.0e-6f) << i; // mix 1 leaves only cos(π/2) of the dry path
    }
}

TEST (DelayTime, PingPongAlternatesSidesAndFeedsTheLeftLine)
{
    Rig rig;
    setRaw (*rig, tolve::paramIds::sync, 0.0f);
    setRaw (*rig, tolve::paramIds::delayMs, 10.0f);
    setRaw (*rig, tolve::paramIds::feedback, 0.5f);
    setRaw (*rig, tolve::paramIds::mix, 1.0f);
    setRaw (*rig, tolve::paramIds::pingPong, 1.0f);
    rig.prepare (48000.0);
    auto io = channels (2, 2000);
    io[0][0] = io[1][0] = 1.0f;
    rig.run (io, 128);
    // Both inputs summed at equal power into the left line: the first repeat is left only. (The
    // tolerances leave room for the 20 Hz high-pass, which takes 0.2 % off an impulse and lets a
    // small undershoot follow it.)
    EXPECT_NEAR (io[0][480], 1.41421356f, 4.0e-3f);
    EXPECT_NEAR (io[1][480], 0.0f, 1.0e-6f);
    // The feedback crosses: the second repeat is right only, at half the level.
    EXPECT_NEAR (io[0][960], 0.0f, 4.0e-3f);
    EXPECT_NEAR (io[1][960], 0.70710678f, 4.0e-3f);
}

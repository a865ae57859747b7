// The processor's host-facing answers: accepted bus layouts, buffer sizing per sample rate, tail
// length, and what a repeated prepareToPlay keeps or clears.
#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace enginetest;
using Set = juce::AudioChannelSet;

// Each row builds a main input bus, an optional sidechain as the second input bus, and a main
// output bus. Going by the rows, main in and out must match and be mono or stereo. The sidechain
// may be absent, disabled, mono or stereo, but not three channels.
TEST (ProcessorShell, BusLayouts)
{
    juce::ScopedJuceInitialiser_GUI init;
    DelayProcessor p;
    struct Row
    {
        Set in, out;
        std::optional<Set> sidechain;
        bool accepted;
    };
    const Row rows[] = {
        { Set::stereo(), Set::stereo(), Set::disabled(), true },
        { Set::stereo(), Set::stereo(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::mono(), Set::stereo(), true },
        { Set::mono(), Set::mono(), std::nullopt, true }, // no sidechain bus at all
        { Set::mono(), Set::stereo(), Set::disabled(), false },
        { Set::stereo(), Set::mono(), Set::disabled(), false },
        { Set::create5point1(), Set::create5point1(), Set::disabled(), false },
        { Set::stereo(), Set::stereo(), Set::createLCR(), false }, // three-channel sidechain
        { Set::disabled(), Set::disabled(), Set::disabled(), false },
    };
    for (const auto& r : rows)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (r.in);
        if (r.sidechain)
            layout.inputBuses.add (*r.sidechain);
        layout.outputBuses.add (r.out);
        EXPECT_EQ (p.isBusesLayoutSupported (layout), r.accepted)
            << r.in.getDescription() << " -> " << r.out.getDescription() << " with sidechain "
            << (r.sidechain ? r.sidechain->getDescription() : juce::String ("absent"));
    }
}

// Buffer length is ceil(4 s × rate) + 2, capped at 768002: 48000 Hz gives 192002. With sync off
// and a 4000 ms delay, the delay target is bufferLength − 2. At 384 kHz the cap leaves 768000
// samples, which is 2 s.
TEST (ProcessorShell, BufferLengthAndLongestDelayPerRate)
{
    struct Row
    {
        double rate;
        int length;
        float longestDelay;
    };
    const Row rows[] = {
        { 8000.0, 32002, 32000.0f },     { 44100.0, 176402, 176400.0f },  { 48000.0, 192002, 192000.0f },
        { 192000.0, 768002, 768000.0f }, { 384000.0, 768002, 768000.0f }, // the cap: only 2 s at this rate
    };
    for (const auto& r : rows)
    {
        Rig rig;
        setRaw (*rig, tolve::paramIds::sync, 0.0f);
        setRaw (*rig, tolve::paramIds::delayMs, 4000.0f);
        rig.prepare (r.rate);
        EXPECT_EQ (rig.engine().bufferLength, r.length) << r.rate;
        // The target is in samples, so it reflects the line's limit rather than the 4000 ms asked
        // for.
        EXPECT_EQ (rig.engine().smoothedDelay.getTargetValue(), r.longestDelay) << r.rate;
        EXPECT_EQ (rig->uiSampleRate.load(), static_cast<float> (r.rate));
    }
}

// The tail is the delay times the repeats needed for feedback to fall to 0.001, plus 1.2 s. For
// feedback 0.95, ln 0.001 / ln 0.95 ≈ 134.7 rounds up to 135, giving 13.5 + 1.2 = 14.7 s. Zero
// feedback counts a single delay, and a lock makes the tail infinite.
TEST (ProcessorShell, TailLength)
{
    struct Row
    {
        float feedback;
        float delayMs;
        bool lock;
        double seconds;
    };
    const Row rows[] = {
        { 0.4f, 375.0f, false, 0.375 * 8 + 1.2 },  // ⌈ln 0.001 / ln 0.4⌉ = 8 repeats: 4.2 s
        { 0.0f, 375.0f, false, 0.375 + 1.2 },      // one delay
        { 0.95f, 100.0f, false, 0.1 * 135 + 1.2 }, // ⌈134.7⌉ repeats
        { 0.4f, 375.0f, true, std::numeric_limits<double>::infinity() },
    };
    for (const auto& r : rows)
    {
        Rig rig;
        setRaw (*rig, tolve::paramIds::sync, 0.0f);
        setRaw (*rig, tolve::paramIds::feedback, r.feedback);
        setRaw (*rig, tolve::paramIds::delayMs, r.delayMs);
        setRaw (*rig, tolve::paramIds::lock, r.lock ? 1.0f : 0.0f);
        // The infinite row is compared exactly; the tolerance check is used only for finite rows.
        if (std::isinf (r.seconds))
            EXPECT_EQ (rig->getTailLengthSeconds(), r.seconds);
        else
            EXPECT_NEAR (rig->getTailLengthSeconds(), r.seconds, 1.0e-6) << r.feedback << " " << r.delayMs;
    }
}

// After 0.1 s of a constant 0.5, a second unlocked prepare at the same rate must empty the lines,
// so a following second of silence comes out as exact zeros.
TEST (ProcessorShell, PrepareUnlockedClearsTheTail)
{
    Rig rig;
    rig.prepare (48000.0);
    auto io = channels (2, 4800, 0.5f);
    rig.run (io, 512);
    rig.prepare (48000.0);
    const auto out = rig.runConstant (48000);
    for (const auto& channel : out)
        for (auto v : channel)
            ASSERT_EQ (v, 0.0f);
}

// A locked prepare at an unchanged rate keeps the loop as it was: write position, growth, the
// 18000-sample length (375 ms at 48 kHz), full lock and every sample of channel 0's loop line.
TEST (ProcessorShell, PrepareLockedAtTheSameRateKeepsTheLoopRunning)
{
    Rig rig;
    rig.prepare (48000.0);
    auto io = channels (2, 24000, 0.25f);
    rig.run (io, 512);
    setRaw (*rig, tolve::paramIds::lock, 1.0f);
    rig.runConstant (30000);

    // Copies all bufferLength samples of channel 0 so that nothing anywhere in the line can change
    // unnoticed.
    const std::vector<float> before (rig.engine().loopBuffer.getReadPointer (0),
                                     rig.engine().loopBuffer.getReadPointer (0) + rig.engine().bufferLength);
    const auto position = rig.engine().writePosition;
    const auto growth = rig.engine().lockGrowth;
    rig.prepare (48000.0);

    EXPECT_EQ (rig.engine().writePosition, position);
    EXPECT_EQ (rig.engine().lockGrowth, growth);
    EXPECT_EQ (rig.engine().smoothedLoopLength.getCurrentValue(), 18000.0f);
    EXPECT_EQ (rig.engine().lockAmount.getCurrentValue(), 1.0f);
    EXPECT_TRUE (std::equal (before.begin(), before.end(), rig.engine().loopBuffer.getReadPointer (0)));
}

// A host's reset is a prepare at the rate in force: echoes and the filter's memory go, a locked
// loop plays on from where it was, and a processor never prepared is left for its first prepare.
TEST (ProcessorShell, HostResetActsAsAPrepareAtThePresentRate)
{
    // Runs once unlocked and once locked at 96 kHz, with feedback 0.7 so that echoes are still
    // sounding when reset comes.
    for (const bool locked : { false, true })
    {
        SCOPED_TRACE (locked ? "locked" : "unlocked");
        Rig rig;
        rig.prepare (96000.0);
        setRaw (*rig, tolve::paramIds::feedback, 0.7f);
        auto io = channels (2, 24000);
        for (auto& channel : io)
            for (size_t i = 0; i < channel.size(); ++i)
                channel[i] = 0.5f * std::sin (0.01f * static_cast<float> (i));
        rig.run (io, 512);
        setRaw (*rig, tolve::paramIds::lock, locked ? 1.0f : 0.0f);
        rig.runConstant (60000);

        const std::vector<float> before (rig.engine().loopBuffer.getReadPointer (0),
                                         rig.engine().loopBuffer.getReadPointer (0) + rig.engine().bufferLength);
        const auto position = rig.engine().writePosition;
        rig->reset();

        // 384002 is ceil(4 × 96000) + 2, so reset kept the rate in force.
        EXPECT_EQ (rig.engine().bufferLength, 384002); // still 96 kHz
        if (locked)
        {
            EXPECT_EQ (rig.engine().writePosition, position);
            EXPECT_TRUE (std::equal (before.begin(), before.end(), rig.engine().loopBuffer.getReadPointer (0)));
        }
        // One second of silent input at 96 kHz: unlocked, every sample must be zero because the
        // echoes are gone; locked, the loop must still sound above 0.1.
        const auto out = rig.runConstant (96000);
        float peak = 0.0f;
        for (const auto& channel : out)
            for (auto v : channel)
                peak = std::max (peak, std::abs (v));
        if (locked)
        {
            EXPECT_GT (peak, 0.1f);
        }
        else
        {
            EXPECT_EQ (peak, 0.0f);
        }
    }

    // Reset before any prepare leaves bufferLength at 1, so reset does not size the lines on its
    // own.
    DelayProcessor fresh;
    fresh.reset();
    EXPECT_EQ (tolve::engine::EngineProbe (fresh).bufferLength, 1);
}

// What the engine publishes for the editor: the 228-column loop picture, its hand-over through
// the triple buffer (also under a concurrent reader), the snapshot rate and the peak meters.
#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace enginetest;

namespace
{
// The column rule, written out: evenly spaced points of each column, peak of |left| and |right|.
std::array<float, 228> expectedPeaks (const tolve::engine::EngineProbe& p, int L, int start)
{
    // Zero-initialised, so each column's peak starts at 0 and only grows through the max below.
    std::array<float, 228> peaks {};
    for (int i = 0; i < 228; ++i)
    {
        // Column i covers samples [2iL/455, (2i+2)L/455) of the loop, so the 228 columns split it
        // into 455 half-steps, with integer division flooring both ends.
        const std::int64_t a = 2 * i * (std::int64_t) L / 455;
        std::int64_t b = (2 * i + 2) * (std::int64_t) L / 455;
        // Forces at least one sample when a column is narrower than a sample, and clamps the last
        // column, whose end 456L/455 overshoots L. For L = 455, column 227 has a = 454 and b =
        // 456, cut to 455: one sample.
        b = std::min<std::int64_t> (std::max (b, a + 1), L);
        // About six steps per column. For L = 18000, column 0 has a = 0, b = 79 and stride 13, so
        // it reads j = 0, 13, ..., 78, which is seven points.
        const std::int64_t stride = std::max<std::int64_t> (1, (b - a) / 6);
        for (auto j = a; j < b; j += stride)
        {
            // The window may run past the ring's end, and the modulo wraps it back to the start of
            // the loop buffer.
            const auto at = static_cast<int> ((start + j) % p.bufferLength);
            peaks[(size_t) i] = std::max ({ peaks[(size_t) i], std::abs (p.loopBuffer.getSample (0, at)),
                                            std::abs (p.loopBuffer.getSample (1, at)) });
        }
    }
    return peaks;
}
} // namespace

TEST (UiFeed, WaveformColumnsFollowTheRule)
{
    Rig rig;
    rig.prepare (48000.0);
    // Varied content on both channels gives each column its own peak, so a column read from the
    // wrong place would not match.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < rig.engine().bufferLength; ++i)
            rig.engine().loopBuffer.setSample (c, i,
                                               std::sin (0.37f * static_cast<float> (i) + static_cast<float> (c))
                                                   * static_cast<float> (i % 1013) / 1013.0f);

    struct Row
    {
        float uiLoopLength;
        int L;
        std::int64_t processed;
        int writePosition;
    };
    const Row rows[] = {
        { 1.0f, 1, 12345, 5000 },
        { 0.2f, 1, 7, 0 },            // below one sample: one
        { 100.9f, 100, 1000001, 50 }, // truncated; the window wraps below 0
        { 227.0f, 227, 3, 191000 },
        { 455.0f, 455, 455 * 3 + 17, 1000 },
        { 18000.0f, 18000, 987654321, 100 },
        { 500000.0f, 192000, 5, 192001 }, // limited to the longest delay
    };
    for (const auto& r : rows)
    {
        // These fields are set directly, then publishWaveform builds a picture from them and
        // readWaveform hands it over.
        rig->uiLoopLength = r.uiLoopLength;
        rig->processedSamples = r.processed;
        rig.engine().writePosition = r.writePosition;
        rig->publishWaveform();
        const auto& snapshot = rig->readWaveform();
        // The loop's phase. For processed 455 * 3 + 17 and L 455, the offset is 17.
        const auto offset = static_cast<int> (r.processed % r.L);
        EXPECT_EQ (snapshot.loopLength, r.L);
        EXPECT_EQ (snapshot.offset, offset);
        // The window is the L samples ending offset samples before the write position. With
        // writePosition 1000, offset 17 and L 455 it starts at 528. For L 100, offset 1 and
        // writePosition 50 it is -51, which wraps by one buffer length.
        auto start = r.writePosition - offset - r.L;
        while (start < 0)
            start += rig.engine().bufferLength;
        const auto expected = expectedPeaks (rig.engine(), r.L, start);
        for (size_t i = 0; i < 228; ++i)
            ASSERT_EQ (snapshot.peaks[i], expected[i]) << "L " << r.L << " column " << i;
        // With a one-sample loop every column has a = 0 and b = 1, so each reads the single sample
        // at start and all 228 peaks must be equal.
        if (r.L == 1)
        {
            for (size_t i = 1; i < 228; ++i)
                ASSERT_EQ (snapshot.peaks[i], snapshot.peaks[0]);
        }
    }
}

// The engine running: every picture it publishes must match the rule applied to the loop buffer
// as it is at that moment, whether the window stands still, moves with a changing delay, overlaps
// the newest writes (a loop nearly as long as the buffer) or follows a growing locked loop.
TEST (UiFeed, EveryPublishedPictureMatchesTheLoopBufferThen)
{
    struct Step
    {
        int samples;
        float delayMs;
        bool lock;
        double rate;
    }; // rate 0: no new prepare
    struct Case
    {
        const char* name;
        int block;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        { "still window", 512, { { 96000, 375.0f, false, 0.0 } } },
        { "odd blocks, short loop", 37, { { 30000, 3.0f, false, 0.0 } } },
        { "loop nearly the buffer", 700, { { 400000, 3990.0f, false, 0.0 } } },
        { "delay moving",
          256,
          { { 20000, 375.0f, false, 0.0 }, { 20000, 120.0f, false, 0.0 }, { 20000, 2000.0f, false, 0.0 } } },
        { "locked, growing, re-prepared",
          480,
          { { 30000, 1000.0f, false, 0.0 },
            { 60000, 1000.0f, true, 0.0 },
            { 30000, 1000.0f, true, 48000.0 },
            { 60000, 1000.0f, true, 96000.0 } } },
    };

    // Each case gets a fresh rig, so slots, counters and the loop buffer start anew.
    for (const auto& c : cases)
    {
        Rig rig;
        rig.prepare (48000.0, c.block);
        setRaw (*rig, tolve::paramIds::sync, 0.0f);
        // The fixed seed makes the noise fed in, and so every picture, the same on each run.
        juce::Random random (7);
        int pictures = 0;
        for (const auto& step : c.steps)
        {
            if (step.rate > 0.0)
                rig.prepare (step.rate, c.block);
            setRaw (*rig, tolve::paramIds::delayMs, step.delayMs);
            setRaw (*rig, tolve::paramIds::lock, step.lock ? 1.0f : 0.0f);
            // Steps run in whole blocks, so a step may go up to block - 1 samples past its count.
            for (int done = 0; done < step.samples; done += c.block)
            {
                auto io = channels (2, c.block);
                for (auto& channel : io)
                    for (auto& v : channel)
                        v = random.nextFloat() * 2.0f - 1.0f;
                // A publication moves waveformWriteSlot. Blocks where it stays put published
                // nothing and are skipped.
                const auto slot = rig->waveformWriteSlot;
                rig.run (io, c.block);
                if (rig->waveformWriteSlot == slot)
                    continue;
                const auto& snapshot = rig->readWaveform();
                // The expectation uses the snapshot's own loop length and offset. It checks the
                // columns against the buffer as it stands right after that block, without
                // re-deriving how the engine chose the window.
                auto start = rig.engine().writePosition - snapshot.offset - snapshot.loopLength;
                while (start < 0)
                    start += rig.engine().bufferLength;
                const auto expected = expectedPeaks (rig.engine(), snapshot.loopLength, start);
                for (size_t i = 0; i < 228; ++i)
                    ASSERT_EQ (snapshot.peaks[i], expected[i]) << c.name << ", picture " << pictures << ", column " << i;
                ++pictures;
            }
        }
        // More than ten pictures per case, so the rule was checked many times and not vacuously.
        EXPECT_GT (pictures, 10) << c.name;
    }
}

TEST (UiFeed, ReaderKeepsItsSlotUntilANewPictureArrives)
{
    Rig rig;
    rig.prepare (48000.0);
    rig->uiLoopLength = 10.0f;
    // A silent loop makes the first picture all zeros.
    rig.engine().loopBuffer.clear();
    rig->publishWaveform();
    const auto* first = &rig->readWaveform();
    EXPECT_EQ (first, &rig->readWaveform()); // nothing new: the same slot
    // Only channel 0 is filled and channel 1 stays 0, so each column's peak of |left| and |right|
    // is 0.5.
    juce::FloatVectorOperations::fill (rig.engine().loopBuffer.getWritePointer (0), 0.5f, rig.engine().bufferLength);
    for (int i = 0; i < 5; ++i)
        rig->publishWaveform(); // the writer cycles between its slot and the spare
    const auto& newest = rig->readWaveform();
    EXPECT_NE (&newest, first);
    EXPECT_EQ (newest.peaks[0], 0.5f);
    // After the read, the reader holds the newest slot, which must differ from the one the writer
    // uses.
    EXPECT_NE (rig->waveformReadSlot, rig->waveformWriteSlot);
}

TEST (UiFeed, ConcurrentReaderNeverSeesATornPicture)
{
    Rig rig;
    rig.prepare (48000.0);
    rig->uiLoopLength = 2000.0f;
    constexpr int publications = 20000;
    std::atomic<bool> done { false };
    int torn = 0, backwards = 0, reads = 0;

    // The reader runs while the main thread publishes, taking whatever slot each hand-over gives
    // it.
    std::thread reader ([&] {
        float last = 0.0f;
        while (! done.load())
        {
            const auto& s = rig->readWaveform();
            const auto v = s.peaks[0];
            // Each publication fills the whole buffer with one value n, so a complete picture has
            // all 228 peaks equal. A column that differs means the picture mixed two publications.
            for (auto peak : s.peaks)
                torn += peak != v ? 1 : 0;
            // Published values rise with n, so reading an older picture than the previous read
            // shows up as a drop.
            backwards += v < last ? 1 : 0;
            last = v;
            ++reads;
        }
    });

    for (int n = 1; n <= publications; ++n)
    {
        const auto value = static_cast<float> (n);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (rig.engine().loopBuffer.getWritePointer (c), value,
                                               rig.engine().bufferLength);
        rig->publishWaveform();
    }
    // Joining makes the reader's counts visible to this thread before they are checked.
    done = true;
    reader.join();

    EXPECT_EQ (torn, 0);
    EXPECT_EQ (backwards, 0); // every hand-over gives the newest picture
    EXPECT_GT (reads, 0);
    // After the last publication, a fresh read must hand over picture 20000.
    EXPECT_EQ (rig->readWaveform().peaks[0], static_cast<float> (publications));
}

TEST (UiFeed, SnapshotRateAndPeaks)
{
    Rig rig;
    rig.prepare (48000.0);
    // Countdown 0 after prepare: even an empty block publishes.
    const auto before = rig->waveformExchange.load();
    juce::AudioBuffer<float> empty (2, 0);
    rig->processBlock (empty, rig.midi);
    EXPECT_NE (rig->waveformExchange.load(), before);
    // A zero-length block counts no samples, yet it still published.
    EXPECT_EQ (rig->processedSamples.load(), 0);

    // 64-sample blocks: one picture per 800 samples, i.e. every 13th block.
    int published = 0;
    // 130 blocks of 64 are 8320 samples, checked below, and 130 / 13 = 10 pictures.
    for (int b = 0; b < 130; ++b)
    {
        const auto slot = rig->waveformWriteSlot;
        rig.runConstant (64, 0.0f, 64);
        published += rig->waveformWriteSlot != slot ? 1 : 0;
    }
    EXPECT_EQ (published, 10);
    EXPECT_EQ (rig->processedSamples.load(), 130 * 64);

    // Peaks accumulate until read, and prepare clears them.
    auto io = channels (2, 64, 0.25f);
    // Channel 1's peak must be the magnitude 0.75, not the signed value.
    io[1][10] = -0.75f;
    rig.run (io, 64);
    // In this quieter second block the held peaks stay at 0.25 and 0.75, since they keep the
    // maximum until read.
    rig.runConstant (64, 0.1f);
    EXPECT_EQ (rig->inputPeaks[0].load(), 0.25f);
    EXPECT_EQ (rig->inputPeaks[1].load(), 0.75f);
    EXPECT_GT (rig->outputPeaks[1].load(), 0.0f);
    // exchange reads and resets in one step.
    EXPECT_EQ (rig->inputPeaks[0].exchange (0.0f), 0.25f);
    // A fresh prepare must zero every entry of both the input and output meters.
    rig.prepare (48000.0);
    for (auto* peaks : { &rig->inputPeaks, &rig->outputPeaks })
        for (auto& peak : *peaks)
            EXPECT_EQ (peak.load(), 0.0f);
}

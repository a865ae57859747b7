// DelayProcessor against the plain per-sample reference over a scripted session that passes
// through every feature: parameter moves, tempo changes, lock on and off, ping-pong before and
// during a lock, saturation, ring modulation, both echo modes, ducking from the sidechain, a
// moving filter envelope, bypass and muting, with damaged input samples along the way and input
// bursts that overflow the output filter, once locked and once not. Each session runs with and
// without the processor's wide vector instructions.
// The engine may only hoist what cannot change the result, so the outputs must be equal sample
// for sample (== on floats: the only freedom left is the sign of an exact zero).
#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

using namespace enginetest;

namespace
{
struct Step
{
    double seconds;
    std::function<void (reference::Settings&)> change;
    std::optional<double> tempo = std::nullopt;
    bool overload = false; // a burst of huge input 0.1 s in, enough to overflow the output filter
};

std::vector<Step> session()
{
    using S = reference::Settings;
    // clang-format off
    return {
        { 0.3, [] (S&) {} },
        { 0.3, [] (S& s) { s.sync = false; s.delayMs = 250.0f; s.feedback = 0.7f; s.mix = 0.6f; } },
        { 0.2, [] (S& s) { s.pingPong = true; s.inGain = 6.0f; } },
        { 0.4, [] (S& s) { s.lock = true; s.lockSat = 0.5f; s.lockRing = 180.0f; } },
        { 0.2, [] (S& s) { s.pingPong = false; s.lockTimeOffset = -20.0f; } },
        { 0.3, [] (S& s) { s.lock = false; s.lockRing = 0.3f; } },
        { 0.3, [] (S& s) { s.lock = true; s.lockSat = 0.0f; s.delayMs = 90.5f; } },
        { 0.9, [] (S& s) { s.pingPong = true; } }, // alternate echo on a loop caught without ping-pong
        { 0.9, [] (S& s) { s.lockJitter = true; } }, // mode change: fade out, then jitter fades in
        { 0.6, [] (S& s) { s.scDuck = 1.0f; s.scSource = 1; s.filterEnv = 3.0f; s.filterType = 1;
                           s.filterHz = 2000.0f; s.filterRes = 0.7f; s.lockSat = 1.0f; s.lockRing = 2500.0f; },
          std::nullopt, true }, // the output filter overflows while locked
        { 0.4, [] (S& s) { s.lockTimeOffset = 25.0f; s.width = 1.6f; s.outGain = -6.0f; s.scAttack = 1.0f;
                           s.scRelease = 40.0f; } },
        { 0.4, [] (S& s) { s.filterType = 2; s.filterEnv = -2.5f; s.scSource = 0; s.sync = true; s.division = 2; },
          140.0 },
        { 0.2, [] (S&) {}, 97.0 },
        { 0.3, [] (S& s) { s.bypass = true; } },
        { 0.3, [] (S& s) { s.bypass = false; s.srcMute = true; s.lock = false; s.lockJitter = false; } },
        { 0.3, [] (S& s) { s.srcMute = false; s.width = 0.0f; s.filterType = 0; s.filterHz = 20.0f;
                           s.filterEnv = 0.0f; s.mix = 1.0f; s.feedback = 0.95f; } },
        { 0.2, [] (S& s) { s.sync = false; s.delayMs = 1.0f; s.width = 1.3f; } },      // very short delays
        { 0.2, [] (S& s) { s.delayMs = 1.7f; s.pingPong = false; } },
        { 0.3, [] (S& s) { s.delayMs = 333.3f; s.feedback = 0.5f; s.outGain = 3.0f; } },
        { 0.3, [] (S& s) { s.mix = 0.5f; s.outGain = 18.0f; }, std::nullopt, true },
    };
    // clang-format on
}

// Deterministic input: a pluck every 0.3 s over low noise; sidechain bursts.
struct Source
{
    std::uint32_t state = 12345u;
    float noise()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float> (state >> 8) / 16777216.0f * 2.0f - 1.0f;
    }
    float main (std::int64_t n, int c)
    {
        const double t = static_cast<double> (n % 14400) / 48000.0;
        return static_cast<float> (0.6 * std::exp (-9.0 * t) * std::sin (6.283185307179586 * (330.0 + 110.0 * c) * t))
               + 0.02f * noise();
    }
    float side (std::int64_t n) { return (n / 6000) % 2 == 0 ? 0.5f * noise() : 0.0f; }
};

struct Case
{
    int mainChannels, sidechainChannels;
    std::vector<int> blockSizes; // cycled
    double rate = 48000.0;
};

void runSession (const Case& k, bool wideVectors)
{
    SCOPED_TRACE (wideVectors ? "wide vectors where the processor has them" : "narrow vectors");
    Rig rig (k.mainChannels, k.sidechainChannels, true);
    rig->allowWideVectors (wideVectors);
    reference::Settings settings;
    apply (*rig, settings);
    rig.prepare (k.rate, 512);
    reference::Engine model;
    model.prepare (k.rate, settings);

    Source source;
    std::int64_t position = 0;
    size_t blockIndex = 0;
    const int C = k.mainChannels;
    juce::AudioBuffer<float> buffer (C + k.sidechainChannels, 4096);
    std::vector<std::vector<float>> mine ((size_t) C, std::vector<float> (4096));
    std::vector<std::vector<float>> side (2, std::vector<float> (4096));

    for (const auto& step : session())
    {
        step.change (settings);
        apply (*rig, settings);
        rig.head.bpm = step.tempo;
        const auto end = position + static_cast<std::int64_t> (step.seconds * k.rate);
        const auto overloadFrom = position + static_cast<std::int64_t> (0.1 * k.rate);
        while (position < end)
        {
            const int n = static_cast<int> (
                std::min<std::int64_t> (k.blockSizes[blockIndex++ % k.blockSizes.size()], end - position));
            buffer.setSize (C + k.sidechainChannels, n, false, false, true);
            for (int i = 0; i < n; ++i)
            {
                for (int c = 0; c < C; ++c)
                    mine[(size_t) c][(size_t) i] = source.main (position + i, c);
                if (const auto o = position + i - overloadFrom; step.overload && o >= 0 && o < 40)
                    for (int c = 0; c < C; ++c)
                        mine[(size_t) c][(size_t) i] = o % 2 == 0 ? 1.0e38f : -1.0e38f;
                const auto s = source.side (position + i);
                side[0][(size_t) i] = s;
                side[1][(size_t) i] = -0.7f * s;
            }
            if (position == 4800) // a damaged sample on every input
            {
                mine[0][0] = std::numeric_limits<float>::quiet_NaN();
                mine[(size_t) C - 1][0] = std::numeric_limits<float>::infinity();
                side[0][0] = std::numeric_limits<float>::quiet_NaN();
            }
            for (int c = 0; c < C; ++c)
                buffer.copyFrom (c, 0, mine[(size_t) c].data(), n);
            for (int c = 0; c < k.sidechainChannels; ++c)
                buffer.copyFrom (C + c, 0, side[(size_t) c].data(), n);

            rig->processBlock (buffer, rig.midi);

            float* io[2] = { mine[0].data(), mine[(size_t) C - 1].data() };
            const float* sc[2] = { side[0].data(), side[1].data() };
            model.process (io, C, sc, k.sidechainChannels, n, settings, step.tempo);

            for (int c = 0; c < C; ++c)
                for (int i = 0; i < n; ++i)
                    if (! (buffer.getSample (c, i) == mine[(size_t) c][(size_t) i]))
                        FAIL() << "channel " << c << " differs at sample " << position + i << ": engine "
                               << buffer.getSample (c, i) << ", reference " << mine[(size_t) c][(size_t) i];

            EXPECT_EQ (rig->uiFilterCutoff.load(), model.lastCutoff) << "at sample " << position;
            EXPECT_EQ (rig->uiEnvelopeActivity.load(), model.activity) << "at sample " << position;
            position += n;
        }
    }
}
void runSession (const Case& k)
{
    for (const bool wide : { true, false })
        runSession (k, wide);
}
} // namespace

TEST (ReferenceEquivalence, StereoWithStereoSidechain) { runSession ({ 2, 2, { 512 } }); }
TEST (ReferenceEquivalence, StereoWithMonoSidechainAndOddBlocks) { runSession ({ 2, 1, { 1, 37, 0, 2048, 300 } }); }
TEST (ReferenceEquivalence, MonoWithoutSidechain) { runSession ({ 1, 0, { 256, 3 } }); }
TEST (ReferenceEquivalence, StereoAt44100) { runSession ({ 2, 2, { 441, 1024 }, 44100.0 }); }
TEST (ReferenceEquivalence, StereoAt8000) { runSession ({ 2, 0, { 64, 700 }, 8000.0 }); }

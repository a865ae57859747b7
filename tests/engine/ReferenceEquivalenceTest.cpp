// DelayProcessor against the plain per-sample reference over scripted sessions: one that passes
// through every feature (parameter moves, tempo changes, lock on and off, ping-pong before and
// during a lock, saturation, ring modulation, both echo modes, ducking from the sidechain, a
// moving filter envelope, bypass and muting, with damaged input samples along the way and input
// bursts that overflow the output filter, once locked and once not), one through every path
// that calls no transcendental function, and a long locked loop with full saturation and the
// jitter echo. Each session runs with and without the processor's wide vector instructions.
//
// The engine may only hoist what cannot change the result. Where no transcendental function is
// called (plain and per-sample runs, ramps, a still locked loop, fades, the filter without its
// envelope), the outputs must be equal sample for sample (== on floats: the only freedom left is
// the sign of an exact zero). The settled and echo stretches take their sines, tanh, exp2 and
// tangents in vector batches (VectorMaths.h): the float functions return the library's float to
// the bit (VectorMathsTest), the double ones (the sines, the echo's tanh) lie within 4 units of
// a double of the library's, so the floats they end in can only differ by one unit, 2^-24 of a
// value below 1, where the library's result lies within those units of a halfway point between
// two floats. Those sessions are held to one step of a 24-bit output, 2^-23 of full scale, or of
// the reference's own peak over the last 100 ms where an overload burst took it beyond.
#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <string>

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

std::vector<Step> everyFeature()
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

// Every path without a transcendental function: plain stretches and ramps, ping-pong, width and
// the filter (without its envelope) unlocked and locked, a still locked loop ducked by the
// sidechain, bypass and mute fades, very short delays and an overflowing burst.
std::vector<Step> noTranscendentals()
{
    using S = reference::Settings;
    // clang-format off
    return {
        { 0.3, [] (S&) {} },
        { 0.3, [] (S& s) { s.sync = false; s.delayMs = 250.0f; s.feedback = 0.7f; s.mix = 0.6f; s.pingPong = true; } },
        { 0.3, [] (S& s) { s.filterType = 1; s.filterHz = 3000.0f; s.filterRes = 0.8f; s.width = 1.7f; } },
        { 0.5, [] (S& s) { s.lock = true; s.lockTimeOffset = -20.0f; } },
        { 0.4, [] (S& s) { s.scDuck = 1.0f; s.scSource = 1; s.filterType = 2; s.outGain = -6.0f; },
          std::nullopt, true },
        { 0.3, [] (S& s) { s.bypass = true; } },
        { 0.3, [] (S& s) { s.bypass = false; s.srcMute = true; s.lock = false; } },
        { 0.2, [] (S& s) { s.srcMute = false; s.delayMs = 1.0f; s.pingPong = false; } },
        { 0.3, [] (S& s) { s.delayMs = 333.3f; s.feedback = 0.95f; s.outGain = 18.0f; }, std::nullopt, true },
    };
    // clang-format on
}

// A loop held for a minute, fully saturated, ring-modulated, under the jitter echo and a moving
// filter: about 240 passes, each of which goes through the vector maths again.
constexpr double longLoopSeconds = 0.25;
std::vector<Step> longLockedLoop()
{
    using S = reference::Settings;
    std::vector<Step> steps {
        { 0.5,
          [] (S& s) {
              s.sync = false;
              s.delayMs = 250.0f;
              s.feedback = 0.6f;
          } },
        { 0.5,
          [] (S& s) {
              s.lock = true;
              s.lockSat = 1.0f;
              s.lockJitter = true;
              s.lockRing = 110.0f;
              s.filterType = 1;
              s.filterHz = 1500.0f;
              s.filterRes = 0.6f;
              s.filterEnv = 2.0f;
              s.scDuck = 0.5f;
          } },
    };
    for (int i = 0; i < 12; ++i)
        steps.push_back ({ 5.0, [] (S&) {} });
    return steps;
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

// How far the engine may be from the reference: 0 (equal) or one step of a 24-bit output.
constexpr double exact = 0.0;
constexpr double oneStep = 0x1p-23;

// The difference between the engine and the reference in steps of full scale, or of the
// reference's peak over the last 100 ms where that is larger.
struct Deviation
{
    std::int64_t window;
    std::deque<std::pair<std::int64_t, double>> peaks; // falling magnitudes, newest last
    double largest = 0.0;
    std::int64_t largestAt = 0;

    double measure (std::int64_t at, float engine, float reference)
    {
        const auto magnitude = std::abs (static_cast<double> (reference));
        while (! peaks.empty() && peaks.back().second <= magnitude)
            peaks.pop_back();
        peaks.emplace_back (at, magnitude);
        while (peaks.front().first <= at - window)
            peaks.pop_front();
        const auto scale = std::max (1.0, peaks.front().second);
        const auto d = std::abs (static_cast<double> (engine) - static_cast<double> (reference)) / scale;
        if (d > largest)
        {
            largest = d;
            largestAt = at;
        }
        return d;
    }
};

// Runs the steps through the engine and the reference; returns the largest deviation, in
// passes of `passLength` seconds when given (else one figure for the whole session).
std::vector<double> runSession (const Case& k, const char* name, const std::vector<Step>& steps, bool wideVectors,
                                double tolerance, double passLength = 0.0)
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

    Deviation deviation { static_cast<std::int64_t> (0.1 * k.rate), {} };
    std::vector<double> largestPerPass (1, 0.0);
    const auto passSamples = passLength > 0.0 ? static_cast<std::int64_t> (passLength * k.rate) : 0;
    for (const auto& step : steps)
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

            for (int i = 0; i < n; ++i)
            {
                if (passSamples > 0 && position + i >= passSamples * static_cast<std::int64_t> (largestPerPass.size()))
                    largestPerPass.push_back (0.0);
                for (int c = 0; c < C; ++c)
                {
                    const auto engine = buffer.getSample (c, i), expected = mine[(size_t) c][(size_t) i];
                    const auto d = deviation.measure (position + i, engine, expected);
                    largestPerPass.back() = std::max (largestPerPass.back(), d);
                    if (! (d <= tolerance))
                    {
                        ADD_FAILURE() << "channel " << c << " differs at sample " << position + i << ": engine "
                                      << engine << ", reference " << expected << " (" << d / oneStep << " steps)";
                        return largestPerPass;
                    }
                }
            }

            EXPECT_EQ (rig->uiFilterCutoff.load(), model.lastCutoff) << "at sample " << position;
            EXPECT_EQ (rig->uiEnvelopeActivity.load(), model.activity) << "at sample " << position;
            position += n;
        }
    }
    ::testing::Test::RecordProperty (std::string (name) + (wideVectors ? "Wide" : "Narrow"),
                                     std::to_string (deviation.largest / oneStep) + " steps at sample "
                                         + std::to_string (deviation.largestAt));
    return largestPerPass;
}

// Both ways: every feature within a step, every path without a transcendental function exact.
void runSessions (const Case& k)
{
    for (const bool wide : { true, false })
    {
        runSession (k, "everyFeature", everyFeature(), wide, oneStep);
        runSession (k, "noTranscendentals", noTranscendentals(), wide, exact);
    }
}
} // namespace

TEST (ReferenceEquivalence, StereoWithStereoSidechain) { runSessions ({ 2, 2, { 512 } }); }
TEST (ReferenceEquivalence, StereoWithMonoSidechainAndOddBlocks) { runSessions ({ 2, 1, { 1, 37, 0, 2048, 300 } }); }
TEST (ReferenceEquivalence, MonoWithoutSidechain) { runSessions ({ 1, 0, { 256, 3 } }); }
TEST (ReferenceEquivalence, StereoAt44100) { runSessions ({ 2, 2, { 441, 1024 }, 44100.0 }); }
TEST (ReferenceEquivalence, StereoAt8000) { runSessions ({ 2, 0, { 64, 700 }, 8000.0 }); }

// A minute of a saturated loop under the jitter echo: the difference stays within its step on
// every pass, and the last passes are no further off than the first ones were.
TEST (ReferenceEquivalence, LongLockedLoopDoesNotDrift)
{
    for (const bool wide : { true, false })
    {
        const auto passes = runSession ({ 2, 2, { 512 } }, "longLockedLoop", longLockedLoop(), wide, oneStep,
                                        longLoopSeconds);
        ASSERT_GT (passes.size(), 200u);
        const auto largestOf = [&passes] (size_t from, size_t to) {
            return *std::max_element (passes.begin() + static_cast<long> (from), passes.begin() + static_cast<long> (to));
        };
        const auto early = largestOf (4, 24), late = largestOf (passes.size() - 20, passes.size());
        EXPECT_LE (late, std::max (early, 0x1p-24))
            << "early passes " << early / oneStep << " steps, late ones " << late / oneStep;
    }
}

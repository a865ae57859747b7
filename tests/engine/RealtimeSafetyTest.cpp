// The audio thread's discipline under everything a host or a damaged state can throw at it:
// no allocation in processBlock (counted by replacing the allocator of this test binary), no
// non-finite sample out, for every accepted layout, rates from 8 to 384 kHz, block sizes from 0
// to several times the announced size, odd host tempos, damaged parameter values and repeated
// re-preparing at changing rates while locked. Also: bypass is bit-exact and a NaN input sample
// leaves no trace.
#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

// These are glibc's own allocator entry points. The replacements below count calls and then hand
// the real work to them, which ties this binary to glibc.
extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void __libc_free (void*);

namespace
{
// Being thread_local, the counters ignore allocations made by other threads. They start disarmed,
// so static initialisation passes straight through.
thread_local bool counting = false; // armed only around processBlock, on the calling thread
thread_local int mallocCalls = 0, newCalls = 0;
} // namespace

// Replaces the C allocator for the whole binary: while armed, each malloc, calloc and realloc is
// counted, then forwarded. free is forwarded without counting, since only acquisitions are
// checked.
extern "C" void* malloc (size_t size)
{
    if (counting)
        ++mallocCalls;
    return __libc_malloc (size);
}
extern "C" void* calloc (size_t n, size_t size)
{
    if (counting)
        ++mallocCalls;
    return __libc_calloc (n, size);
}
extern "C" void* realloc (void* p, size_t size)
{
    if (counting)
        ++mallocCalls;
    return __libc_realloc (p, size);
}
extern "C" void free (void* p) { __libc_free (p); }

// Goes straight to `__libc_malloc`, not to malloc, so each new adds to newCalls alone. A zero size
// is raised to 1 so a distinct pointer comes back, and failure throws `bad_alloc` as the standard
// requires.
void* operator new (size_t size)
{
    if (counting)
        ++newCalls;
    if (auto* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
// The array form goes through scalar new, so `new[]` is counted in newCalls as well. Every delete
// form releases with `__libc_free`, matching how the memory was obtained.
void* operator new[] (size_t size) { return operator new (size); }
void operator delete (void* p) noexcept { __libc_free (p); }
void operator delete[] (void* p) noexcept { __libc_free (p); }
void operator delete (void* p, size_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, size_t) noexcept { __libc_free (p); }

using namespace enginetest;

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinite = std::numeric_limits<float>::infinity();

// Running totals over all blocks of one test case.
struct Counted
{
    int mallocs = 0, news = 0, nonFinite = 0, blocks = 0;
};

// One processBlock with counting armed; the output is checked for non-finite samples.
void processCounted (Rig& rig, juce::AudioBuffer<float>& buffer, Counted& counted)
{
    // Per-call counters are zeroed and armed only around processBlock, so the test's own work is
    // never counted. Only the main channels are checked for non-finite samples, since the
    // sidechain channels carry input.
    mallocCalls = newCalls = 0;
    counting = true;
    rig->processBlock (buffer, rig.midi);
    counting = false;
    counted.mallocs += mallocCalls;
    counted.news += newCalls;
    ++counted.blocks;
    for (int c = 0; c < rig.mainChannels; ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            counted.nonFinite += std::isfinite (buffer.getSample (c, i)) ? 0 : 1;
}

// Fills the buffer from a linear congruential generator; state is shared across calls, so blocks
// differ. The top 24 bits map to [−1, 1), e.g. (state >> 8) = 2^23 gives 0. When damaged, about
// one sample in 256 (top byte 7) becomes NaN or −infinity, chosen by the lowest bit.
void fillNoise (juce::AudioBuffer<float>& buffer, std::uint32_t& state, bool damaged)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            state = state * 1664525u + 1013904223u;
            auto v = static_cast<float> (state >> 8) / 8388608.0f - 1.0f;
            if (damaged && (state >> 24) == 7)
                v = (state & 1) != 0 ? notANumber : -infinite;
            buffer.setSample (c, i, v);
        }
}

// Turns every feature on, several at their extremes (feedback 0.95, +12 dB in, +18 dB out, width
// 2, full resonance), so the loudest and most resonant paths run.
void engageEverything (DelayProcessor& p)
{
    namespace id = tolve::paramIds;
    setRaw (p, id::lockSat, 0.8f);
    setRaw (p, id::lockRing, 3000.0f);
    setRaw (p, id::lockJitter, 1.0f);
    setRaw (p, id::pingPong, 1.0f);
    setRaw (p, id::scDuck, 1.0f);
    setRaw (p, id::scSource, 1.0f);
    setRaw (p, id::filterEnv, 4.0f);
    setRaw (p, id::filterType, 2.0f);
    setRaw (p, id::filterHz, 19000.0f);
    setRaw (p, id::filterRes, 1.0f);
    setRaw (p, id::feedback, 0.95f);
    setRaw (p, id::inGain, 12.0f);
    setRaw (p, id::outGain, 18.0f);
    setRaw (p, id::width, 2.0f);
}
} // namespace

// The counters must see what they are meant to catch, or the checks below prove nothing.
TEST (RealtimeSafety, CountersSeeAllocations)
{
    // Checks the counters themselves: one malloc, and two news from `make_unique`, one for the
    // vector object and one for its 100 floats. The vector is destroyed only at the end of scope,
    // after counting is disarmed.
    mallocCalls = newCalls = 0;
    counting = true;
    auto* raw = std::malloc (16);
    auto block = std::make_unique<std::vector<float>> (100);
    counting = false;
    std::free (raw);
    EXPECT_EQ (mallocCalls, 1); // operator new goes to the C allocator directly, uncounted there
    EXPECT_EQ (newCalls, 2);
}

// Covers every main width, sidechain count, extreme rate, and features on or off. Each case runs
// 21 blocks, three passes over the seven sizes. In the feature-on case the lock engages at the
// start of the second pass (b = 7). Both lists have seven entries, so each size always meets the
// same tempo.
TEST (RealtimeSafety, EveryLayoutRateBlockSizeAndTempo)
{
    const std::vector<int> blockSizes { 512, 0, 1, 3000, 4096, 7, 512 }; // announced: 512
    const std::vector<std::optional<double>> tempos {
        120.0, 0.0, -40.0, std::nullopt, static_cast<double> (notANumber), static_cast<double> (infinite), 1.0e9
    };
    for (const int main : { 1, 2 })
        for (const int sidechain : { 0, 1, 2 })
            for (const double rate : { 8000.0, 44100.0, 384000.0 })
                for (const bool everything : { false, true })
                {
                    Rig rig (main, sidechain, true);
                    if (everything)
                        engageEverything (*rig);
                    rig.prepare (rate, 512);
                    // The buffer is allocated once at 4096, the largest size used. setSize is
                    // called with avoidReallocating, so resizing between blocks allocates nothing
                    // on the test's side.
                    juce::AudioBuffer<float> buffer (main + sidechain, 4096);
                    std::uint32_t state = 99u;
                    Counted counted;
                    for (size_t b = 0; b < 3 * blockSizes.size(); ++b)
                    {
                        if (b == blockSizes.size())
                            setRaw (*rig, tolve::paramIds::lock, everything ? 1.0f : 0.0f);
                        // Tempos include zero, negative, absent, NaN, infinite and 1e9, all given
                        // to the engine as the host's tempo.
                        rig.head.bpm = tempos[b % tempos.size()];
                        buffer.setSize (main + sidechain, blockSizes[b % blockSizes.size()], false, false, true);
                        fillNoise (buffer, state, true);
                        processCounted (rig, buffer, counted);
                    }
                    const auto where = ::testing::Message() << main << " in, sidechain " << sidechain << ", " << rate
                                                            << " Hz" << (everything ? ", everything on" : "");
                    EXPECT_EQ (counted.mallocs, 0) << where;
                    EXPECT_EQ (counted.news, 0) << where;
                    EXPECT_EQ (counted.nonFinite, 0) << where;
                    // envelope and ringPhase carry over from block to block, so a single bad value
                    // would persist in them.
                    EXPECT_TRUE (std::isfinite (rig.engine().envelope) && std::isfinite (rig.engine().ringPhase))
                        << where;
                }
}

// Every parameter gets the same damaged raw value before prepare, from NaN to ±1e30. The engine
// then runs 200 blocks of 512 samples at 48 kHz, about 2.1 s, and must stay finite and
// allocation-free.
TEST (RealtimeSafety, DamagedParameterValues)
{
    const float damaged[] = { notANumber, infinite, -infinite, 37.0f, -3.0f, 1.0e30f, -1.0e30f };
    for (const auto value : damaged)
    {
        Rig rig (2, 2);
        for (const auto* id : tolve::paramIds::all)
            setRaw (*rig, id, value);
        rig.prepare (48000.0);
        juce::AudioBuffer<float> buffer (4, 512);
        std::uint32_t state = 5u;
        Counted counted;
        for (int b = 0; b < 200; ++b)
        {
            fillNoise (buffer, state, false);
            processCounted (rig, buffer, counted);
        }
        EXPECT_EQ (counted.mallocs + counted.news, 0) << value;
        EXPECT_EQ (counted.nonFinite, 0) << value;
        // A damaged lock value may be read as on, and then an infinite tail is allowed.
        EXPECT_TRUE (std::isfinite (rig->getTailLengthSeconds()) || rig.engine().lockAmount.getTargetValue() == 1.0f);
        const auto ms = rig->targetDelayMs();
        // However damaged its inputs, the target delay must land within 1 to 4000 ms.
        EXPECT_TRUE (ms >= 1.0f && ms <= 4000.0f) << value;
    }
}

// Re-prepares while locked at rates swinging between 8 and 384 kHz, twice in a row at 96 kHz.
// After each prepare the loop length and growth must fit the new line (bufferLength − 2) and the
// write position must lie inside it. Blocks then alternate between 2048 samples and none, with
// damaged input.
TEST (RealtimeSafety, RepeatedPrepareAtChangingRatesWhileLocked)
{
    Rig rig (2, 0);
    engageEverything (*rig);
    // Rig (2, 0) has no sidechain bus, so the detector is set to read the main input.
    setRaw (*rig, tolve::paramIds::scSource, 0.0f);
    rig.prepare (44100.0);
    juce::AudioBuffer<float> buffer (2, 2048);
    std::uint32_t state = 3u;
    Counted counted;
    for (int b = 0; b < 40; ++b)
    {
        fillNoise (buffer, state, false);
        processCounted (rig, buffer, counted);
    }
    setRaw (*rig, tolve::paramIds::lock, 1.0f);
    for (const double rate : { 44100.0, 8000.0, 384000.0, 96000.0, 96000.0, 22050.0, 384000.0, 8000.0, 48000.0 })
    {
        rig.prepare (rate, 256);
        EXPECT_LE (rig.engine().lockGrowth, static_cast<float> (rig.engine().bufferLength - 2));
        EXPECT_LE (rig.engine().smoothedLoopLength.getCurrentValue(), static_cast<float> (rig.engine().bufferLength - 2));
        EXPECT_LT (rig.engine().writePosition, rig.engine().bufferLength);
        for (int b = 0; b < 10; ++b)
        {
            buffer.setSize (2, b % 2 == 0 ? 2048 : 0, false, false, true);
            fillNoise (buffer, state, true);
            processCounted (rig, buffer, counted);
        }
        // Lock must stay fully engaged after each re-prepare, not fade back in.
        EXPECT_EQ (rig.engine().lockAmount.getCurrentValue(), 1.0f);
    }
    EXPECT_EQ (counted.mallocs + counted.news, 0);
    EXPECT_EQ (counted.nonFinite, 0);
    // Afterwards every stored sample of both lines, on both channels, must be finite.
    for (auto* line : { &rig.engine().loopBuffer, &rig.engine().delayBuffer })
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < line->getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (line->getSample (c, i)));
}

// A host may reset from its audio thread (VST3's setProcessing, our LV2 activate), unlocked or
// with a loop running.
TEST (RealtimeSafety, HostResetAllocatesNothing)
{
    // The lock sequence 0, 1, 1, 0 resets while unlocked, while locked, locked again right after a
    // locked reset, and unlocked after a lock. Reset is not inside processBlock, so it is counted
    // directly, twice in a row each time.
    Rig rig (2, 0);
    engageEverything (*rig);
    setRaw (*rig, tolve::paramIds::scSource, 0.0f);
    rig.prepare (44100.0);
    juce::AudioBuffer<float> buffer (2, 2048);
    std::uint32_t state = 5u;
    Counted counted;
    for (const float lock : { 0.0f, 1.0f, 1.0f, 0.0f })
    {
        setRaw (*rig, tolve::paramIds::lock, lock);
        for (int b = 0; b < 20; ++b)
        {
            fillNoise (buffer, state, false);
            processCounted (rig, buffer, counted);
        }
        mallocCalls = newCalls = 0;
        counting = true;
        rig->reset();
        rig->reset();
        counting = false;
        EXPECT_EQ (mallocCalls + newCalls, 0) << "lock " << lock;
    }
    EXPECT_EQ (counted.mallocs + counted.news, 0);
    EXPECT_EQ (counted.nonFinite, 0);
}

// Bypass comes after a trimmed and filtered session. The first 200 ms (20 × 480 at 48 kHz) lets
// the bypass and trim ramps finish, after which the trim gain must be exactly 1. Each later block
// must equal its input bit for bit, with non-finite inputs read as 0.
TEST (RealtimeSafety, BypassBecomesBitIdenticalToTheInput)
{
    Rig rig;
    setRaw (*rig, tolve::paramIds::inGain, -24.0f);
    setRaw (*rig, tolve::paramIds::filterType, 1.0f);
    setRaw (*rig, tolve::paramIds::filterHz, 500.0f);
    rig.prepare (48000.0);
    rig.runConstant (4800, 0.3f);
    setRaw (*rig, tolve::paramIds::bypass, 1.0f);

    juce::AudioBuffer<float> buffer (2, 480);
    std::uint32_t state = 11u;
    for (int b = 0; b < 20; ++b) // 200 ms
    {
        fillNoise (buffer, state, false);
        rig->processBlock (buffer, rig.midi);
    }
    EXPECT_EQ (rig.engine().inputTrim.currentGain, 1.0);
    for (int b = 0; b < 20; ++b)
    {
        fillNoise (buffer, state, true);
        // The input is copied before processBlock overwrites the buffer in place.
        juce::AudioBuffer<float> input (buffer);
        rig->processBlock (buffer, rig.midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 480; ++i)
            {
                const auto x = input.getSample (c, i);
                ASSERT_EQ (buffer.getSample (c, i), std::isfinite (x) ? x : 0.0f) << b << " " << c << " " << i;
            }
    }
}

TEST (RealtimeSafety, NaNInputLeavesNoTrace)
{
    // The same session twice, once with a NaN where the other has 0: everything must match.
    const auto session = [] (float damaged) {
        Rig rig;
        setRaw (*rig, tolve::paramIds::filterType, 1.0f);
        setRaw (*rig, tolve::paramIds::filterHz, 3000.0f);
        setRaw (*rig, tolve::paramIds::filterRes, 0.8f);
        rig.prepare (48000.0);
        auto io = channels (2, 48000);
        for (int i = 0; i < 48000; ++i)
            io[0][(size_t) i] = io[1][(size_t) i] = 0.3f * std::sin (0.05f * static_cast<float> (i));
        io[0][1000] = damaged;
        io[1][1000] = damaged;
        rig.run (io, 512);
        // The filter state must be finite at the end, so the damaged sample at index 1000 never
        // reached it.
        EXPECT_TRUE (std::isfinite (rig.engine().filterIc1[0]) && std::isfinite (rig.engine().filterIc2[0]));
        return io;
    };
    const auto clean = session (0.0f);
    // NaN and infinity at one sample must give exactly the output a 0 gives there, so they are
    // replaced before any state sees them.
    EXPECT_EQ (session (notANumber), clean);
    EXPECT_EQ (session (infinite), clean);
}

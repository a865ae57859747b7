// Prints how many times faster than real time DelayProcessor runs at 48 kHz stereo with
// 512-sample blocks: with the default settings, with everything active at once (a saturated,
// ring-modulated, ducked loop with the jitter echo and a moving filter envelope), and with
// everything active on denormal input, which must cost no more than any other.
// Usage: tolve-engine-bench [runs [seconds [defaults|everything|denormal]]].
// Each scenario is timed several times; the best run and the spread are reported, since other
// work on the machine can only slow a run down.
#include "Floors.h"

#include "processor/PluginProcessor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <ctime>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void setRaw (DelayProcessor& p, const char* id, float value) { p.parameters.getRawParameterValue (id)->store (value); }

// A test signal with some life in it: a decaying pluck every half second over low noise, one
// second long and played in a cycle, so that making it costs nothing inside the timed region.
juce::AudioBuffer<float> makeInput (int channels)
{
    juce::AudioBuffer<float> input (channels, static_cast<int> (sampleRate));
    std::uint32_t state = 1u;
    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        const auto t = static_cast<double> (i % 24000) / sampleRate;
        const auto pluck = std::exp (-12.0 * t) * std::sin (2.0 * 3.141592653589793 * 220.0 * t);
        for (int c = 0; c < channels; ++c)
        {
            state = state * 1664525u + 1013904223u;
            const auto noise = static_cast<double> (state >> 8) / 16777216.0 - 0.5;
            input.setSample (c, i, static_cast<float> (0.5 * pluck + 0.02 * noise));
        }
    }
    return input;
}

double threadSeconds()
{
    timespec ts {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double> (ts.tv_sec) + 1.0e-9 * static_cast<double> (ts.tv_nsec);
}

struct Scenario
{
    const char* name;
    const char* keyword;
    bool everything, denormal;
};

double timeRun (const Scenario& s, double seconds)
{
    DelayProcessor p;
    if (s.everything)
    {
        auto layout = p.getBusesLayout();
        layout.inputBuses.getReference (1) = juce::AudioChannelSet::stereo();
        if (! p.setBusesLayout (layout))
            std::fprintf (stderr, "The stereo sidechain was refused\n");
    }
    const int channels = p.getTotalNumInputChannels(); // the bus layout's, sidechain included
    p.setRateAndBufferSizeDetails (sampleRate, blockSize);
    p.prepareToPlay (sampleRate, blockSize);

    auto input = makeInput (channels);
    // A quieter sidechain keeps the detector below full ducking, so the filter envelope moves on
    // every sample instead of resting at its limit.
    for (int c = 2; c < channels; ++c)
        input.applyGain (c, 0, input.getNumSamples(), 0.3f);
    juce::AudioBuffer<float> buffer (channels, blockSize);
    int inputPosition = 0;
    const auto fillInput = [&] {
        for (int c = 0; c < channels; ++c)
            buffer.copyFrom (c, 0, input, c, inputPosition, blockSize);
        inputPosition += blockSize;
        if (inputPosition + blockSize > input.getNumSamples())
            inputPosition = 0;
    };
    juce::MidiBuffer midi;
    const auto run = [&] (int blocks) {
        for (int b = 0; b < blocks; ++b)
        {
            fillInput();
            p.processBlock (buffer, midi);
        }
    };

    if (s.everything)
    {
        setRaw (p, tolve::paramIds::lockSat, 0.6f);
        setRaw (p, tolve::paramIds::lockRing, 220.0f);
        setRaw (p, tolve::paramIds::lockJitter, 1.0f);
        setRaw (p, tolve::paramIds::scDuck, 0.8f);
        setRaw (p, tolve::paramIds::scSource, 1.0f);
        setRaw (p, tolve::paramIds::filterType, 1.0f);
        setRaw (p, tolve::paramIds::filterHz, 1500.0f);
        setRaw (p, tolve::paramIds::filterRes, 0.5f);
        setRaw (p, tolve::paramIds::filterEnv, 2.5f);
        setRaw (p, tolve::paramIds::pingPong, 1.0f);
        run (static_cast<int> (sampleRate / blockSize)); // one second into the lines
        setRaw (p, tolve::paramIds::lock, 1.0f);
        run (static_cast<int> (4 * sampleRate / blockSize)); // echo fully faded in
    }
    else
    {
        run (static_cast<int> (sampleRate / blockSize));
    }

    // Denormal input from here on, in the lines' wake: magnitudes below the smallest normal
    // float, the sign alternating.
    if (s.denormal)
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < input.getNumSamples(); ++i)
                input.setSample (c, i, (i % 2 == 0 ? 1.0f : -1.0f) * 1.0e-40f * static_cast<float> (1 + i % 7));

    // Thread CPU time, not wall time: other work on a shared machine then only slows a run down
    // through caches and clocks, not by taking the core away. The block copies are included.
    const int blocks = static_cast<int> (seconds * sampleRate / blockSize);
    const auto t0 = threadSeconds();
    run (blocks);
    const auto elapsed = threadSeconds() - t0;
    return blocks * blockSize / sampleRate / elapsed;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI init;
    const int repeats = argc > 1 ? std::max (1, std::atoi (argv[1])) : 5;
    const double seconds = argc > 2 ? std::max (1.0, std::atof (argv[2])) : 60.0;

    const std::string only = argc > 3 ? argv[3] : "";
    const Scenario scenarios[] = {
        { "defaults", "defaults", false, false },
        { "everything active", "everything", true, false },
        { "denormal input", "denormal", true, true },
    };
    for (const auto& s : scenarios)
    {
        if (! only.empty() && only != s.keyword)
            continue;
        std::vector<double> factors;
        for (int r = 0; r < repeats; ++r)
            factors.push_back (timeRun (s, seconds));
        std::sort (factors.begin(), factors.end());
        std::printf ("%-18s best %7.0fx real time, median %7.0fx, worst %7.0fx (%d runs of %.0f s)\n", s.name,
                     factors.back(), factors[factors.size() / 2], factors.front(), repeats, seconds);
        if (s.denormal)
            continue;
        using enginebench::Floor;
        const std::pair<Floor, const char*> floors[] = {
            { Floor::defaultsRecursions, "the recursions" },
            { Floor::everythingRecursions, "the recursions" },
            { Floor::everythingMaths, "the vector maths" },
            { Floor::everythingBoth, "both" },
        };
        for (const auto& [floor, what] : floors)
        {
            if ((floor == Floor::defaultsRecursions) == s.everything)
                continue;
            double best = 0.0;
            for (int r = 0; r < repeats; ++r)
                best = std::max (best, enginebench::floorFactor (floor, seconds));
            std::printf ("%-18s best %7.0fx real time for %s alone\n", "", best, what);
        }
    }
    return 0;
}

// Prints how many times faster than real time DelayProcessor runs at 48 kHz stereo with
// 512-sample blocks: once with the default settings and once with everything active at once
// (a saturated, ring-modulated, ducked loop with the jitter echo and a moving filter envelope).
// Each scenario is timed several times; the best run and the spread are reported, since other
// work on the machine can only slow a run down.
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void setRaw (DelayProcessor& p, const char* id, float value)
{
    p.parameters.getRawParameterValue (id)->store (value);
}

// A test signal with some life in it: a decaying pluck every half second over low noise.
void fillInput (juce::AudioBuffer<float>& buffer, std::int64_t start)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto n = start + i;
        const auto t = static_cast<double> (n % 24000) / sampleRate;
        const auto pluck = std::exp (-12.0 * t) * std::sin (2.0 * 3.141592653589793 * 220.0 * t);
        const auto noise = 0.01 * std::sin (static_cast<double> (n) * 12.9898);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.setSample (c, i, static_cast<float> (0.5 * pluck + noise * (c + 1)));
    }
}

struct Scenario
{
    const char* name;
    bool everything;
};

double timeRun (const Scenario& s, double seconds)
{
    DelayProcessor p;
    if (s.everything)
    {
        auto layout = p.getBusesLayout();
        layout.inputBuses.getReference (1) = juce::AudioChannelSet::stereo();
        p.setBusesLayout (layout);
    }
    const int channels = s.everything ? 4 : 2;
    p.setPlayConfigDetails (channels, 2, sampleRate, blockSize);
    p.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    std::int64_t position = 0;
    const auto run = [&] (int blocks)
    {
        for (int b = 0; b < blocks; ++b, position += blockSize)
        {
            fillInput (buffer, position);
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

    // The input is generated outside the timed region: time only processBlock.
    const int blocks = static_cast<int> (seconds * sampleRate / blockSize);
    double elapsed = 0.0;
    for (int b = 0; b < blocks; ++b, position += blockSize)
    {
        fillInput (buffer, position);
        const auto t0 = std::chrono::steady_clock::now();
        p.processBlock (buffer, midi);
        elapsed += std::chrono::duration<double> (std::chrono::steady_clock::now() - t0).count();
    }
    return blocks * blockSize / sampleRate / elapsed;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI init;
    const int repeats = argc > 1 ? std::max (1, std::atoi (argv[1])) : 5;
    const double seconds = argc > 2 ? std::max (1.0, std::atof (argv[2])) : 60.0;

    for (const auto& s : { Scenario { "defaults", false }, Scenario { "everything active", true } })
    {
        std::vector<double> factors;
        for (int r = 0; r < repeats; ++r)
            factors.push_back (timeRun (s, seconds));
        std::sort (factors.begin(), factors.end());
        std::printf ("%-18s best %7.0fx real time, median %7.0fx, worst %7.0fx (%d runs of %.0f s)\n",
                     s.name, factors.back(), factors[factors.size() / 2], factors.front(), repeats, seconds);
    }
    return 0;
}

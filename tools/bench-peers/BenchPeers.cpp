// tolve-bench-peers [rounds] [seconds] [only]: how many times faster than real time Tolve and three peer
// delays run at 48 kHz stereo in 512-sample blocks, all through the same LV2 hosting code. The
// subjects take turns in every round, so a busy machine slows them alike; the ratios are taken
// between figures of the same run. With `only` (part of a subject's name, e.g. "defaults") it
// measures just the matching subjects, for profiling.
#include "hosting/PluginLoader.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

using tolve::hosting::Format;

// Sets a hosted LV2 parameter, found by its ID, to a plain value.
void setPlain (juce::AudioPluginInstance& plugin, const char* id, float minimum, float maximum, float plain)
{
    const auto suffix = juce::String (TOLVE_LV2_URI) + ":" + id;
    for (int i = 0; i < plugin.getParameters().size(); ++i)
        if (plugin.getHostedParameter (i)->getParameterID().endsWith (suffix))
        {
            plugin.getParameters()[i]->setValueNotifyingHost ((plain - minimum) / (maximum - minimum));
            return;
        }
    std::fprintf (stderr, "No parameter %s\n", id);
}

struct Subject
{
    const char* label;
    juce::String uri;
    std::function<void (juce::AudioPluginInstance&, const std::function<void (double)>&)> setUp;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::vector<double> factors;

    double best() const { return *std::max_element (factors.begin(), factors.end()); }
    double worst() const { return *std::min_element (factors.begin(), factors.end()); }
};

// A moving stereo signal: a chord whose level swells twice a second, so envelopes keep working.
juce::AudioBuffer<float> makeSignal()
{
    juce::AudioBuffer<float> signal (2, static_cast<int> (sampleRate));
    for (int i = 0; i < signal.getNumSamples(); ++i)
    {
        const auto t = static_cast<double> (i) / sampleRate;
        const auto swell = 0.5 + 0.5 * std::sin (juce::MathConstants<double>::twoPi * 2.0 * t);
        const auto chord = std::sin (juce::MathConstants<double>::twoPi * 220.0 * t)
                         + 0.5 * std::sin (juce::MathConstants<double>::twoPi * 331.0 * t);
        signal.setSample (0, i, static_cast<float> (0.3 * swell * chord));
        signal.setSample (1, i, static_cast<float> (0.3 * (1.0 - swell) * chord));
    }
    return signal;
}

// Runs `seconds` of the signal through the plug-in; returns audio time / wall time.
double realTimeFactor (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& signal, double seconds)
{
    const auto channels = std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;
    const auto blocks = static_cast<int> (seconds * sampleRate / blockSize);
    int position = 0;

    const auto start = juce::Time::getHighResolutionTicks();
    for (int b = 0; b < blocks; ++b)
    {
        if (position + blockSize > signal.getNumSamples())
            position = 0;
        for (int c = 0; c < channels; ++c)
            block.copyFrom (c, 0, signal, c % 2, position, blockSize);
        position += blockSize;
        plugin.processBlock (block, midi);
    }
    const auto elapsed = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start);
    return static_cast<double> (blocks) * blockSize / sampleRate / elapsed;
}

void printRatio (const char* what, const Subject& a, const Subject& b)
{
    std::printf ("  %-40s %6.2f (best), %6.2f .. %6.2f (same round)\n", what, a.best() / b.best(),
                 [&] { double lo = 1e9; for (size_t r = 0; r < a.factors.size(); ++r) lo = std::min (lo, a.factors[r] / b.factors[r]); return lo; }(),
                 [&] { double hi = 0; for (size_t r = 0; r < a.factors.size(); ++r) hi = std::max (hi, a.factors[r] / b.factors[r]); return hi; }());
}
} // namespace

int main (int argc, char** argv)
{
    const auto rounds = argc > 1 ? std::max (1, std::atoi (argv[1])) : 5;
    const auto seconds = argc > 2 ? std::max (0.5, std::atof (argv[2])) : 10.0;
    juce::ScopedJuceInitialiser_GUI framework;
    const auto signal = makeSignal();

    const auto nothing = [] (juce::AudioPluginInstance&, const std::function<void (double)>&) {};
    const auto everything = [] (juce::AudioPluginInstance& p, const std::function<void (double)>& run)
    {
        setPlain (p, "lockSat", 0, 1, 0.6f);
        setPlain (p, "lockRing", 0, 8000, 220.0f);
        setPlain (p, "lockJitter", 0, 1, 1.0f);
        setPlain (p, "scDuck", 0, 1, 0.7f);
        setPlain (p, "filterType", 0, 2, 1.0f);
        setPlain (p, "filterHz", 20, 20000, 1500.0f);
        setPlain (p, "filterRes", 0, 1, 0.5f);
        setPlain (p, "filterEnv", -4, 4, 2.0f);
        setPlain (p, "pingPong", 0, 1, 1.0f);
        setPlain (p, "width", 0, 2, 1.5f);
        run (0.5); // a loop's worth of signal before locking
        setPlain (p, "lock", 0, 1, 1.0f);
    };

    std::vector<Subject> subjects;
    subjects.push_back ({ "Tolve, defaults", TOLVE_LV2_URI, nothing, {}, {} });
    subjects.push_back ({ "Tolve, everything active", TOLVE_LV2_URI, everything, {}, {} });
    subjects.push_back ({ "Calf Vintage Delay", "http://calf.sourceforge.net/plugins/VintageDelay", nothing, {}, {} });
    subjects.push_back ({ "LSP Art Delay Stereo", "http://lsp-plug.in/plugins/lv2/art_delay_stereo", nothing, {}, {} });
    subjects.push_back ({ "ZamDelay", "urn:zamaudio:ZamDelay", nothing, {}, {} });

    if (argc > 3)
    {
        const juce::String only (argv[3]);
        subjects.erase (std::remove_if (subjects.begin(), subjects.end(),
                                        [&] (const Subject& s) { return ! juce::String (s.label).containsIgnoreCase (only); }),
                        subjects.end());
    }

    const auto builtFolder = juce::File (TOLVE_LV2_BUNDLE).getParentDirectory();
    for (auto& s : subjects)
    {
        juce::String error;
        s.plugin = tolve::hosting::instantiate (Format::lv2, s.uri, sampleRate, blockSize, error, builtFolder);
        if (s.plugin == nullptr)
        {
            std::fprintf (stderr, "%s: %s\n", s.label, error.toRawUTF8());
            return 1;
        }
        s.setUp (*s.plugin, [&] (double warm) { realTimeFactor (*s.plugin, signal, warm); });
        realTimeFactor (*s.plugin, signal, 1.0); // warm caches and settle ramps
    }

    std::printf ("48 kHz, %d-sample blocks, %d rounds of %.1f s each, subjects interleaved\n", blockSize, rounds, seconds);
    for (int r = 0; r < rounds; ++r)
        for (auto& s : subjects)
            s.factors.push_back (realTimeFactor (*s.plugin, signal, seconds));

    std::printf ("\n%-28s %10s %10s %8s\n", "real-time factor", "best", "worst", "spread");
    for (const auto& s : subjects)
        std::printf ("%-28s %9.0fx %9.0fx %7.0f%%\n", s.label, s.best(), s.worst(), 100.0 * (s.best() / s.worst() - 1.0));

    if (subjects.size() != 5)
        return 0;
    std::printf ("\nratios (above 1: Tolve is faster)\n");
    printRatio ("Tolve defaults / Calf Vintage Delay", subjects[0], subjects[2]);
    printRatio ("Tolve defaults / LSP Art Delay Stereo", subjects[0], subjects[3]);
    printRatio ("Tolve defaults / ZamDelay", subjects[0], subjects[4]);
    printRatio ("Tolve everything / Calf Vintage Delay", subjects[1], subjects[2]);
    return 0;
}

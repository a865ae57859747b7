// tolve-bench-peers [rounds] [seconds] [only]: how many times faster than real time Tolve and three
// peer delays run at 48 kHz stereo in 512-sample blocks, all through the same LV2 hosting code.
// The subjects take turns every few blocks, so a busy machine slows them alike, and the ratios
// are taken between figures of the same run. With `only` (part of a subject's name, e.g.
// "defaults") it measures just the matching subjects, for profiling.
//
// Two more subjects are no plug-ins: the transcendental calls alone that the engine's formulas
// make with everything active, once as the maths library's scalar calls (what the engine made
// before its stretches batched them) and once as the engine's vector maths in its batches.
#include "hosting/PluginLoader.h"
#include "processor/VectorMaths.h"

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

constexpr int blocksPerSlice = 8; // about 85 ms of audio between turns

// The transcendental calls of one stereo frame with everything active: the ring sine, the two
// saturation tanh, the evolving echo's two sines and two tanh, and the moving filter's exp2 and
// tan (the filter's occasional log2 is left out), with arguments in the ranges they take there.
struct MathsCalls
{
    double ringPhase = 0.0, echoPhase = 0.0;
    bool vectorised = false;

    void process (juce::AudioBuffer<float>& block) noexcept
    {
        if (vectorised)
        {
            processInBatches (block);
            return;
        }
        constexpr double twoPi = 6.283185307179586;
        auto* left = block.getWritePointer (0);
        auto* right = block.getWritePointer (1);
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            const auto l = left[i], r = right[i];
            const auto ring = static_cast<float> (std::sin (ringPhase));
            ringPhase += twoPi * 220.0 / sampleRate;
            if (ringPhase > twoPi)
                ringPhase -= twoPi;
            const auto satL = std::tanh (6.4f * l) / 6.4f;
            const auto satR = std::tanh (6.4f * r) / 6.4f;
            const auto drift1 = std::sin (echoPhase);
            const auto drift2 = std::sin (echoPhase + 1.3);
            echoPhase += 0.45867252742410974 / sampleRate;
            const auto echoL = std::tanh (2.0 * (0.8 * static_cast<double> (r) + 0.18 * drift1));
            const auto echoR = std::tanh (2.0 * (0.8 * static_cast<double> (l) + 0.18 * drift2));
            const auto cutoff = 1500.0f * std::exp2 (2.0f * std::min (1.0f, 3.0f * std::abs (l)));
            const auto g = std::tan (3.14159265f * cutoff / static_cast<float> (sampleRate));
            left[i] = satL * ring + static_cast<float> (echoL) * g;
            right[i] = satR * ring + static_cast<float> (echoR) * g;
        }
    }

    // The same calls through the vector maths, 64 samples at a time as the engine's stretches
    // make them.
    void processInBatches (juce::AudioBuffer<float>& block) noexcept
    {
        namespace vm = tolve::vectormaths;
        constexpr double twoPi = 6.283185307179586;
        constexpr int stretch = 64;
        static const bool wide = vm::processorHasWideMaths();
        auto* left = block.getWritePointer (0);
        auto* right = block.getWritePointer (1);
        for (int n0 = 0; n0 < block.getNumSamples(); n0 += stretch)
        {
            const int count = std::min (stretch, block.getNumSamples() - n0);
            double phases[stretch], drift[2 * stretch], echo[2 * stretch];
            float ring[stretch], driven[2 * stretch], saturated[2 * stretch], shift[stretch], angle[stretch];
            for (int j = 0; j < count; ++j)
            {
                const auto l = left[n0 + j], r = right[n0 + j];
                phases[j] = ringPhase;
                ringPhase += twoPi * 220.0 / sampleRate;
                if (ringPhase > twoPi)
                    ringPhase -= twoPi;
                driven[j] = 6.4f * l;
                driven[count + j] = 6.4f * r;
                drift[j] = echoPhase;
                drift[count + j] = echoPhase + 1.3;
                echoPhase += 0.45867252742410974 / sampleRate;
                echo[j] = 2.0 * 0.8 * static_cast<double> (r);
                echo[count + j] = 2.0 * 0.8 * static_cast<double> (l);
                shift[j] = 2.0f * std::min (1.0f, 3.0f * std::abs (l));
            }
            vm::sinOf (phases, ring, count, wide);
            vm::tanhOf (driven, saturated, 2 * count, wide);
            vm::sinOf (drift, 2 * count, wide);
            for (int j = 0; j < 2 * count; ++j)
                echo[j] += 2.0 * 0.18 * drift[j];
            vm::tanhOf (echo, 2 * count, wide);
            vm::exp2Of (shift, shift, count, wide);
            for (int j = 0; j < count; ++j)
                angle[j] = 3.14159265f * 1500.0f * shift[j] / static_cast<float> (sampleRate);
            vm::tanOf (angle, angle, count, wide);
            for (int j = 0; j < count; ++j)
            {
                left[n0 + j] = saturated[j] / 6.4f * ring[j] + static_cast<float> (echo[j]) * angle[j];
                right[n0 + j] = saturated[count + j] / 6.4f * ring[j] + static_cast<float> (echo[count + j]) * angle[j];
            }
        }
    }
};

struct Subject
{
    const char* label;
    juce::String uri; // empty: the maths calls alone
    std::function<void (juce::AudioPluginInstance&, const std::function<void (double)>&)> setUp;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    MathsCalls maths;
    std::vector<double> sliceSeconds; // wall time of every slice measured
    std::vector<double> roundFactors; // real-time factor of each whole round

    static double factorFor (double wallSeconds, int blocks) { return blocks * blockSize / sampleRate / wallSeconds; }
    double medianSlice() const
    {
        auto sorted = sliceSeconds;
        std::nth_element (sorted.begin(), sorted.begin() + static_cast<long> (sorted.size() / 2), sorted.end());
        return factorFor (sorted[sorted.size() / 2], blocksPerSlice);
    }
    double bestSlice() const
    {
        return factorFor (*std::min_element (sliceSeconds.begin(), sliceSeconds.end()), blocksPerSlice);
    }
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

// Runs `blocks` blocks of the signal, from `position` on, through the subject; returns the wall
// time it took.
double process (Subject& subject, const juce::AudioBuffer<float>& signal, int blocks, int& position)
{
    auto* plugin = subject.plugin.get();
    const auto channels = plugin == nullptr
                              ? 2
                              : std::max (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;
    double elapsed = 0.0;
    for (int b = 0; b < blocks; ++b)
    {
        if (position + blockSize > signal.getNumSamples())
            position = 0;
        for (int c = 0; c < channels; ++c)
            block.copyFrom (c, 0, signal, c % 2, position, blockSize);
        position += blockSize;
        const auto start = juce::Time::getHighResolutionTicks();
        if (plugin != nullptr)
            plugin->processBlock (block, midi);
        else
            subject.maths.process (block);
        elapsed += juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start);
    }
    return elapsed;
}

void printRatio (const char* what, const Subject& a, const Subject& b)
{
    double lowest = 1.0e9, highest = 0.0;
    for (size_t r = 0; r < a.roundFactors.size(); ++r)
    {
        lowest = std::min (lowest, a.roundFactors[r] / b.roundFactors[r]);
        highest = std::max (highest, a.roundFactors[r] / b.roundFactors[r]);
    }
    std::printf ("  %-40s %5.2f %5.2f   %5.2f .. %5.2f\n", what, a.medianSlice() / b.medianSlice(),
                 a.bestSlice() / b.bestSlice(), lowest, highest);
}
} // namespace

int main (int argc, char** argv)
{
    const auto rounds = argc > 1 ? std::max (1, std::atoi (argv[1])) : 5;
    const auto seconds = argc > 2 ? std::max (0.5, std::atof (argv[2])) : 10.0;
    juce::ScopedJuceInitialiser_GUI framework;
    const auto signal = makeSignal();

    const auto nothing = [] (juce::AudioPluginInstance&, const std::function<void (double)>&) {};
    const auto everything = [] (juce::AudioPluginInstance& p, const std::function<void (double)>& run) {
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
    subjects.push_back ({ "Tolve, defaults", TOLVE_LV2_URI, nothing, {}, {}, {}, {} });
    subjects.push_back ({ "Tolve, everything active", TOLVE_LV2_URI, everything, {}, {}, {}, {} });
    subjects.push_back (
        { "Calf Vintage Delay", "http://calf.sourceforge.net/plugins/VintageDelay", nothing, {}, {}, {}, {} });
    subjects.push_back (
        { "LSP Art Delay Stereo", "http://lsp-plug.in/plugins/lv2/art_delay_stereo", nothing, {}, {}, {}, {} });
    subjects.push_back ({ "ZamDelay", "urn:zamaudio:ZamDelay", nothing, {}, {}, {}, {} });
    subjects.push_back ({ "maths calls alone, everything", {}, nothing, {}, {}, {}, {} });
    subjects.push_back ({ "vector maths alone, everything", {}, nothing, {}, { 0.0, 0.0, true }, {}, {} });

    if (argc > 3)
    {
        const juce::String only (argv[3]);
        subjects.erase (
            std::remove_if (subjects.begin(), subjects.end(),
                            [&] (const Subject& s) { return ! juce::String (s.label).containsIgnoreCase (only); }),
            subjects.end());
    }

    const auto builtFolder = juce::File (TOLVE_LV2_BUNDLE).getParentDirectory();
    for (auto& s : subjects)
    {
        int position = 0;
        const auto run = [&] (double warm) {
            process (s, signal, static_cast<int> (warm * sampleRate / blockSize), position);
        };
        if (s.uri.isNotEmpty())
        {
            juce::String error;
            s.plugin = tolve::hosting::instantiate (Format::lv2, s.uri, sampleRate, blockSize, error, builtFolder);
            if (s.plugin == nullptr)
            {
                std::fprintf (stderr, "%s: %s\n", s.label, error.toRawUTF8());
                return 1;
            }
            s.setUp (*s.plugin, run);
        }
        run (1.0); // warm caches and settle ramps
    }

    // Each round: every subject in turn for one slice, the order rotating, until each has had
    // `seconds` of audio.
    const auto slices = std::max (1, static_cast<int> (seconds * sampleRate / (blockSize * blocksPerSlice)));
    std::vector<int> positions (subjects.size(), 0);
    std::printf ("48 kHz, %d-sample blocks, %d rounds of %.1f s per subject, turns of %d blocks\n", blockSize, rounds,
                 slices * blocksPerSlice * blockSize / sampleRate, blocksPerSlice);
    for (int r = 0; r < rounds; ++r)
    {
        std::vector<double> roundSeconds (subjects.size(), 0.0);
        for (int slice = 0; slice < slices; ++slice)
            for (size_t k = 0; k < subjects.size(); ++k)
            {
                const auto i = (k + static_cast<size_t> (slice)) % subjects.size();
                const auto t = process (subjects[i], signal, blocksPerSlice, positions[i]);
                subjects[i].sliceSeconds.push_back (t);
                roundSeconds[i] += t;
            }
        for (size_t i = 0; i < subjects.size(); ++i)
            subjects[i].roundFactors.push_back (Subject::factorFor (roundSeconds[i], slices * blocksPerSlice));
    }

    std::printf ("\n%-28s %8s %8s %17s\n", "real-time factor", "median", "best", "rounds (spread)");
    for (const auto& s : subjects)
    {
        const auto [worst, best] = std::minmax_element (s.roundFactors.begin(), s.roundFactors.end());
        std::printf ("%-28s %7.0fx %7.0fx %6.0fx .. %5.0fx (%3.0f%%)\n", s.label, s.medianSlice(), s.bestSlice(),
                     *worst, *best, 100.0 * (*best / *worst - 1.0));
    }

    if (subjects.size() != 7)
        return 0;
    std::printf ("\nratios, above 1 where Tolve is faster   median  best   rounds\n");
    printRatio ("Tolve defaults / Calf Vintage Delay", subjects[0], subjects[2]);
    printRatio ("Tolve defaults / LSP Art Delay Stereo", subjects[0], subjects[3]);
    printRatio ("Tolve defaults / ZamDelay", subjects[0], subjects[4]);
    printRatio ("Tolve everything / Calf Vintage Delay", subjects[1], subjects[2]);
    printRatio ("maths calls alone / Calf Vintage Delay", subjects[5], subjects[2]);
    printRatio ("vector maths alone / Calf Vintage Delay", subjects[6], subjects[2]);
    printRatio ("Tolve everything / vector maths alone", subjects[1], subjects[6]);
    return 0;
}

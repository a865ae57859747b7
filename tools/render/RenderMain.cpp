/*
 * Parses the arguments, then prints help, lists presets, or renders offline. A render reports
 * progress on stderr, writes the WAV and prints one summary line with peak, RMS and length. It
 * exits with 2 for bad arguments, 1 when rendering or writing fails, and 0 otherwise.
 */
#include "RenderOptions.h"
#include "Renderer.h"
#include "processor/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <iostream>

namespace
{
juce::String decibels (float gain)
{
    // Gains of zero or below print "-inf dBFS"; positive gains are converted with a -200 dB floor
    // and one decimal, e.g. 0.5 gives "-6.0 dBFS".
    return gain > 0.0f ? juce::String (juce::Decibels::gainToDecibels (gain, -200.0f), 1) + " dBFS"
                       : juce::String ("-inf dBFS");
}

// Progress on stderr, only once a render has taken more than a second.
class ProgressLine
{
public:
    void update (double fraction)
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        // started is fixed at construction, so nothing shows during the first second; after that
        // the line is redrawn at most every 250 ms. lastShown starts at 0, so the first update
        // past one second always prints.
        if (now - started < 1000.0 || now - lastShown < 250.0)
            return;
        lastShown = now;
        shown = true;
        std::cerr << "\rRendering " << juce::roundToInt (fraction * 100.0) << " %" << std::flush;
    }

    void finish()
    {
        // The closing line is printed only if a partial line was shown, so renders under a second
        // leave stderr untouched.
        if (shown)
            std::cerr << "\rRendering 100 %\n";
    }

private:
    double started = juce::Time::getMillisecondCounterHiRes();
    double lastShown = 0.0;
    bool shown = false;
};
// The list the plug-in's preset browser shows, one preset a line with the folder it comes from.
void listPresets()
{
    DelayProcessor processor;
    const auto& folders = processor.presetFolders;
    const auto files = processor.availablePresets();
    if (files.isEmpty())
    {
        std::cout << "No presets in " << folders.user.getFullPathName() << " or " << folders.factory.getFullPathName()
                  << "\n";
        return;
    }

    int width = 0;
    for (const auto& f : files)
        width = std::max (width, f.getFileNameWithoutExtension().length());
    for (const auto& f : files)
    {
        // A preset counts as a user preset only when its parent directory equals the user folder;
        // every other file is labelled factory.
        const auto fromUser = f.getParentDirectory() == folders.user;
        std::cout << f.getFileNameWithoutExtension().paddedRight (' ', width + 2)
                  << (fromUser ? "user     " : "factory  ") << f.getParentDirectory().getFullPathName() << "\n";
    }
}
} // namespace

int main (int argc, char* argv[])
{
    // Sets up JUCE's message manager for the lifetime of main, before any processor is created.
    juce::ScopedJuceInitialiser_GUI init;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    const auto parsed = render::parseArguments (args);
    if (parsed.error.isNotEmpty())
    {
        std::cerr << "tolve-render: " << parsed.error << "\n";
        return 2;
    }
    if (parsed.options.showHelp)
    {
        std::cout << render::usage();
        return 0;
    }

    if (parsed.options.listPresets)
    {
        listPresets();
        return 0;
    }

    ProgressLine progress;
    // The callback receives the fraction done (0 to 1), which update turns into a whole
    // percentage.
    auto result = render::renderOffline (parsed.options, [&progress] (double f) { progress.update (f); });
    progress.finish();
    if (result.error.isNotEmpty())
    {
        std::cerr << "tolve-render: " << result.error << "\n";
        return 1;
    }

    const auto& s = result.summary;
    if (auto error = render::writeWav (parsed.options.output, result.output, s.sampleRate); error.isNotEmpty())
    {
        std::cerr << "tolve-render: " << error << "\n";
        return 1;
    }

    std::cout << parsed.options.output.getFileName() << ": peak " << decibels (s.peak) << ", RMS " << decibels (s.rms)
              << ", " << juce::String (s.numSamples / s.sampleRate, 2) << " s (" << s.numSamples << " samples, "
              << s.numChannels << " ch, " << s.sampleRate << " Hz)" << (s.tailCapped ? ", tail capped at 60 s" : "")
              << "\n";
    return 0;
}

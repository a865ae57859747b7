#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loads plug-ins through the framework's own hosting classes, as a DAW would: the bundle or URI is
// scanned, and the first type found is instantiated.
namespace tolve::hosting
{
enum class Format
{
    vst3,
    lv2
};

const char* formatName (Format format);

// One scanner per format for the life of the process: the LV2 one parses every installed bundle
// once, and also knows the bundles in `extraLv2Folder` (e.g. the build's LV2 folder).
juce::AudioPluginFormat& formatFor (Format format, const juce::File& extraLv2Folder = {});

// The plug-in in `fileOrUri` (a VST3 bundle path or an LV2 URI), prepared for `sampleRate` and
// `blockSize`. Null on failure, with the reason in `error`.
std::unique_ptr<juce::AudioPluginInstance> instantiate (Format format, const juce::String& fileOrUri, double sampleRate,
                                                        int blockSize, juce::String& error,
                                                        const juce::File& extraLv2Folder = {});

// Runs `io` through `plugin` in blocks of `blockSize` samples (the last one shorter), in place.
void processInBlocks (juce::AudioProcessor& plugin, juce::AudioBuffer<float>& io, int blockSize);
} // namespace tolve::hosting

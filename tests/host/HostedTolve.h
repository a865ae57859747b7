#pragma once

#include "hosting/PluginLoader.h"

#include <gtest/gtest.h>

#include <memory>

// The built Tolve bundles, loaded through the framework's own VST3 and LV2 hosting.
namespace hosted
{
using tolve::hosting::Format;

inline juce::String identifierFor (Format format)
{
    return format == Format::vst3 ? juce::String (TOLVE_VST3_BUNDLE) : juce::String (TOLVE_LV2_URI);
}

inline std::unique_ptr<juce::AudioPluginInstance> load (Format format, double sampleRate = 48000.0, int blockSize = 512)
{
    juce::String error;
    auto instance = tolve::hosting::instantiate (format, identifierFor (format), sampleRate, blockSize, error,
                                                 juce::File (TOLVE_LV2_BUNDLE).getParentDirectory());
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

// The same, created but never prepared (the framework's LV2 wrapper prepares as it instantiates).
inline std::unique_ptr<juce::AudioPluginInstance> loadUnprepared (Format format)
{
    auto& scanner = tolve::hosting::formatFor (format, juce::File (TOLVE_LV2_BUNDLE).getParentDirectory());
    juce::OwnedArray<juce::PluginDescription> types;
    scanner.findAllTypesForFile (types, identifierFor (format));
    if (types.isEmpty())
    {
        ADD_FAILURE() << "no plug-in in " << identifierFor (format);
        return {};
    }
    juce::String error;
    auto instance = scanner.createInstanceFromDescription (*types[0], 48000.0, 512, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

// The hosted object of the parameter in row `index` of the table. VST3 lists parameters in the
// plug-in's order; JUCE's LV2 host orders them its own way (the host's enable port first), so
// there they are found by their URI.
inline juce::AudioProcessorParameter* parameterAt (juce::AudioPluginInstance& plugin, Format format, int index,
                                                   const char* id)
{
    if (format == Format::vst3)
        return plugin.getParameters()[index];
    const auto uri = juce::String (TOLVE_LV2_URI) + ":" + id;
    for (int i = 0; i < plugin.getParameters().size(); ++i)
        if (plugin.getHostedParameter (i)->getParameterID().endsWith (uri))
            return plugin.getParameters()[i];
    ADD_FAILURE() << "no parameter " << uri;
    return nullptr;
}

inline std::string nameOf (const testing::TestParamInfo<Format>& info)
{
    return tolve::hosting::formatName (info.param);
}

// The buffer a hosted instance processes: as many channels as its widest side.
inline juce::AudioBuffer<float> bufferFor (const juce::AudioProcessor& plugin, int numSamples)
{
    juce::AudioBuffer<float> buffer (std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()),
                                     numSamples);
    buffer.clear();
    return buffer;
}
} // namespace hosted

#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace render
{
// One "--set ID=VALUE", still as text: the processor's parameters validate it.
struct ParameterSetting
{
    juce::String id;
    juce::String value;
};

struct Options
{
    juce::File input; // none: the built-in demo signal
    juce::File output;
    juce::File sidechain; // none: the sidechain bus stays disabled
    juce::File preset;    // none: the parameters start at their defaults
    std::vector<ParameterSetting> settings;
    std::optional<double> sampleRate; // none: the input's rate, or 48 kHz for the demo
    int blockSize = 512;
    std::optional<double> lockAtSeconds;
    bool renderTail = false;
    bool showHelp = false;
    bool listPresets = false;
};

struct ParseResult
{
    Options options;
    juce::String error; // empty when the arguments made sense
};

ParseResult parseArguments (const juce::StringArray& args);
juce::String usage();

// A whole decimal number, nothing before or after it.
std::optional<double> parseWholeNumber (const juce::String& text);
} // namespace render

#pragma once

#include <juce_core/juce_core.h>

namespace tolve
{
// A number read from text, with whatever unit word followed it.
struct ParsedNumber
{
    double value = 0.0;
    juce::String suffix; // trimmed and lower-cased; empty when nothing follows the number
    bool ok = false;     // a number was read and it is finite
};

// Reads a decimal number (optional sign, digits with an optional point, optional exponent)
// followed by an optional unit word, e.g. "20k", " 2 KHZ ", "-6 dB", "1e3 hz". Pure; any thread.
ParsedNumber parseNumber (juce::String text);
} // namespace tolve

#pragma once

#include "processor/PluginProcessor.h"

#include <optional>

// The content's 30 Hz mirror of the engine and the screen's readout live in EngineMirror.cpp.
namespace tolve
{
// The screen's readout for a control, by the ID the control shows: "time" is the delay time or the
// division, whichever the time knob edits; "lockTimeOffset" is the loop time the lock will use.
// Nothing for an ID without a value.
std::optional<juce::String> readoutText (const DelayProcessor&, const juce::String& id);

// A parameter's present value in its own units, as the engine reads it (any thread).
float rawValue (const DelayProcessor&, const char* id);
} // namespace tolve

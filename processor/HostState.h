#pragma once

#include "processor/PresetState.h"

namespace kestrun
{
// The parameter state as the host stores it: the state tree as XML in the framework's binary
// wrapper. destData is left alone when no XML could be made.
void saveHostState (tolve::PresetState& state, juce::MemoryBlock& destData);

// Restores a state made by saveHostState, by this or an earlier version, through the
// migrations. Returns false, changing nothing, for anything that is not such a state.
bool restoreHostState (tolve::PresetState& state, const void* data, int sizeInBytes);

// The XML text inside a host state, decoded as the framework's wrapper decodes it; empty when the
// data is not such a wrapper or the text is not well-formed UTF-8.
juce::String hostStateText (const void* data, int sizeInBytes);
} // namespace kestrun

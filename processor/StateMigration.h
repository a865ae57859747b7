#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace kestrun
{
// Makes sure the tree has an "inGain" child (0 dB), which states from before input trim lack.
// Returns the same shared tree; a null tree comes back unchanged.
juce::ValueTree migrateInputTrim (juce::ValueTree tree);

// Everything a restored host state goes through: the loop never comes back engaged, and the
// parameters added after the first release appear at their defaults of 0.
juce::ValueTree migrateRestoredState (juce::ValueTree tree);

// A preset never engages the loop either; its lock child, when present, is switched off.
void disengageLock (juce::ValueTree& tree);

// Removes "value" properties that read as NaN, which the framework would hand to the parameter
// unchanged; the parameter then takes its default.
void dropNaNValues (juce::ValueTree& tree);
} // namespace kestrun

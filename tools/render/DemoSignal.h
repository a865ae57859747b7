#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace render
{
// A few seconds of plucked notes and soft hits at 120 BPM, the same on every run, so the
// renderer has something musical to work on when no input is given.
juce::AudioBuffer<float> makeDemoSignal (double sampleRate);
} // namespace render

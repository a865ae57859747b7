#pragma once

#include "processor/UiFeed.h"

#include <juce_core/juce_core.h>

class DelayProcessor;

namespace tolve
{
// Everything the buffer screen shows of the engine, taken in one go. The screen draws from this
// alone, so tests, the gallery and the benchmark fill one in by hand instead of running audio.
struct BufferFeed
{
    WaveformSnapshot waveform;
    float lockAmount = 0.0f; // the lock crossfade, 0 ... 1
    bool hostPlaying = true;
    double hostBpm = 120.0;
    bool lock = false;
    bool sync = true;
    bool bypass = false;
    float lockTimeOffset = 0.0f;    // "Locked Loop Time", percent
    juce::String division = "1/8."; // the "Division" choice as the parameter names it
    float delayMs = 375.0f;         // the processor's present delay time
    double tailSeconds = 0.0;       // the processor's tail, infinite while locked

    // The newest loop picture and the values beside it. Taking the picture hands the triple
    // buffer's fresh slot over, so the screen that shows the processor is its only caller.
    static BufferFeed read (DelayProcessor&);
};
} // namespace tolve

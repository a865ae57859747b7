#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

TEST (ProcessorShell, SmokeImpulse)
{
    juce::ScopedJuceInitialiser_GUI init;
    DelayProcessor p;
    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (p.bufferLength, 192002);
}

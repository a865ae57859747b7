#pragma once

// The engine's private state, for tests that set up or inspect what no public call shows: the
// lines, the write position, the lock bookkeeping and the running states.

#include "processor/PluginProcessor.h"

namespace tolve::engine
{
struct EngineProbe
{
    explicit EngineProbe (DelayProcessor& p) : EngineProbe (p.engine) {}

    explicit EngineProbe (DelayEngine& e)
        : loopBuffer (e.loopBuffer), delayBuffer (e.delayBuffer), bufferLength (e.bufferLength),
          writePosition (e.writePosition), lockGrowth (e.lockGrowth),
          smoothedDelay (e.ramps[tolve::engine::smoothedDelay]),
          smoothedLoopLength (e.ramps[tolve::engine::smoothedLoopLength]),
          lockAmount (e.ramps[tolve::engine::lockAmount]), ringPhase (e.ringPhase), envelope (e.envelope),
          filterIc1 (e.filterIc1), filterIc2 (e.filterIc2), inputTrim (e.inputTrim), ramps (e.ramps)
    {
    }

    juce::AudioBuffer<float>& loopBuffer;
    juce::AudioBuffer<float>& delayBuffer;
    int& bufferLength;
    int& writePosition;
    float& lockGrowth;
    Ramp& smoothedDelay;
    Ramp& smoothedLoopLength;
    Ramp& lockAmount;
    double& ringPhase;
    double& envelope;
    float (&filterIc1)[2];
    float (&filterIc2)[2];
    kestrun::InputTrimDsp& inputTrim;
    Ramps& ramps; // indexed by RampId
};
} // namespace tolve::engine

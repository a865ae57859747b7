#pragma once

// The delay engine: the two lines, the lock loop, the evolving echo, the detector and the output
// filter, without anything of the plug-in around them (buses, parameters, presets, the UI feed).
//
// Reading order: DelayEngine.cpp (what a block sets up), then SampleRuns.cpp, the whole chain
// one sample at a time, the reference for everything else. SettledRuns.cpp and PlainRuns.cpp are
// the same chain in stretches for when no ramp moves, each stage a tight loop; both fall back on
// the per-sample chain where a stretch cannot be split, and all three take their formulas from
// EngineKernels.h, so they agree to the bit.

#include "processor/EngineRamps.h"
#include "processor/EvolvingEcho.h"
#include "processor/InputTrimDsp.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace tolve::engine
{
// The channels the envelope follower listens to in a block; null: silence.
struct DetectorSource
{
    const float* left = nullptr;
    const float* right = nullptr;
    bool sanitise = false; // the sidechain is not sanitised beforehand
};

// What a block leaves for the display of the filter.
struct BlockResult
{
    float lastCutoff;  // the cutoff of the last sample; the raw one for an empty block
    float activityMax; // how far the envelope moved the filter, 0 ... 1
};

class DelayEngine
{
public:
    static constexpr int maxBufferLength = 768002; // 4 s at 192 kHz plus 2 guard samples

    DelayEngine();

    // Sizes the lines for the rate and snaps every ramp to its target; a running loop is kept
    // (resampled when the rate changed) while locked, everything else starts again.
    void prepare (double sampleRate, const Settings& p);
    bool isPrepared() const noexcept { return bufferLength >= 3; }
    double sampleRate() const noexcept { return currentSampleRate; }

    void trimInput (juce::AudioBuffer<float>& buffer, int numChannels, const Settings& p) noexcept;
    BlockResult process (float* const* io, int numChannels, int numSamples, const DetectorSource& detector,
                         const Settings& p) noexcept;

    // What the UI feed shows.
    float loopLengthNow (bool locked) const noexcept;
    float lockAmountNow() const noexcept { return ramps[lockAmount].getCurrentValue(); }
    int lineLength() const noexcept { return bufferLength; }
    int writeHead() const noexcept { return writePosition; }
    const float* loopLine (int channel) const noexcept { return loopBuffer.getReadPointer (channel); }

    // Plain runs use the processor's 256-bit vector instructions where it has them. The output is
    // the same either way; tests switch them off to check the narrow path too.
    static bool processorHasWideVectors() noexcept;
    void allowWideVectors (bool allowed) noexcept { wideVectors = allowed && processorHasWideVectors(); }

private:
    friend struct EngineProbe; // tests that set up or inspect private state

    struct BlockSetup; // what a block's runs need from its preamble
    struct RunState;   // the engine state a run of samples carries in locals

    // How much of the chain a run of samples needs: ramps moving; ramps settled; or settled and
    // plain (unlocked, no echo fading, no filter envelope, not bypassed), where every lock term is
    // an exact zero or one and drops out.
    enum class Run
    {
        ramping,
        settled,
        plain
    };

    float delayTargetSamples (const Settings& p) const noexcept;
    float loopTargetSamples (const Settings& p, float delayTarget) const noexcept;
    void clearLines();
    void keepLoopAcrossPrepare (double newRate, int newLength, bool rateChanged, const Settings& p);
    void resampleRunningLoop (double newRate, int newLength, int oldLoop, int oldDelay, const Settings& p);
    void prepareLoopLength (const Settings& p, int oldLength, bool rateChanged, float delayTarget);
    void setBlockTargets (const Settings& p) noexcept;

    template <int numChannels> void processSamples (float* const* io, int numSamples, BlockSetup& block) noexcept;
    template <int numChannels, Run run>
    void processRun (float* const* io, int from, int to, BlockSetup& block) noexcept;

    // A settled run that is not plain, in stretches worked out stage by stage.
    template <int numChannels> void processSettled (float* const* io, int from, int to, BlockSetup& block) noexcept;

    // A plain run in stretches, for the baseline and the wide vectors.
    template <int numChannels> void processPlain (float* const* io, int from, int to, BlockSetup& block) noexcept;
    template <int numChannels> void processPlainWide (float* const* io, int from, int to, BlockSetup& block) noexcept;
    template <int numChannels, int stretch>
    void processPlainStretches (float* const* io, int from, int to, BlockSetup& block) noexcept;

    kestrun::InputTrimDsp inputTrim;

    juce::AudioBuffer<float> loopBuffer, delayBuffer;
    int bufferLength = 1; // 1: never prepared
    int writePosition = 0;
    double currentSampleRate = 44100.0;
    bool loopClear = true, delayClear = true;

    Ramps ramps;
    float lockGrowth = 1.0f;
    bool lockWasOn = false;
    bool pingPongAtLock = false;
    int keptLoopLength = 1; // the running loop's length, kept by a prepare at the same rate

    tolve::EvolvingEcho evolvingEcho;

    double ringPhase = 0.0;
    double envelope = 0.0;
    float filterIc1[2] {};
    float filterIc2[2] {};

    bool wideVectors = processorHasWideVectors();
};
} // namespace tolve::engine

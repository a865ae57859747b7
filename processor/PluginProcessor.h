#pragma once

#include "processor/EvolvingEcho.h"
#include "processor/InputTrimDsp.h"
#include "processor/Parameters.h"
#include "processor/PresetFiles.h"
#include "processor/PresetState.h"
#include "processor/UiFeed.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

class DelayProcessor : public juce::AudioProcessor
{
public:
    DelayProcessor();
    ~DelayProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    // A host's reset (VST3's setProcessing (false), our LV2 activate): prepareToPlay at the
    // present rate, so echoes stop while a locked loop keeps playing. Nothing before a prepare.
    void reset() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    // A host's bypass where it is not "Bypass" (LV2): the same crossfade as the parameter.
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // "Input" and "Output" (stereo), and the optional "Sidechain" (stereo, off by default).
    static BusesProperties busesProperties();

    // The present delay time in ms (tempo-synced or free), 1 ... 4000. Any thread.
    float targetDelayMs() const noexcept;

    void publishWaveform() noexcept;

    // Presets (message thread). The folders are the standard ones unless a caller points them
    // elsewhere.
    tolve::PresetFolders presetFolders = tolve::PresetFolders::standard();
    juce::File presetDirectory() const;
    juce::Array<juce::File> availablePresets() const;
    juce::Result savePreset (const juce::String& name);
    bool loadPreset (const juce::File& file);
    void resetToInit();

    // Editor side of the snapshot triple buffer: the newest complete picture.
    const tolve::WaveformSnapshot& readWaveform() noexcept;

    static constexpr int maxBufferLength = 768002; // 4 s at 192 kHz plus 2 guard samples

    // Plain runs use the processor's 256-bit vector instructions where it has them. The output is
    // the same either way; tests switch them off to check the narrow path too.
    static bool processorHasWideVectors() noexcept;
    void allowWideVectors (bool allowed) noexcept { wideVectors = allowed && processorHasWideVectors(); }

    //==============================================================================
    // UI feed: written by the audio thread, read by the editor.
    std::atomic<float> uiSampleRate { 48000.0f };
    std::atomic<float> uiFilterCutoff { 20.0f };
    std::atomic<float> uiEnvelopeActivity { 0.0f };
    std::array<std::atomic<float>, 2> inputPeaks {};
    std::array<std::atomic<float>, 2> outputPeaks {};
    tolve::WaveformSnapshot waveformSlots[3] {};
    int waveformWriteSlot = 0;
    int waveformReadSlot = 1;
    std::atomic<int> waveformExchange { 2 };
    float uiLoopLength = 1.0f;
    std::atomic<float> uiLockAmount { 0.0f };
    std::atomic<bool> hostIsPlaying { true };
    std::atomic<std::int64_t> processedSamples { 0 };
    int waveformCountdown = 0;

    // The column peaks of the last picture and where they were taken. The window of a loop
    // stays put for a whole pass, so most pictures can reuse them: the engine's own writes since
    // then (counted by processedSamples) tell whether any sampled point changed. Anything else
    // that writes the loop buffer calls forgetWaveformPeaks().
    struct WaveformPeaks
    {
        bool valid = false;
        int start = 0, loopLength = 0, writePosition = 0;
        std::int64_t processed = 0;
        float peaks[tolve::WaveformSnapshot::numColumns] {};
    };
    WaveformPeaks lastWaveformPeaks;
    void forgetWaveformPeaks() noexcept { lastWaveformPeaks.valid = false; }

    //==============================================================================
    kestrun::InputTrimDsp inputTrim;
    juce::UndoManager undoManager { 30000, 30 };
    tolve::PresetState parameters;

    struct RawParameters
    {
        std::atomic<float>* inGain;
        std::atomic<float>* delayMs;
        std::atomic<float>* feedback;
        std::atomic<float>* mix;
        std::atomic<float>* sync;
        std::atomic<float>* division;
        std::atomic<float>* lock;
        std::atomic<float>* lockSat;
        std::atomic<float>* lockRing;
        std::atomic<float>* lockJitter;
        std::atomic<float>* lockTimeOffset;
        std::atomic<float>* pingPong;
        std::atomic<float>* width;
        std::atomic<float>* srcMute;
        std::atomic<float>* outGain;
        std::atomic<float>* scDuck;
        std::atomic<float>* scAttack;
        std::atomic<float>* scRelease;
        std::atomic<float>* scSource;
        std::atomic<float>* filterEnv;
        std::atomic<float>* filterHz;
        std::atomic<float>* filterRes;
        std::atomic<float>* filterType;
        std::atomic<float>* bypass;
    };
    const RawParameters raw;

    std::atomic<double> hostBpm { 120.0 };
    std::atomic<bool> bypassedByHost { false }; // during processBlockBypassed

    juce::AudioBuffer<float> loopBuffer, delayBuffer;
    int bufferLength = 1; // 1: never prepared
    int writePosition = 0;
    double currentSampleRate = 44100.0;

    //==============================================================================
    // Ramped controls and lock bookkeeping.
    // A linear ramp that can tell how many steps it has left, so a block can run its settled
    // part without stepping every ramp.
    struct Ramp : juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>
    {
        int stepsLeft() const noexcept { return countdown; }
    };
    Ramp smoothedDelay, smoothedFeedback, dryGain, wetGain, lockAmount, smoothedLoopLength, smoothedLockSat,
        smoothedRingHz, ringOn, bypassAmount, pingPongAmount, smoothedWidth, smoothedFilterEnv, smoothedFilterHz,
        smoothedFilterRes, hpWeight, lpWeight, notchWeight, duckAmount, sourceGain, outputGain;

    float lockGrowth = 1.0f;
    bool lockWasOn = false;
    bool pingPongAtLock = false;

    tolve::EvolvingEcho evolvingEcho;

    double ringPhase = 0.0;
    double envelope = 0.0;
    float filterIc1[2] {};
    float filterIc2[2] {};

    // Parameter values as the engine sees them for one block, damaged values pulled into range.
    struct Snapshot
    {
        float inGain, delayMs, feedback, mix;
        bool sync;
        int division;
        bool lock;
        float lockSat, lockRing;
        bool lockJitter;
        float lockTimeOffset;
        bool pingPong;
        float width;
        bool srcMute;
        float outGain, scDuck, scAttack, scRelease;
        int scSource;
        float filterEnv, filterHz, filterRes;
        int filterType;
        bool bypass;
        float delayTimeMs; // targetDelayMs() for these values
    };
    Snapshot readParameters() const noexcept;

private:
    float delayTargetSamples (const Snapshot& p) const noexcept;
    float loopTargetSamples (const Snapshot& p, float delayTarget) const noexcept;
    void keepLoopAcrossPrepare (double newRate, int newLength, bool rateChanged);
    struct BlockSetup; // what a block's per-sample loop needs from its preamble
    struct RunState;   // the engine state a run of samples carries in locals
    template <int numChannels> void processSamples (float* const* io, int numSamples, BlockSetup& block) noexcept;
    // How much of the chain a run of samples needs: ramps moving; ramps settled; or settled and
    // plain (unlocked, no echo fading, no filter envelope, not bypassed), where every lock term is
    // an exact zero or one and drops out.
    enum class Run
    {
        ramping,
        settled,
        plain
    };
    template <int numChannels, Run run>
    void processRun (float* const* io, int from, int to, BlockSetup& block) noexcept;
    // A settled run that is not plain, in stretches worked out stage by stage (processRun where
    // the loop or the delay is too short for that).
    template <int numChannels> void processSettled (float* const* io, int from, int to, BlockSetup& block) noexcept;
    template <int numChannels> void processPlain (float* const* io, int from, int to, BlockSetup& block) noexcept;
    template <int numChannels> void processPlainWide (float* const* io, int from, int to, BlockSetup& block) noexcept;
    template <int numChannels, int stretch>
    void processPlainStretches (float* const* io, int from, int to, BlockSetup& block) noexcept;
    int longestRampLeft() const noexcept;

    bool loopClear = true, delayClear = true;
    bool wideVectors = processorHasWideVectors();
    int keptLoopLength = 1; // the running loop's length, kept by a prepare at the same rate

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DelayProcessor)
};

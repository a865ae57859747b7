#pragma once

#include "processor/DelayEngine.h"
#include "processor/Parameters.h"
#include "processor/PresetFiles.h"
#include "processor/PresetState.h"
#include "processor/UiFeed.h"
#include "processor/WaveformColumns.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace tolve::engine
{
struct EngineProbe;
}

// The plug-in: buses, parameters, host state, presets and the UI feed around the delay engine
// (DelayEngine.h), which owns every line, ramp and running state of the audio path.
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
    // The same while a host without a bypass parameter (LV2's enable port) has the plug-in
    // bypassed or not, so that the bypass starts where the host has it instead of fading in.
    void resetBypassedByHost (bool bypassed);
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

    static constexpr int maxBufferLength = tolve::engine::DelayEngine::maxBufferLength;

    // The engine's plain runs use 256-bit vector instructions where the processor has them. The
    // output is the same either way; tests switch them off to check the narrow path too.
    static bool processorHasWideVectors() noexcept { return tolve::engine::DelayEngine::processorHasWideVectors(); }
    void allowWideVectors (bool allowed) noexcept { engine.allowWideVectors (allowed); }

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

    //==============================================================================
    juce::UndoManager undoManager { 30000, 30 };
    tolve::PresetState parameters;

    std::atomic<double> hostBpm { 120.0 };

private:
    friend struct tolve::engine::EngineProbe; // tests that set up or inspect the engine's state

    std::atomic<bool> bypassedByHost { false }; // during processBlockBypassed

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

    tolve::engine::DelayEngine engine;
    tolve::feed::WaveformColumns waveformColumns;

    // The parameters as the engine sees them now, damaged values pulled into range.
    tolve::engine::Settings readParameters() const noexcept;

    int mainChannelsOf (const juce::AudioBuffer<float>& buffer) const noexcept;
    void meterInput (juce::AudioBuffer<float>& buffer, int numChannels) noexcept;
    void readPlayHead() noexcept;
    tolve::engine::DetectorSource detectorFor (const juce::AudioBuffer<float>& buffer, const tolve::engine::Settings& p,
                                               int numChannels) const noexcept;
    void publishBlock (juce::AudioBuffer<float>& buffer, int numChannels, const tolve::engine::BlockResult& result,
                       bool locked) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DelayProcessor)
};

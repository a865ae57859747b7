/*
 * Rig owns the processor and the play head it may attach, so a test builds a Rig, writes
 * parameters with setRaw or apply, calls prepare, and only then calls run or runConstant. The bus
 * layout is fixed in the constructor: the main bus is the first input and the only output, and the
 * sidechain is the second input. run packs both into one buffer, main channels first, and hands it
 * to processBlock one block at a time. Raw writes go straight into the values the engine reads at
 * its next block, with no normalising or snapping on the way.
 */
#pragma once

// Shared scaffolding for the engine tests: a processor with a chosen bus layout, parameter writes
// straight into the raw values the audio thread reads (damaged values included), a scripted host
// play head, and block-wise processing of plain sample arrays.

#include "processor/PluginProcessor.h"
#include "EngineProbe.h"
#include "ReferenceEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>
#include <vector>

namespace enginetest
{
// Each field is read fresh on every getPosition call, so a test can change tempo, transport or
// position between blocks and the next block sees the new values.
struct TestPlayHead : juce::AudioPlayHead
{
    std::optional<double> bpm;
    bool playing = true;
    bool hasPosition = true;

    // Without a position the host reports nothing, and the processor must fall back on its own
    // defaults. A present bpm is passed on as it is, so zero, negative, NaN and infinite tempos
    // all reach the processor for it to reject.
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};
        PositionInfo info;
        if (bpm)
            info.setBpm (*bpm);
        info.setIsPlaying (playing);
        return info;
    }
};

// The value is stored without clamping, so damaged input such as a division of 37 or a NaN delay
// reaches the engine exactly as written.
inline void setRaw (DelayProcessor& p, const char* id, float value)
{
    p.parameters.getRawParameterValue (id)->store (value);
}

inline void apply (DelayProcessor& p, const reference::Settings& s)
{
    namespace id = tolve::paramIds;
    // Booleans become 1 or 0, and the enum settings are cast to their index as a float, matching
    // how the tests write choice parameters by hand.
    const auto b = [] (bool v) { return v ? 1.0f : 0.0f; };
    setRaw (p, id::inGain, s.inGain);
    setRaw (p, id::delayMs, s.delayMs);
    setRaw (p, id::feedback, s.feedback);
    setRaw (p, id::mix, s.mix);
    setRaw (p, id::sync, b (s.sync));
    setRaw (p, id::division, static_cast<float> (s.division));
    setRaw (p, id::lock, b (s.lock));
    setRaw (p, id::lockSat, s.lockSat);
    setRaw (p, id::lockRing, s.lockRing);
    setRaw (p, id::lockJitter, b (s.lockJitter));
    setRaw (p, id::lockTimeOffset, s.lockTimeOffset);
    setRaw (p, id::pingPong, b (s.pingPong));
    setRaw (p, id::width, s.width);
    setRaw (p, id::srcMute, b (s.srcMute));
    setRaw (p, id::outGain, s.outGain);
    setRaw (p, id::scDuck, s.scDuck);
    setRaw (p, id::scAttack, s.scAttack);
    setRaw (p, id::scRelease, s.scRelease);
    setRaw (p, id::scSource, static_cast<float> (s.scSource));
    setRaw (p, id::filterEnv, s.filterEnv);
    setRaw (p, id::filterHz, s.filterHz);
    setRaw (p, id::filterRes, s.filterRes);
    setRaw (p, id::filterType, static_cast<float> (s.filterType));
    setRaw (p, id::bypass, b (s.bypass));
}

// A processor with main bus of `mainChannels` (1 or 2) and a sidechain of 0, 1 or 2 channels.
struct Rig
{
    // Declared first so JUCE is initialised before the processor is built and is shut down only
    // after it is destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<DelayProcessor> processor = std::make_unique<DelayProcessor>();
    TestPlayHead head;
    // Buffer channel order: channels 0 to mainChannels − 1 are the main bus, and the sidechain
    // follows them.
    int mainChannels = 2, sidechainChannels = 0;
    juce::MidiBuffer midi;

    explicit Rig (int main = 2, int sidechain = 0, bool withPlayHead = false)
        : mainChannels (main), sidechainChannels (sidechain)
    {
        juce::AudioProcessor::BusesLayout layout;
        // A count of 0, or any count other than 1 or 2, gives a disabled bus.
        const auto set = [] (int n) {
            return n == 1   ? juce::AudioChannelSet::mono()
                   : n == 2 ? juce::AudioChannelSet::stereo()
                            : juce::AudioChannelSet::disabled();
        };
        layout.inputBuses.add (set (main));
        layout.inputBuses.add (set (sidechain));
        layout.outputBuses.add (set (main));
        processor->setBusesLayout (layout);
        // The processor points at this Rig's own head, so the head has to live as long as the
        // processor uses it.
        if (withPlayHead)
            processor->setPlayHead (&head);
    }

    DelayProcessor& operator*() { return *processor; }
    DelayProcessor* operator->() { return processor.get(); }
    tolve::engine::EngineProbe engine() { return tolve::engine::EngineProbe (*processor); }

    int bufferChannels() const { return mainChannels + sidechainChannels; }

    void prepare (double rate, int block = 512)
    {
        // The rate and block size are recorded before prepareToPlay, so the processor already
        // reports the new rate while it prepares.
        processor->setRateAndBufferSizeDetails (rate, block);
        processor->prepareToPlay (rate, block);
    }

    // Processes `main` (and `sidechain`) in place in blocks of `block` samples.
    void run (std::vector<std::vector<float>>& main, int block, const std::vector<std::vector<float>>* sidechain = nullptr)
    {
        const int total = static_cast<int> (main[0].size());
        // At least one channel and one sample are allocated up front, so a Rig with no channels
        // still gets a valid buffer.
        juce::AudioBuffer<float> buffer (std::max (1, bufferChannels()), std::max (1, block));
        for (int start = 0; start < total; start += block)
        {
            // The last block may be short: 1000 samples in blocks of 256 run as 256, 256, 256 and
            // 232.
            const int n = std::min (block, total - start);
            // The buffer is resized to each block's length without reallocating, and its contents
            // are overwritten by the copies below.
            buffer.setSize (bufferChannels(), n, false, false, true);
            for (int c = 0; c < mainChannels; ++c)
                buffer.copyFrom (c, 0, main[(size_t) c].data() + start, n);
            // When sidechainChannels is above zero, sidechain must be non-null and hold at least
            // total samples per channel.
            for (int c = 0; c < sidechainChannels; ++c)
                buffer.copyFrom (mainChannels + c, 0, (*sidechain)[(size_t) c].data() + start, n);
            processor->processBlock (buffer, midi);
            // Only the main bus is copied back, so whatever the processor leaves in the sidechain
            // channels is dropped.
            for (int c = 0; c < mainChannels; ++c)
                std::copy (buffer.getReadPointer (c), buffer.getReadPointer (c) + n, main[(size_t) c].data() + start);
        }
    }

    // Runs `n` samples of silence (or a constant) and returns the processed main bus.
    std::vector<std::vector<float>> runConstant (int n, float value = 0.0f, int block = 512)
    {
        std::vector<std::vector<float>> io ((size_t) mainChannels, std::vector<float> ((size_t) n, value));
        run (io, block);
        return io;
    }
};

inline std::vector<std::vector<float>> channels (int count, int length, float value = 0.0f)
{
    return std::vector<std::vector<float>> ((size_t) count, std::vector<float> ((size_t) length, value));
}
} // namespace enginetest

// Audio through the built bundles as a DAW drives them: echo timing, the host's bypass, odd block
// sizes, and LV2 hosts that leave optional ports unconnected.
#include "tests/host/HostedTolve.h"

#include <cmath>

namespace
{
using hosted::Format;

struct Driving
{
    double sampleRate;
    int announcedBlock; // what prepareToPlay is told
    int block;          // what the host then sends
};

struct AudioCase
{
    Format format;
    Driving driving;
};

std::string caseName (const testing::TestParamInfo<AudioCase>& info)
{
    const auto& d = info.param.driving;
    return std::string (tolve::hosting::formatName (info.param.format)) + "_"
           + std::to_string (static_cast<int> (d.sampleRate)) + "Hz_announced" + std::to_string (d.announcedBlock)
           + "_blocks" + std::to_string (d.block);
}

// Processes `io` in the host's blocks, with a block of 0 samples between any two of them.
void drive (juce::AudioProcessor& plugin, juce::AudioBuffer<float>& io, int block)
{
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> empty (io.getNumChannels(), 0);
    for (int start = 0; start < io.getNumSamples(); start += block)
    {
        const auto length = std::min (block, io.getNumSamples() - start);
        juce::AudioBuffer<float> view (io.getArrayOfWritePointers(), io.getNumChannels(), start, length);
        plugin.processBlock (view, midi);
        plugin.processBlock (empty, midi);
    }
}

class HostedAudio : public testing::TestWithParam<AudioCase>
{};

TEST_P (HostedAudio, ImpulseComesBackOneDelayLater)
{
    const auto [format, d] = GetParam();
    auto plugin = hosted::load (format, d.sampleRate, d.announcedBlock);
    ASSERT_NE (plugin, nullptr);

    // Defaults: synced "1/8." at 120 BPM is 375 ms, feedback 0.4, equal-power mix 0.5.
    const auto echo = static_cast<int> (std::lround (0.375 * d.sampleRate));
    auto io = hosted::bufferFor (*plugin, 2 * echo + 2000);
    for (int c = 0; c < 2; ++c)
        io.setSample (c, 0, 1.0f);
    drive (*plugin, io, d.block);

    const auto halfPower = std::sqrt (0.5f);
    for (int c = 0; c < 2; ++c)
    {
        SCOPED_TRACE (c);
        const auto* out = io.getReadPointer (c);
        const auto direct = out[0];
        // The 20 Hz high-pass after the mix takes a few thousandths off the first sample.
        EXPECT_NEAR (direct, halfPower, 0.01f);

        int loudest = 1;
        for (int i = 1; i < 2 * echo - 100; ++i)
            if (std::abs (out[i]) > std::abs (out[loudest]))
                loudest = i;
        EXPECT_EQ (loudest, echo);
        EXPECT_NEAR (out[echo] / direct, 1.0f, 0.01f);
        EXPECT_NEAR (out[2 * echo] / out[echo], 0.4f, 0.01f);

        // Nothing but the high-pass's small decaying tail between the two.
        float between = 0.0f;
        for (int i = 100; i < echo - 100; ++i)
            between = std::max (between, std::abs (out[i]));
        EXPECT_LT (between, 0.01f);
    }
}

TEST_P (HostedAudio, HostBypassPassesInputUnchangedAfterTheCrossfade)
{
    const auto [format, d] = GetParam();
    auto plugin = hosted::load (format, d.sampleRate, d.announcedBlock);
    ASSERT_NE (plugin, nullptr);
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);

    juce::Random random (7);
    const auto fill = [&] (juce::AudioBuffer<float>& b) {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < b.getNumSamples(); ++i)
                b.setSample (c, i, random.nextFloat() - 0.5f);
    };

    // Echoes in the buffer first, so a leaking wet path would show.
    const auto half = static_cast<int> (d.sampleRate / 2);
    auto warm = hosted::bufferFor (*plugin, half);
    fill (warm);
    drive (*plugin, warm, d.block);

    bypass->setValueNotifyingHost (1.0f);
    // 50 ms crossfade, plus a block for the change to reach the plug-in. It fades: the echoes are
    // still there at its start.
    auto fade = hosted::bufferFor (*plugin, static_cast<int> (d.sampleRate * 0.05) + d.block);
    fill (fade);
    const juce::AudioBuffer<float> fadeInput (fade);
    drive (*plugin, fade, d.block);
    float startDifference = 0.0f;
    for (int i = 0; i < 100; ++i)
        startDifference = std::max (startDifference, std::abs (fade.getSample (0, i) - fadeInput.getSample (0, i)));
    EXPECT_GT (startDifference, 0.05f);

    auto io = hosted::bufferFor (*plugin, half);
    fill (io);
    juce::AudioBuffer<float> input (io);
    drive (*plugin, io, d.block);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < io.getNumSamples(); ++i)
            ASSERT_NEAR (io.getSample (c, i), input.getSample (c, i), 1.0e-6f) << "channel " << c << " sample " << i;
}

// Longer blocks than announced only through LV2: VST3 forbids them (maxSamplesPerBlock), and the
// framework's VST3 wrapper copies such a block into scratch buffers sized to the announced length.
std::vector<AudioCase> allCases()
{
    return {
        { Format::vst3, { 48000.0, 512, 512 } },  { Format::vst3, { 96000.0, 64, 64 } },
        { Format::vst3, { 48000.0, 1024, 100 } }, { Format::lv2, { 48000.0, 512, 512 } },
        { Format::lv2, { 96000.0, 64, 64 } },     { Format::lv2, { 48000.0, 256, 1000 } },
    };
}

INSTANTIATE_TEST_SUITE_P (Hosts, HostedAudio, testing::ValuesIn (allCases()), caseName);

// A host that does not enable the optional sidechain leaves its ports unconnected (JUCE's LV2
// host connects them to null in every block); the plug-in then hears silence there.
TEST (HostedLv2, RunsWithTheSidechainPortsUnconnected)
{
    auto plugin = hosted::load (Format::lv2, 44100.0, 480);
    ASSERT_NE (plugin, nullptr);
    EXPECT_TRUE (plugin->getChannelLayoutOfBus (true, 1).isDisabled());
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);

    // A 0.1 s burst: half-power dry, then the same again as the first echo, 16537.5 samples on.
    auto io = hosted::bufferFor (*plugin, 44100);
    for (int i = 0; i < 4410; ++i)
        io.setSample (0, i, std::sin (0.05f * static_cast<float> (i)));
    const auto burst = io.getRMSLevel (0, 0, 4410);
    drive (*plugin, io, 480);

    const auto halfPower = std::sqrt (0.5f);
    EXPECT_NEAR (io.getRMSLevel (0, 100, 4300), halfPower * burst, 0.02f);
    EXPECT_NEAR (io.getRMSLevel (0, 16640, 4300), halfPower * burst, 0.02f);
    EXPECT_LT (io.getRMSLevel (0, 6000, 10000), 0.01f);
}

// With the sidechain enabled, it ducks a locked loop (and is never heard itself).
class HostedSidechain : public testing::TestWithParam<Format>
{};

TEST_P (HostedSidechain, DucksTheLockedLoop)
{
    const auto format = GetParam();
    const auto loopLevel = [format] (bool loudSidechain) {
        auto plugin = hosted::load (format);
        if (plugin == nullptr)
            return -1.0f;
        // As a DAW does it: layouts change only while the plug-in is not playing.
        plugin->releaseResources();
        auto layout = plugin->getBusesLayout();
        layout.inputBuses.getReference (1) = juce::AudioChannelSet::stereo();
        EXPECT_TRUE (plugin->setBusesLayout (layout));
        plugin->prepareToPlay (48000.0, 512);

        const auto set = [&] (int index, const char* id, float value) {
            if (auto* p = hosted::parameterAt (*plugin, format, index, id))
                p->setValueNotifyingHost (value);
        };
        set (13, "scDuck", 1.0f);
        set (16, "scSource", 1.0f); // "Sidechain"

        auto io = hosted::bufferFor (*plugin, 96000);
        if (io.getNumChannels() != 4)
            return -1.0f;
        // A burst on the main input, locked into the loop 0.2 s later; the sidechain is silent or
        // loud all along.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 4800; ++i)
                io.setSample (c, i, 0.5f * std::sin (0.03f * static_cast<float> (i)));
        if (loudSidechain)
            for (int c = 2; c < 4; ++c)
                for (int i = 0; i < io.getNumSamples(); ++i)
                    io.setSample (c, i, 0.9f * std::sin (0.02f * static_cast<float> (i)));

        juce::AudioBuffer<float> before (io.getArrayOfWritePointers(), 4, 0, 9600);
        juce::AudioBuffer<float> after (io.getArrayOfWritePointers(), 4, 9600, io.getNumSamples() - 9600);
        tolve::hosting::processInBlocks (*plugin, before, 512);
        set (5, "lock", 1.0f);
        tolve::hosting::processInBlocks (*plugin, after, 512);
        return io.getRMSLevel (0, 48000, 48000);
    };

    const auto free = loopLevel (false);
    const auto ducked = loopLevel (true);
    EXPECT_GT (free, 0.05f);
    EXPECT_LT (ducked, 0.2f * free);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedSidechain, testing::Values (Format::vst3, Format::lv2), hosted::nameOf);
} // namespace

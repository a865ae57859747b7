// What a user hears after the host's own calls between two renders, through the built bundles: an
// impulse with feedback 0.7 plays, its echoes are still sounding, the host does something, then
// silence plays. A reset of any kind must leave exact silence, as a hardware delay switched off and
// on would; what is no reset (a transport jump or stop) must leave the echoes alone.
#include "tests/host/HostedTolve.h"

#include <cmath>
#include <functional>

namespace
{
using hosted::Format;

constexpr int block = 512;

// A host's transport: playing at 120 BPM from where it is put.
struct Transport : juce::AudioPlayHead
{
    double seconds = 0.0;
    bool playing = true;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setIsPlaying (playing);
        info.setTimeInSeconds (seconds);
        info.setTimeInSamples (static_cast<juce::int64> (seconds * 48000.0));
        info.setPpqPosition (seconds * 2.0);
        return info;
    }
};

enum class Heard
{
    silence,
    echoes
};

struct HostCall
{
    const char* name;
    std::function<void (juce::AudioPluginInstance&, Transport&)> call;
    double rateAfter;
    Heard vst3, lv2;
};

const HostCall hostCalls[] {
    { "DeactivateActivate",
      [] (juce::AudioPluginInstance& p, Transport&) {
          p.releaseResources();
          p.prepareToPlay (48000.0, block);
      },
      48000.0, Heard::silence, Heard::silence },
    { "SampleRateChange", [] (juce::AudioPluginInstance& p, Transport&) { p.prepareToPlay (96000.0, block); }, 96000.0,
      Heard::silence, Heard::silence },
    // JUCE's VST3 host turns processing and the component off and on; its LV2 host sends nothing.
    { "HostReset", [] (juce::AudioPluginInstance& p, Transport&) { p.reset(); }, 48000.0, Heard::silence, Heard::echoes },
    { "TransportJump", [] (juce::AudioPluginInstance&, Transport& t) { t.seconds = 100.0; }, 48000.0, Heard::echoes,
      Heard::echoes },
    { "TransportStop", [] (juce::AudioPluginInstance&, Transport& t) { t.playing = false; }, 48000.0, Heard::echoes,
      Heard::echoes },
};

struct CallCase
{
    Format format;
    int call;
};

void PrintTo (const CallCase& c, std::ostream* os)
{
    *os << tolve::hosting::formatName (c.format) << " " << hostCalls[c.call].name;
}

class HostCalls : public testing::TestWithParam<CallCase>
{};

// Runs `io` in host blocks, the transport moving on with it.
void play (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& io, Transport& transport, double rate)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < io.getNumSamples(); start += block)
    {
        const auto length = std::min (block, io.getNumSamples() - start);
        juce::AudioBuffer<float> view (io.getArrayOfWritePointers(), io.getNumChannels(), start, length);
        plugin.processBlock (view, midi);
        if (transport.playing)
            transport.seconds += length / rate;
    }
}

float peakOf (const juce::AudioBuffer<float>& io, int from, int to)
{
    float peak = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = from; i < to; ++i)
            peak = std::max (peak, std::abs (io.getSample (c, i)));
    return peak;
}

TEST_P (HostCalls, SecondRender)
{
    const auto format = GetParam().format;
    const auto& hostCall = hostCalls[GetParam().call];
    auto plugin = hosted::load (format);
    ASSERT_NE (plugin, nullptr);
    Transport transport;
    plugin->setPlayHead (&transport);
    hosted::parameterAt (*plugin, format, 1, "feedback")->setValueNotifyingHost (0.7f / 0.95f);

    auto first = hosted::bufferFor (*plugin, 20000);
    first.setSample (0, 0, 1.0f);
    first.setSample (1, 0, 1.0f);
    play (*plugin, first, transport, 48000.0);
    ASSERT_GT (std::abs (first.getSample (0, 18000)), 0.5f);

    hostCall.call (*plugin, transport);

    const auto rate = hostCall.rateAfter;
    const auto echo = static_cast<int> (std::lround (0.375 * rate));
    auto second = hosted::bufferFor (*plugin, 3 * echo);
    play (*plugin, second, transport, rate);

    if ((format == Format::vst3 ? hostCall.vst3 : hostCall.lv2) == Heard::echoes)
    {
        EXPECT_GT (peakOf (second, 0, echo), 0.1f);
        EXPECT_GT (peakOf (second, 2 * echo, 3 * echo), 0.1f);
        return;
    }

    EXPECT_EQ (peakOf (second, 0, second.getNumSamples()), 0.0f);
    // The settings survive: a new impulse has its own echoes and no stray click before them.
    auto third = hosted::bufferFor (*plugin, 2 * echo + 100);
    third.setSample (0, 0, 1.0f);
    third.setSample (1, 0, 1.0f);
    play (*plugin, third, transport, rate);
    EXPECT_LT (peakOf (third, 100, echo - 100), 0.01f);
    EXPECT_NEAR (third.getSample (0, 2 * echo) / third.getSample (0, echo), 0.7f, 0.01f);
}

std::vector<CallCase> callCases()
{
    std::vector<CallCase> cases;
    for (const auto format : { Format::vst3, Format::lv2 })
        for (int i = 0; i < static_cast<int> (std::size (hostCalls)); ++i)
            cases.push_back ({ format, i });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (Hosts, HostCalls, testing::ValuesIn (callCases()),
                          [] (const testing::TestParamInfo<CallCase>& row) {
                              return std::string (tolve::hosting::formatName (row.param.format)) + "_"
                                     + hostCalls[row.param.call].name;
                          });

// The host's bypass held across a deactivate/activate: the input comes out unchanged from the
// first sample, with no crossfade from the processed sound.
class HostBypassAcrossReset : public testing::TestWithParam<Format>
{};

TEST_P (HostBypassAcrossReset, PassesTheInputAtOnce)
{
    const auto format = GetParam();
    auto plugin = hosted::load (format);
    ASSERT_NE (plugin, nullptr);
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);

    juce::Random random (11);
    const auto noise = [&] (int length) {
        auto b = hosted::bufferFor (*plugin, length);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < length; ++i)
                b.setSample (c, i, random.nextFloat() - 0.5f);
        return b;
    };

    auto warm = noise (24000);
    tolve::hosting::processInBlocks (*plugin, warm, block);
    bypass->setValueNotifyingHost (1.0f);
    auto fade = noise (4800);
    tolve::hosting::processInBlocks (*plugin, fade, block);

    plugin->releaseResources();
    plugin->prepareToPlay (48000.0, block);

    auto io = noise (4800);
    const juce::AudioBuffer<float> input (io);
    tolve::hosting::processInBlocks (*plugin, io, block);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < io.getNumSamples(); ++i)
            ASSERT_EQ (io.getSample (c, i), input.getSample (c, i)) << "channel " << c << " sample " << i;
}

INSTANTIATE_TEST_SUITE_P (Formats, HostBypassAcrossReset, testing::Values (Format::vst3, Format::lv2), hosted::nameOf);
} // namespace

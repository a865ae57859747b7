// What a DAW learns about the built bundles: name, parameters and accepted bus layouts.
#include "tests/host/HostedTolve.h"
#include "tests/host/ParameterTable.h"

#include <limits>

namespace
{
using hosted::Format;
using hosted::Kind;

class HostedDescription : public testing::TestWithParam<Format>
{};

// The plain value a hosted parameter shows for a normalised position.
float plainAt (const juce::AudioProcessorParameter& p, float normalised)
{
    return p.getText (normalised, 64).getFloatValue();
}

TEST_P (HostedDescription, NameAndParametersInLayoutOrder)
{
    const auto format = GetParam();
    auto plugin = hosted::load (format);
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "Tolve");

    const auto& table = hosted::parameterTable();
    // VST3 adds nothing; the LV2 host adds its enable port as its bypass.
    EXPECT_EQ (plugin->getParameters().size(), static_cast<int> (table.size()) + (format == Format::lv2 ? 1 : 0));

    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& row = table[i];
        SCOPED_TRACE (row.id);
        const auto* found = hosted::parameterAt (*plugin, format, static_cast<int> (i), row.id);
        ASSERT_NE (found, nullptr);
        const auto& p = *found;

        EXPECT_EQ (p.getName (64), row.name);
        if (format == Format::vst3)
        {
            // The VST3 wrapper's parameter ID is the 31-bit hash of the string ID.
            const auto hashed = static_cast<juce::uint32> (juce::String (row.id).hashCode()) & 0x7fffffffu;
            EXPECT_EQ (plugin->getHostedParameter (static_cast<int> (i))->getParameterID(), juce::String (hashed));
        }

        switch (row.kind)
        {
            case Kind::real: {
                const auto tolerance = row.interval * 0.5f;
                EXPECT_NEAR (plainAt (p, 0.0f), row.minimum, tolerance);
                EXPECT_NEAR (plainAt (p, 1.0f), row.maximum, tolerance);
                EXPECT_NEAR (plainAt (p, p.getDefaultValue()), row.defaultValue, tolerance);
                if (format == Format::vst3)
                {
                    // VST3 carries the skewed normalised default and the unit label.
                    EXPECT_NEAR (p.getDefaultValue(), row.normalised (row.defaultValue), 1.0e-4f);
                    EXPECT_EQ (p.getLabel(), row.label);
                }
                else
                {
                    EXPECT_NEAR (p.getDefaultValue(), (row.defaultValue - row.minimum) / (row.maximum - row.minimum),
                                 1.0e-4f);
                }
                break;
            }
            case Kind::toggle:
                EXPECT_EQ (p.getNumSteps(), 2);
                EXPECT_EQ (p.getDefaultValue(), row.defaultValue);
                break;
            case Kind::choice: {
                const auto count = static_cast<int> (row.choices.size());
                EXPECT_EQ (p.getNumSteps(), count);
                EXPECT_NEAR (p.getDefaultValue(), row.defaultValue / static_cast<float> (count - 1), 1.0e-4f);
                for (int c = 0; c < count; ++c)
                    EXPECT_EQ (p.getText (static_cast<float> (c) / static_cast<float> (count - 1), 64),
                               row.choices[static_cast<size_t> (c)]);
                break;
            }
        }
    }
}

// No latency and no MIDI in either format; VST3 also carries the tail: with the defaults eight
// repeats of 375 ms fall by 60 dB (0.4^8 < 0.001), plus 1.2 s, and a locked loop never ends.
TEST_P (HostedDescription, ReportsNoLatencyNoMidiAndItsTail)
{
    const auto format = GetParam();
    auto plugin = hosted::load (format);
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    if (format != Format::vst3)
        return;

    EXPECT_NEAR (plugin->getTailLengthSeconds(), 8 * 0.375 + 1.2, 1.0 / 48000.0);
    plugin->getParameters()[5]->setValueNotifyingHost (1.0f); // "Lock"
    auto io = hosted::bufferFor (*plugin, 512);
    juce::MidiBuffer midi;
    plugin->processBlock (io, midi);
    EXPECT_EQ (plugin->getTailLengthSeconds(), std::numeric_limits<double>::infinity());
}

struct LayoutCase
{
    const char* what;
    juce::AudioChannelSet mainIn, mainOut, sidechain;
    bool vst3Accepts, lv2Accepts;
};

TEST_P (HostedDescription, AcceptsMatchingMonoOrStereoMainAndOptionalSidechain)
{
    using Set = juce::AudioChannelSet;
    const auto format = GetParam();
    auto plugin = hosted::load (format);
    ASSERT_NE (plugin, nullptr);
    plugin->releaseResources(); // layouts are negotiated while the plug-in is not playing

    // LV2 ports are fixed by the bundle's description: stereo in and out, and a stereo sidechain
    // the host may leave off.
    const LayoutCase cases[] {
        { "stereo", Set::stereo(), Set::stereo(), Set::disabled(), true, true },
        { "mono", Set::mono(), Set::mono(), Set::disabled(), true, false },
        { "stereo with mono sidechain", Set::stereo(), Set::stereo(), Set::mono(), true, false },
        { "stereo with stereo sidechain", Set::stereo(), Set::stereo(), Set::stereo(), true, true },
        { "mono with stereo sidechain", Set::mono(), Set::mono(), Set::stereo(), true, false },
        { "5.1", Set::create5point1(), Set::create5point1(), Set::disabled(), false, false },
        { "mono in, stereo out", Set::mono(), Set::stereo(), Set::disabled(), false, false },
        { "three-channel sidechain", Set::stereo(), Set::stereo(), Set::discreteChannels (3), false, false },
    };

    ASSERT_EQ (plugin->getBusCount (true), 2);
    EXPECT_EQ (plugin->getBusCount (false), 1);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.mainIn);
        layout.inputBuses.add (c.sidechain);
        layout.outputBuses.add (c.mainOut);
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), format == Format::vst3 ? c.vst3Accepts : c.lv2Accepts);
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedDescription, testing::Values (Format::vst3, Format::lv2), hosted::nameOf);
} // namespace

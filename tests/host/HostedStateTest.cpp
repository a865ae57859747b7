// Host state saved from one hosted instance and restored into a fresh one, through the real
// wrappers' state calls.
#include "tests/host/HostedTolve.h"
#include "tests/host/ParameterTable.h"

#include <cmath>

namespace
{
using hosted::Format;
using hosted::Kind;

class HostedState : public testing::TestWithParam<Format>
{};

// A normalised value away from the parameter's default, on its grid of legal values. VST3
// normalises on the skewed range, JUCE's LV2 host linearly between the plain limits.
float changedValue (const hosted::ParameterRow& row, float normalisedDefault, Format format)
{
    switch (row.kind)
    {
        case Kind::toggle: return normalisedDefault > 0.5f ? 0.0f : 1.0f;
        case Kind::choice: {
            const auto last = static_cast<float> (row.choices.size() - 1);
            const auto index = row.defaultValue >= 1.0f ? row.defaultValue - 1.0f : row.defaultValue + 1.0f;
            return index / last;
        }
        case Kind::real: {
            const auto fraction = normalisedDefault > 0.5f ? 0.25f : 0.75f;
            const auto plain = row.minimum
                               + std::round (fraction * (row.maximum - row.minimum) / row.interval) * row.interval;
            return format == Format::vst3 ? row.normalised (plain) : (plain - row.minimum) / (row.maximum - row.minimum);
        }
    }
    return 0.0f;
}

void runOneBlock (juce::AudioProcessor& plugin)
{
    auto io = hosted::bufferFor (plugin, 256);
    juce::MidiBuffer midi;
    plugin.processBlock (io, midi);
}

TEST_P (HostedState, EveryValueSurvivesExceptAnEngagedLock)
{
    const auto format = GetParam();
    const auto& table = hosted::parameterTable();

    auto source = hosted::load (format);
    ASSERT_NE (source, nullptr);
    std::vector<float> written;
    for (size_t i = 0; i < table.size(); ++i)
    {
        auto* p = hosted::parameterAt (*source, format, static_cast<int> (i), table[i].id);
        ASSERT_NE (p, nullptr);
        written.push_back (changedValue (table[i], p->getDefaultValue(), format));
        p->setValueNotifyingHost (written.back());
    }
    runOneBlock (*source); // hosts hand parameter changes over with the next block

    for (size_t i = 0; i < table.size(); ++i)
        ASSERT_NEAR (hosted::parameterAt (*source, format, static_cast<int> (i), table[i].id)->getValue(), written[i], 1.0e-4f)
            << table[i].id;

    juce::MemoryBlock state;
    source->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto restored = hosted::load (format);
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    runOneBlock (*restored);

    // The saved values are plain ones on each parameter's grid: compare what the host shows.
    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto* saved = hosted::parameterAt (*source, format, static_cast<int> (i), table[i].id);
        const auto* back = hosted::parameterAt (*restored, format, static_cast<int> (i), table[i].id);
        ASSERT_NE (back, nullptr);
        if (std::string (table[i].id) == "lock")
            EXPECT_EQ (back->getValue(), 0.0f);
        else
            EXPECT_EQ (back->getCurrentValueAsText(), saved->getCurrentValueAsText()) << table[i].id;
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedState, testing::Values (Format::vst3, Format::lv2), hosted::nameOf);
} // namespace

// A bare LV2 host: loads the built bundle's binary itself and calls its descriptor directly. It
// never calls connect_port for the optional sidechain ports, which LV2 allows (they are
// lv2:connectionOptional), and it calls activate and deactivate in orders JUCE's host never uses.
#include <gtest/gtest.h>

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/urid/urid.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const std::string bundle = TOLVE_LV2_BUNDLE;
constexpr int32_t blockSize = 512;
constexpr int echoSamples = 18000; // the default 375 ms at 48 kHz

// Port symbol to index, read from the bundle's description.
std::map<std::string, uint32_t> portIndices()
{
    std::ifstream file (bundle + "/dsp.ttl");
    std::stringstream text;
    text << file.rdbuf();
    const auto ttl = text.str();

    std::map<std::string, uint32_t> ports;
    const std::regex index (R"re(lv2:index (\d+))re"), symbol (R"re(lv2:symbol "([a-zA-Z_0-9]+)")re");
    size_t start = ttl.find ("lv2:port [");
    while (start != std::string::npos)
    {
        const auto end = ttl.find (']', start + 10);
        const auto block = ttl.substr (start, end - start);
        std::smatch i, s;
        if (std::regex_search (block, i, index) && std::regex_search (block, s, symbol))
            ports[s[1]] = static_cast<uint32_t> (std::stoul (i[1]));
        start = end == std::string::npos ? end : ttl.find ('[', end);
    }
    return ports;
}

struct UridMap
{
    std::vector<std::string> uris;

    static LV2_URID map (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& self = *static_cast<UridMap*> (handle);
        for (size_t i = 0; i < self.uris.size(); ++i)
            if (self.uris[i] == uri)
                return static_cast<LV2_URID> (i + 1);
        self.uris.emplace_back (uri);
        return static_cast<LV2_URID> (self.uris.size());
    }
};

// The bundle's descriptor. The library stays loaded for the whole run, as in a host.
const LV2_Descriptor* tolveDescriptor()
{
    static const LV2_Descriptor* const descriptor = []() -> const LV2_Descriptor* {
        auto* library = dlopen ((bundle + "/libTolve.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return nullptr;
        const auto get = reinterpret_cast<const LV2_Descriptor* (*) (uint32_t)> (dlsym (library, "lv2_descriptor"));
        return get != nullptr ? get (0) : nullptr;
    }();
    return descriptor;
}

// A patch:Set of one parameter, as the only event of the input sequence.
struct PatchSetSequence
{
    LV2_Atom_Sequence sequence;
    LV2_Atom_Event event;
    LV2_Atom_Object_Body object;
    LV2_Atom_Property_Body property;
    LV2_URID propertyValue;
    uint32_t pad1;
    LV2_Atom_Property_Body value;
    float valueValue;
    uint32_t pad2;
};

// One instance at 48 kHz, stereo in and out, the sidechain never connected.
class RawInstance
{
public:
    RawInstance()
    {
        const auto* d = tolveDescriptor();
        if (d == nullptr || ports.count ("enabled") == 0)
            return;

        const auto intType = map (LV2_ATOM__Int);
        options[0] = { LV2_OPTIONS_INSTANCE, 0,       map (LV2_BUF_SIZE__maxBlockLength),
                       sizeof (int32_t),     intType, &blockSize };
        options[1] = { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr };
        const LV2_Feature* features[] { &mapFeature, &optionsFeature, &boundedFeature, nullptr };
        handle = d->instantiate (d, 48000.0, (bundle + "/").c_str(), features);
        if (handle == nullptr)
            return;
        descriptor = d;

        events.sequence.atom = { sizeof (LV2_Atom_Sequence_Body), map (LV2_ATOM__Sequence) };
        d->connect_port (handle, ports.at ("audio_in_1"), in[0].data());
        d->connect_port (handle, ports.at ("audio_in_2"), in[1].data());
        d->connect_port (handle, ports.at ("audio_out_1"), out[0].data());
        d->connect_port (handle, ports.at ("audio_out_2"), out[1].data());
        d->connect_port (handle, ports.at ("in"), &events);
        d->connect_port (handle, ports.at ("out"), notifications.data());
        d->connect_port (handle, ports.at ("enabled"), &enabled);
    }

    ~RawInstance()
    {
        if (descriptor != nullptr)
            descriptor->cleanup (handle);
    }

    bool valid() const { return descriptor != nullptr; }
    void activate() const { descriptor->activate (handle); }
    void deactivate() const { descriptor->deactivate (handle); }

    // Sent with the next block, in the parameter's own units.
    void set (const char* id, float plain)
    {
        events.event.time.frames = 0;
        events.event.body = { sizeof (PatchSetSequence) - offsetof (PatchSetSequence, object), map (LV2_ATOM__Object) };
        events.object = { 0, map (LV2_PATCH__Set) };
        events.property = { map (LV2_PATCH__property), 0, { sizeof (LV2_URID), map (LV2_ATOM__URID) } };
        events.propertyValue = map ((std::string (TOLVE_LV2_URI) + ":" + id).c_str());
        events.value = { map (LV2_PATCH__value), 0, { sizeof (float), map (LV2_ATOM__Float) } };
        events.valueValue = plain;
        events.sequence.atom.size = sizeof (PatchSetSequence) - sizeof (LV2_Atom);
    }

    // Runs `input` (mono, to both channels) through in blocks; returns the left output.
    std::vector<float> run (const std::vector<float>& input)
    {
        std::vector<float> result;
        for (size_t start = 0; start < input.size(); start += blockSize)
        {
            const auto n = std::min (input.size() - start, static_cast<size_t> (blockSize));
            for (auto& channel : in)
                std::copy_n (input.begin() + static_cast<std::ptrdiff_t> (start), n, channel.begin());
            auto* notes = reinterpret_cast<LV2_Atom*> (notifications.data());
            notes->size = static_cast<uint32_t> (notifications.size() - sizeof (LV2_Atom));
            descriptor->run (handle, static_cast<uint32_t> (n));
            events.sequence.atom.size = sizeof (LV2_Atom_Sequence_Body);
            result.insert (result.end(), out[0].begin(), out[0].begin() + static_cast<std::ptrdiff_t> (n));
        }
        return result;
    }

    float enabled = 1.0f;

private:
    LV2_URID map (const char* uri) { return UridMap::map (&uridMap, uri); }

    const std::map<std::string, uint32_t> ports = portIndices();
    UridMap uridMap;
    LV2_URID_Map mapData { &uridMap, UridMap::map };
    LV2_Options_Option options[2] {};
    const LV2_Feature mapFeature { LV2_URID__map, &mapData };
    const LV2_Feature optionsFeature { LV2_OPTIONS__options, options };
    const LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    std::vector<float> in[2] { std::vector<float> (blockSize), std::vector<float> (blockSize) };
    std::vector<float> out[2] { std::vector<float> (blockSize), std::vector<float> (blockSize) };
    PatchSetSequence events {};
    std::vector<uint8_t> notifications = std::vector<uint8_t> (1 << 16);
    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle handle = nullptr;
};

std::vector<float> impulse (size_t length)
{
    std::vector<float> x (length);
    x[0] = 1.0f;
    return x;
}

float peakOf (const std::vector<float>& x, size_t from = 0)
{
    float peak = 0.0f;
    for (size_t i = from; i < x.size(); ++i)
        peak = std::max (peak, std::abs (x[i]));
    return peak;
}

TEST (RawLv2Host, RunsWithTheSidechainPortsNeverConnected)
{
    const auto ports = portIndices();
    for (const auto* symbol :
         { "audio_in_1", "audio_in_2", "audio_in_3", "audio_in_4", "audio_out_1", "audio_out_2", "in", "out" })
        ASSERT_EQ (ports.count (symbol), 1u) << symbol;

    RawInstance plugin;
    ASSERT_TRUE (plugin.valid());
    plugin.activate();

    // Half-power dry impulse, then its echo 18000 samples (375 ms) later.
    const auto out = plugin.run (impulse (echoSamples + blockSize));
    EXPECT_NEAR (out[0], std::sqrt (0.5f), 0.01f);
    EXPECT_NEAR (out[echoSamples], std::sqrt (0.5f), 0.01f);
    plugin.deactivate();
}

// What a host's calls between two renders leave: the first render is an impulse with feedback 0.7,
// whose echoes are still sounding when the calls come; the second render is silence.
enum class Heard
{
    silence,
    echoes
};

enum class Call
{
    activate,
    deactivate
};

struct CallCase
{
    const char* name;
    bool locked;
    std::vector<Call> calls;
    Heard heard;
};

void PrintTo (const CallCase& c, std::ostream* os) { *os << c.name; }

class RawLv2Calls : public testing::TestWithParam<CallCase>
{};

TEST_P (RawLv2Calls, SecondRender)
{
    const auto& c = GetParam();
    RawInstance plugin;
    ASSERT_TRUE (plugin.valid());
    plugin.activate();
    plugin.set ("feedback", 0.7f);
    const auto first = plugin.run (impulse (echoSamples + 2000));
    ASSERT_GT (std::abs (first[echoSamples]), 0.5f);
    if (c.locked)
    {
        plugin.set ("lock", 1.0f);
        plugin.run (std::vector<float> (2 * echoSamples));
    }

    for (const auto call : c.calls)
        call == Call::activate ? plugin.activate() : plugin.deactivate();

    const auto second = plugin.run (std::vector<float> (3 * echoSamples));
    if (c.heard == Heard::silence)
    {
        EXPECT_EQ (peakOf (second), 0.0f);
        // The settings stay: a new impulse has its own echoes and no stray click before them.
        const auto third = plugin.run (impulse (2 * echoSamples + 100));
        EXPECT_LT (peakOf (std::vector<float> (third.begin() + 100, third.begin() + echoSamples - 100)), 0.01f);
        EXPECT_NEAR (third[2 * echoSamples] / third[echoSamples], 0.7f, 0.01f);
    }
    else
    {
        // The echoes (or the locked loop) play on, over every stretch of a pass.
        EXPECT_GT (peakOf (std::vector<float> (second.begin(), second.begin() + echoSamples)), 0.1f);
        EXPECT_GT (peakOf (second, 2 * echoSamples), 0.1f);
    }
}

const CallCase callCases[] {
    { "NoCalls", false, {}, Heard::echoes },
    { "DeactivateActivate", false, { Call::deactivate, Call::activate }, Heard::silence },
    { "ActivateTwice", false, { Call::activate, Call::activate }, Heard::silence },
    { "EachTwice", false, { Call::deactivate, Call::deactivate, Call::activate, Call::activate }, Heard::silence },
    // Running without the activate LV2 asks for: nothing is reset, nothing breaks.
    { "DeactivateOnly", false, { Call::deactivate }, Heard::echoes },
    { "LockedDeactivateActivate", true, { Call::deactivate, Call::activate }, Heard::echoes },
    { "LockedActivateTwice", true, { Call::activate, Call::activate }, Heard::echoes },
};

INSTANTIATE_TEST_SUITE_P (Orders, RawLv2Calls, testing::ValuesIn (callCases),
                          [] (const testing::TestParamInfo<CallCase>& row) { return row.param.name; });

// A host that disabled the plug-in (its enable port at 0) and then deactivates and activates it
// hears the input unchanged from the first sample on, with no crossfade from the processed sound.
TEST (RawLv2Host, ActivateWhileDisabledPassesTheInputAtOnce)
{
    RawInstance plugin;
    ASSERT_TRUE (plugin.valid());
    plugin.activate();
    plugin.run (impulse (echoSamples));
    plugin.enabled = 0.0f;
    plugin.run (std::vector<float> (4800));
    plugin.deactivate();
    plugin.activate();

    std::vector<float> noise (4800);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = std::sin (0.37f * static_cast<float> (i)) * 0.5f;
    const auto out = plugin.run (noise);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ (out[i], noise[i]) << "sample " << i;

    // Enabled again, it fades back to the processed sound: the dry half-power share of the input.
    plugin.enabled = 1.0f;
    const auto back = plugin.run (noise);
    const auto rms = [] (const std::vector<float>& x) {
        double sum = 0.0;
        for (size_t i = x.size() - 1000; i < x.size(); ++i)
            sum += static_cast<double> (x[i]) * x[i];
        return std::sqrt (sum / 1000.0);
    };
    EXPECT_NEAR (rms (back) / rms (noise), std::sqrt (0.5), 0.02);
}
} // namespace

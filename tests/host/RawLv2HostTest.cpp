// A bare LV2 host: loads the built bundle's binary itself and never calls connect_port for the
// optional sidechain ports, which LV2 allows (they are lv2:connectionOptional).
#include <gtest/gtest.h>

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <dlfcn.h>

#include <cmath>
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

TEST (RawLv2Host, RunsWithTheSidechainPortsNeverConnected)
{
    const auto ports = portIndices();
    for (const auto* symbol :
         { "audio_in_1", "audio_in_2", "audio_in_3", "audio_in_4", "audio_out_1", "audio_out_2", "in", "out" })
        ASSERT_EQ (ports.count (symbol), 1u) << symbol;

    auto* library = dlopen ((bundle + "/libTolve.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (library, nullptr) << dlerror();
    const auto getDescriptor = reinterpret_cast<const LV2_Descriptor* (*) (uint32_t)> (dlsym (library, "lv2_descriptor"));
    ASSERT_NE (getDescriptor, nullptr);
    const auto* descriptor = getDescriptor (0);
    ASSERT_NE (descriptor, nullptr);

    constexpr int32_t blockSize = 512;
    UridMap uridMap;
    LV2_URID_Map map { &uridMap, UridMap::map };
    const auto intType = UridMap::map (&uridMap, LV2_ATOM__Int);
    LV2_Options_Option options[] {
        { LV2_OPTIONS_INSTANCE, 0, UridMap::map (&uridMap, LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), intType,
          &blockSize },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    const LV2_Feature mapFeature { LV2_URID__map, &map };
    const LV2_Feature optionsFeature { LV2_OPTIONS__options, options };
    const LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* features[] { &mapFeature, &optionsFeature, &boundedFeature, nullptr };

    auto* instance = descriptor->instantiate (descriptor, 48000.0, (bundle + "/").c_str(), features);
    ASSERT_NE (instance, nullptr);

    std::vector<float> left (blockSize), right (blockSize), outLeft (blockSize), outRight (blockSize);
    left[0] = right[0] = 1.0f;
    LV2_Atom_Sequence events {};
    events.atom.type = UridMap::map (&uridMap, LV2_ATOM__Sequence);
    events.atom.size = sizeof (LV2_Atom_Sequence_Body);
    std::vector<uint8_t> notifications (1 << 16);

    descriptor->connect_port (instance, ports.at ("audio_in_1"), left.data());
    descriptor->connect_port (instance, ports.at ("audio_in_2"), right.data());
    descriptor->connect_port (instance, ports.at ("audio_out_1"), outLeft.data());
    descriptor->connect_port (instance, ports.at ("audio_out_2"), outRight.data());
    descriptor->connect_port (instance, ports.at ("in"), &events);
    descriptor->connect_port (instance, ports.at ("out"), notifications.data());
    if (descriptor->activate != nullptr)
        descriptor->activate (instance);

    // Half-power dry impulse, then its echo 18000 samples (375 ms) later.
    float echo = 0.0f;
    for (int block = 0; block * blockSize < 18000 + blockSize; ++block)
    {
        auto* out = reinterpret_cast<LV2_Atom*> (notifications.data());
        out->size = static_cast<uint32_t> (notifications.size() - sizeof (LV2_Atom));
        descriptor->run (instance, blockSize);
        if (block == 0)
        {
            EXPECT_NEAR (outLeft[0], std::sqrt (0.5f), 0.01f);
        }
        if (block == 18000 / blockSize)
            echo = outLeft[18000 % blockSize];
        left[0] = right[0] = 0.0f;
    }
    EXPECT_NEAR (echo, std::sqrt (0.5f), 0.01f);

    if (descriptor->deactivate != nullptr)
        descriptor->deactivate (instance);
    descriptor->cleanup (instance);
    dlclose (library);
}
} // namespace

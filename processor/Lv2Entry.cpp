// The LV2 bundle's entry point. It hands out the framework's LV2 descriptor (compiled under another
// name, see cmake/Lv2Workarounds.cmake) with one change: an audio input a host leaves unconnected
// reads silence. LV2 allows that for the sidechain ports, which the bundle marks
// lv2:connectionOptional, but the framework's wrapper (Debian's JUCE 7.0.5) copies from every
// input port in each run and would read through a null pointer.
#include "processor/PluginProcessor.h"

#include <lv2/core/lv2.h>

#include <sys/mman.h>

#include <array>
#include <cstdint>

extern "C" const LV2_Descriptor* tolve_framework_lv2_descriptor (uint32_t index);

namespace
{
// Zeros for any block length a host could send: a read-only anonymous mapping is backed by the
// kernel's shared zero page, so its size costs address space only.
const float* silence()
{
    static const float* const zeros = []() -> const float* {
        constexpr size_t bytes = size_t { 1 } << 28; // 64 M samples
        auto* mapped = mmap (nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (mapped != MAP_FAILED)
            return static_cast<const float*> (mapped);
        static const std::array<float, 1 << 16> fallback {};
        return fallback.data();
    }();
    return zeros;
}

// The wrapper numbers the audio inputs of all buses, all enabled, from port 0.
uint32_t countAudioInputs()
{
    const auto buses = DelayProcessor::busesProperties();
    int channels = 0;
    for (const auto& bus : buses.inputLayouts)
        channels += bus.defaultLayout.size();
    return static_cast<uint32_t> (channels);
}

const LV2_Descriptor* framework = nullptr;
uint32_t audioInputs = 0;

void connectPort (LV2_Handle instance, uint32_t port, void* data)
{
    if (data == nullptr && port < audioInputs)
        data = const_cast<float*> (silence());
    framework->connect_port (instance, port, data);
}

LV2_Handle instantiate (const LV2_Descriptor*, double rate, const char* bundle, const LV2_Feature* const* features)
{
    auto* instance = framework->instantiate (framework, rate, bundle, features);
    // A host need not connect an optional port at all.
    if (instance != nullptr)
        for (uint32_t port = 0; port < audioInputs; ++port)
            connectPort (instance, port, nullptr);
    return instance;
}
} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    static const LV2_Descriptor* const guarded = []() -> const LV2_Descriptor* {
        framework = tolve_framework_lv2_descriptor (0);
        if (framework == nullptr)
            return nullptr;
        audioInputs = countAudioInputs();
        silence();
        static LV2_Descriptor copy = *framework;
        copy.instantiate = instantiate;
        copy.connect_port = connectPort;
        return &copy;
    }();
    return index == 0 ? guarded : nullptr;
}

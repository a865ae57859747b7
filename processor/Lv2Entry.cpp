// The LV2 bundle's entry point. It hands out the framework's LV2 descriptor (compiled under another
// name, see cmake/Lv2Workarounds.cmake) with two changes:
// - an audio input a host leaves unconnected reads silence. LV2 allows that for the sidechain
//   ports, which the bundle marks lv2:connectionOptional, but the framework's wrapper (Debian's
//   JUCE 7.0.5) copies from every input port in each run and would read through a null pointer;
// - activate resets the processor, as LV2 asks and as the VST3 wrapper does on the host's
//   equivalent calls. The framework's activate and deactivate do nothing, so a host's
//   deactivate/activate after an export left the previous render's echoes in the next one.
#include "processor/PluginProcessor.h"

#include <lv2/core/lv2.h>

#include <sys/mman.h>

#include <array>
#include <atomic>
#include <cstdint>

extern "C" const LV2_Descriptor* tolve_framework_lv2_descriptor (uint32_t index);

// The wrapper makes its processor through this (its createPluginFilter renamed), inside
// instantiate and on the same thread; it keeps the processor private, so it is caught here.
juce::AudioProcessor* JUCE_CALLTYPE tolve_lv2_create_processor();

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

// The wrapper numbers the audio inputs, then the audio outputs of all buses, all enabled, from
// port 0; after them come its event ports, latency, free-wheeling and the host's enable port.
uint32_t countAudioPorts (bool inputs)
{
    const auto buses = DelayProcessor::busesProperties();
    int channels = 0;
    for (const auto& bus : inputs ? buses.inputLayouts : buses.outputLayouts)
        channels += bus.defaultLayout.size();
    return static_cast<uint32_t> (channels);
}

const LV2_Descriptor* framework = nullptr;
uint32_t audioInputs = 0;
uint32_t enabledPort = 0;

thread_local juce::AudioProcessor* justCreated = nullptr;

// What activate needs of a live instance. Records are only ever added to the list (and reused
// once their instance is gone), so connect_port, which hosts may call on their audio thread,
// finds its own without a lock.
struct Record
{
    std::atomic<LV2_Handle> handle { nullptr };
    std::atomic<DelayProcessor*> processor { nullptr };
    std::atomic<const float*> enabled { nullptr };
    Record* next = nullptr;
};
std::atomic<Record*> records { nullptr };

Record* find (LV2_Handle instance)
{
    for (auto* r = records.load (std::memory_order_acquire); r != nullptr; r = r->next)
        if (r->handle.load (std::memory_order_acquire) == instance)
            return r;
    return nullptr;
}

void track (LV2_Handle instance, DelayProcessor* processor)
{
    Record* record = nullptr;
    for (auto* r = records.load (std::memory_order_acquire); r != nullptr && record == nullptr; r = r->next)
    {
        LV2_Handle vacant = nullptr;
        if (r->handle.compare_exchange_strong (vacant, instance))
            record = r;
    }
    if (record == nullptr)
    {
        record = new Record; // lives as long as the library
        record->handle.store (instance);
        record->next = records.load();
        while (! records.compare_exchange_weak (record->next, record))
        {
        }
    }
    record->enabled.store (nullptr);
    record->processor.store (processor);
}

void untrack (LV2_Handle instance)
{
    if (auto* r = find (instance))
    {
        r->processor.store (nullptr);
        r->enabled.store (nullptr);
        r->handle.store (nullptr, std::memory_order_release);
    }
}

void connectPort (LV2_Handle instance, uint32_t port, void* data)
{
    if (data == nullptr && port < audioInputs)
        data = const_cast<float*> (silence());
    if (port == enabledPort)
        if (auto* r = find (instance))
            r->enabled.store (static_cast<const float*> (data));
    framework->connect_port (instance, port, data);
}

LV2_Handle instantiate (const LV2_Descriptor*, double rate, const char* bundle, const LV2_Feature* const* features)
{
    justCreated = nullptr;
    auto* instance = framework->instantiate (framework, rate, bundle, features);
    auto* processor = dynamic_cast<DelayProcessor*> (justCreated);
    justCreated = nullptr;
    if (instance == nullptr)
        return nullptr;

    track (instance, processor);
    // A host need not connect an optional port at all.
    for (uint32_t port = 0; port < audioInputs; ++port)
        connectPort (instance, port, nullptr);
    return instance;
}

// Clears what the instance remembers of earlier audio, as the processor's prepareToPlay at the
// same rate would: a locked loop keeps playing. A host that has disabled the plug-in through
// its enable port gets the bypass at once, as a VST3 host's bypass parameter does.
void activate (LV2_Handle instance)
{
    framework->activate (instance);
    auto* r = find (instance);
    auto* processor = r != nullptr ? r->processor.load() : nullptr;
    if (processor == nullptr)
        return;
    const auto* enabled = r->enabled.load();
    processor->resetBypassedByHost (enabled != nullptr && ! (*enabled > 0.5f)); // the wrapper's test
}

void deactivate (LV2_Handle instance)
{
    framework->deactivate (instance);
    if (auto* r = find (instance))
        if (auto* processor = r->processor.load())
            processor->releaseResources();
}

void cleanup (LV2_Handle instance)
{
    untrack (instance);
    framework->cleanup (instance);
}
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE tolve_lv2_create_processor()
{
    justCreated = createPluginFilter();
    return justCreated;
}

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    static const LV2_Descriptor* const guarded = []() -> const LV2_Descriptor* {
        framework = tolve_framework_lv2_descriptor (0);
        if (framework == nullptr)
            return nullptr;
        audioInputs = countAudioPorts (true);
        enabledPort = audioInputs + countAudioPorts (false) + 4;
        silence();
        static LV2_Descriptor copy = *framework;
        copy.instantiate = instantiate;
        copy.connect_port = connectPort;
        copy.activate = activate;
        copy.deactivate = deactivate;
        copy.cleanup = cleanup;
        return &copy;
    }();
    return index == 0 ? guarded : nullptr;
}

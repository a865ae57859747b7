#pragma once

#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tolve_fuzz
{
// One processor for the whole run; every input is checked against the state it found.
struct Host
{
    juce::ScopedJuceInitialiser_GUI juce;
    DelayProcessor processor;

    static Host& get()
    {
        static Host host;
        return host;
    }

    struct Snapshot
    {
        std::vector<float> values;
        juce::String name;
    };

    Snapshot snapshot()
    {
        Snapshot s;
        for (auto* p : processor.getParameters())
            s.values.push_back (p->getValue());
        s.name = processor.parameters.currentPresetName();
        return s;
    }
};

[[noreturn]] inline void fail (const char* what)
{
    std::fprintf (stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline void check (bool condition, const char* what)
{
    if (! condition)
        fail (what);
}

// Refused input must leave every parameter and the name exactly as they were.
inline void checkUnchanged (Host& host, const Host::Snapshot& before)
{
    const auto after = host.snapshot();
    check (after.values == before.values, "refused input changed a parameter");
    check (after.name == before.name, "refused input changed the preset name");
}

// Accepted input leaves every parameter finite, in range and unlocked.
inline void checkSane (Host& host)
{
    for (auto* p : host.processor.getParameters())
    {
        const auto v = p->getValue();
        check (std::isfinite (v) && v >= 0.0f && v <= 1.0f, "a parameter left its range");
    }
    check (host.processor.parameters.getRawParameterValue (tolve::paramIds::lock)->load() == 0.0f,
           "the loop came back engaged");
}
} // namespace tolve_fuzz

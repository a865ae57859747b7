#pragma once

#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <vector>

namespace tolve_test
{
// A processor whose preset folders point into a fresh temporary folder, removed afterwards.
struct PresetFixture
{
    PresetFixture()
    {
        root.createDirectory();
        processor.presetFolders = { root.getChildFile ("user"), root.getChildFile ("factory") };
    }

    ~PresetFixture() { root.deleteRecursively(); }

    juce::RangedAudioParameter& parameter (const char* id)
    {
        auto* p = processor.parameters.getParameter (id);
        jassert (p != nullptr);
        return *p;
    }

    float plain (const char* id) { return processor.parameters.getRawParameterValue (id)->load(); }

    void setPlain (const char* id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    // Every parameter's normalised value, in layout order.
    std::vector<float> values()
    {
        std::vector<float> v;
        for (auto* p : processor.getParameters())
            v.push_back (p->getValue());
        return v;
    }

    juce::String name() { return processor.parameters.currentPresetName(); }

    juce::File write (const juce::File& folder, const juce::String& fileName, const juce::String& text)
    {
        folder.createDirectory();
        auto f = folder.getChildFile (fileName);
        f.replaceWithText (text);
        return f;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    // Unique per fixture: ctest runs the cases of one binary as parallel processes.
    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("tolve-presets-test-" + juce::Uuid().toString());
    DelayProcessor processor;
};

// A preset document; children given as id and value attribute texts, in order.
inline juce::String presetXml (std::vector<std::pair<juce::String, juce::String>> children,
                               const juce::String& root = "PARAMS")
{
    juce::String xml ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + " kestrunPresetName=\"Stored\">\n");
    for (const auto& [id, value] : children)
        xml << "  <PARAM id=\"" << id << "\" value=\"" << value << "\"/>\n";
    return xml + "</" + root + ">\n";
}
} // namespace tolve_test

// The preset operations the editor calls on the processor (message thread).
#include "processor/PluginProcessor.h"
#include "processor/PresetFiles.h"

juce::File DelayProcessor::presetDirectory() const
{
    presetFolders.user.createDirectory(); // a failure shows when saving
    return presetFolders.user;
}

juce::Array<juce::File> DelayProcessor::availablePresets() const
{
    return tolve_product::findPresets (presetDirectory(), presetFolders.factory);
}

juce::Result DelayProcessor::savePreset (const juce::String& name)
{
    return tolve::savePresetToDirectory (parameters, presetDirectory(), name, tolve::presetExtension);
}

bool DelayProcessor::loadPreset (const juce::File& file)
{
    // An invalid tree short-circuits, so applyPreset never runs and nothing changes. The preset
    // takes the file name without its extension.
    const auto preset = tolve::readPresetFile (file, parameters.stateType);
    return preset.isValid() && tolve::applyPreset (parameters, undoManager, preset, file.getFileNameWithoutExtension());
}

void DelayProcessor::resetToInit()
{
    // The empty tree of the state type passes validation because it has no children, so every
    // parameter goes to its default and the name becomes INIT.
    tolve::applyPreset (parameters, undoManager, juce::ValueTree (parameters.stateType), tolve::initPresetName);
}

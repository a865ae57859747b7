/*
 * Keeps a plain copy of the preset name in step with the tree. The constructor registers the
 * listener and publishes the first name. Later name changes on the root tree, or a wholesale
 * replacement of the tree, publish it again. setPresetName writes under stateLock, and the
 * listener then takes nameLock inside it, which matches the innermost order.
 */
#include "processor/PresetState.h"

namespace tolve
{
PresetState::PresetState (juce::AudioProcessor& processorToConnectTo, juce::UndoManager* undoManagerToUse,
                          const juce::Identifier& stateTypeIn, juce::AudioProcessorValueTreeState::ParameterLayout layout)
    : juce::AudioProcessorValueTreeState (processorToConnectTo, undoManagerToUse, stateTypeIn, std::move (layout)),
      stateType (stateTypeIn)
{
    // The listener is registered before the first publish, so no later change is missed.
    state.addListener (&nameListener);
    publishName (state);
}

PresetState::~PresetState() { state.removeListener (&nameListener); }

void PresetState::publishName (const juce::ValueTree& tree)
{
    const juce::Identifier property (namePropertyId);
    // A tree without the property, such as an older saved state, shows INIT.
    const auto name = tree.hasProperty (property) ? tree.getProperty (property).toString() : juce::String (defaultName);
    const juce::ScopedLock sl (nameLock);
    presetName = name;
}

void PresetState::setPresetName (const juce::String& name, juce::UndoManager* undo)
{
    const juce::ScopedLock sl (stateLock);
    state.setProperty (namePropertyId, name, undo);
}

juce::String PresetState::currentPresetName() const
{
    const juce::ScopedLock sl (nameLock);
    return presetName;
}

void PresetState::NameListener::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // The type check ignores a property of the same name set on a child tree.
    if (property == juce::Identifier (namePropertyId) && tree.hasType (owner->stateType))
        owner->publishName (tree);
}

void PresetState::NameListener::valueTreeRedirected (juce::ValueTree& tree) { owner->publishName (tree); }
} // namespace tolve

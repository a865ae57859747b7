#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolve
{
// The processor's parameter state, which also carries the name of the current preset. The name
// lives in the tree (so hosts save it and undo restores it) and is mirrored into a plain string
// that the editor can read from its timer without touching the tree.
class PresetState : public juce::AudioProcessorValueTreeState
{
public:
    static constexpr const char* namePropertyId = "kestrunPresetName";
    static constexpr const char* defaultName = "INIT";

    PresetState (juce::AudioProcessor& processorToConnectTo, juce::UndoManager* undoManagerToUse,
                 const juce::Identifier& stateType, juce::AudioProcessorValueTreeState::ParameterLayout layout);
    ~PresetState() override;

    void publishName (const juce::ValueTree& tree);
    void setPresetName (const juce::String& name, juce::UndoManager* undo);
    juce::String currentPresetName() const;

    class NameListener : public juce::ValueTree::Listener
    {
    public:
        explicit NameListener (PresetState* ownerIn) : owner (ownerIn) {}
        ~NameListener() override = default;
        void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
        void valueTreeRedirected (juce::ValueTree& tree) override;

    private:
        PresetState* owner;
    };

    const juce::Identifier stateType;
    juce::CriticalSection stateLock; // serialises whole-state copies, replacements and edits
    juce::CriticalSection nameLock;  // guards presetName only; always taken innermost
    juce::String presetName { defaultName };
    NameListener nameListener { this };
};
} // namespace tolve

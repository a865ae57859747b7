#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolve
{
// The preset bar's right-hand segment: a power glyph, green while the plug-in runs, dark while
// bypassed. Every click and every space or return is one complete, undoable gesture on the bypass
// parameter.
class BypassChip : public juce::Component
{
public:
    BypassChip (juce::RangedAudioParameter& parameter, juce::UndoManager* undoManager);

    bool isBypassed() const noexcept { return bypassed; }

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void toggle();

    bool bypassed = false;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BypassChip)
};
} // namespace tolve

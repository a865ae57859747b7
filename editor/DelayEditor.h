#pragma once

#include "editor/TolveContent.h"

// The plug-in's window: it holds the panel, scales it as a whole to fit the window at the panel's
// fixed aspect ratio, and hosts the tooltip window. It lays nothing out itself.
class DelayEditor : public juce::AudioProcessorEditor
{
public:
    explicit DelayEditor (DelayProcessor&);
    ~DelayEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // The panel's scale for a window of this size: the width decides unless the height is too
    // small for it. 0 for a window without area.
    static float contentScaleFor (int width, int height);

    tolve::TolveContent content;
    juce::TooltipWindow tooltipWindow { this, 600 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DelayEditor)
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tolve
{
// A preset-bar segment with a small icon: a bar segment with the icon fitted into a 14 x 10 box
// at its centre, amber while pressed.
class IconButton : public juce::Button
{
public:
    explicit IconButton (const juce::String& name);

    // The outline of what an embedded SVG shows. Invisible shapes (the full-size transparent
    // rectangle that keeps a drawing's bounds) are left out, or a filled icon would be a solid
    // box. Empty for data that is missing or not SVG.
    static juce::Path pathFromSVG (const char* data, int size);

    juce::Path icon;
    bool roundLeft = false, roundRight = false, filled = false;

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};
} // namespace tolve

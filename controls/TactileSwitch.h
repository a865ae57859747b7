#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The lever switches' painters: the horizontal lever in its slot with a caption on each side, and
// the captions themselves, which glow when lit.
namespace tolve
{
// A caption at height 10 in `box`, on one line. Unlit it is filled in `offColour`; lit it gets a
// three-stroke glow (in `onColour` when that is a cool colour, else in the amber halo) under a
// fill in `onColour`.
void drawSwitchCaption (juce::Graphics&, const juce::String& text, juce::Rectangle<float> box,
                        juce::Justification justification, const juce::Font& font, bool lit, juce::Colour onColour,
                        juce::Colour offColour);

// The horizontal lever switch over `bounds`: slot, lever shadow, thumb art, lever face and both
// captions. `position` is 1 fully left and 0 fully right; `on` lights the left caption, otherwise
// the right one. A null `thumbArt` leaves the thumb art out.
void drawTactileSwitch (juce::Graphics&, juce::Rectangle<int> bounds, juce::Drawable* thumbArt,
                        const juce::Image& material, float position, bool on, const juce::String& leftLabel,
                        const juce::String& rightLabel, const juce::Font&, juce::Colour onColour, juce::Colour offColour);
} // namespace tolve

#pragma once

#include <juce_graphics/juce_graphics.h>

namespace product_logo
{
// Letters engraved into the panel: a lit lower edge offset by (0.4 Z, Z), a grey gradient fill and
// three stacked inner shadows whose offsets scale with Z.
void drawEngravedLetter (juce::Graphics&, const juce::Path& letter, float offsetScale);

// A letter inlaid with brightened panel material: a lit lower edge, `material` (covering
// `materialArea`) seen through the letter, and a three-step inset shadow.
void drawInlaidLetter (juce::Graphics&, const juce::Path& letter, const juce::Image& material,
                       juce::Rectangle<float> materialArea);
} // namespace product_logo

#pragma once

#include <juce_graphics/juce_graphics.h>

namespace product_logo
{
// The product words beside the logo letters, as outlines in the header-brand frame
// (12, 5, 205, 35): a small word and the wordmark.
struct HeaderBrand
{
    HeaderBrand();

    // The outline of an SVG document fitted into `box`, keeping proportions, centred; empty when the
    // text does not parse.
    static juce::Path makePath (const char* svg, juce::Rectangle<float> box);

    // Both words moved right by `shift` frame units, then the frame stretched onto `dest`.
    juce::Path getOutline (juce::Rectangle<float> dest, float shift) const;

    // Both words engraved, placed as getOutline places them.
    void draw (juce::Graphics&, juce::Rectangle<float> dest, float shift) const;

    juce::Path smallWord;
    juce::Path wordmark;
};
} // namespace product_logo

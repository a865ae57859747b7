#pragma once

#include <juce_graphics/juce_graphics.h>

namespace product_logo
{
// The shadow a raised amber picture throws on the panel, rendered once at 8 pixels per panel unit:
// a black contact shadow, a soft cast shadow thrown furthest below the middle, a warm pool of
// light inside it, and nothing over the picture itself.
struct RaisedAmberShadow
{
    juce::Image image;
    juce::Rectangle<float> area;

    // `gem` as shown stretched into `dest` (panel units).
    void build (const juce::Image& gem, juce::Rectangle<float> dest);
    void draw (juce::Graphics&) const;
};
} // namespace product_logo

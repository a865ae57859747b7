#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace tolve
{
// A layer of a display that rarely changes, kept as a picture at the device's pixel scale: it is
// painted once and then only copied, until its size or the scale changes or its owner says that
// some of it changed.
class CachedLayer
{
public:
    // Draws the layer over `area` of `g`, painting what is out of date first. With `useCache`
    // false it is painted straight into `g` (the benchmark's reference).
    void draw (juce::Graphics& g, juce::Rectangle<int> area, bool useCache,
               const std::function<void (juce::Graphics&)>& paint);

    // The next draw paints the whole layer anew.
    void clear() noexcept;

    // The next draw paints this part of the layer anew (in the coordinates `draw` is given): the
    // same painter runs clipped to it, so a changed word costs a strip, not the whole layer.
    void clear (juce::Rectangle<int> region);

private:
    juce::Image image;
    juce::Rectangle<int> imageArea;
    float imageScale = 0.0f;
    juce::RectangleList<int> outOfDate;
};
} // namespace tolve

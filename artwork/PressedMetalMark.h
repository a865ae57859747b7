#pragma once

#include <juce_graphics/juce_graphics.h>

namespace product_logo
{
// 0: no pressed finish. 1 to 3 choose the pressed metal's material; any other non-zero value reads
// as 3 without its grain.
enum class PressedFinish : int
{
    none = 0,
    shallow = 1,
    deep = 2,
    grained = 3
};

// A shape pressed into the panel metal, rendered once at 8 pixels per panel unit: a bevelled floor
// lit from above, a low rim just outside the edge and the panel texture sampled exactly where the
// panel paints it, so the rim melts into the surrounding panel.
struct PressedMetalMark
{
    juce::Image image;
    juce::Rectangle<float> area;

    // `path` in panel units; `texture` is painted stretched over `textureArea` by the panel.
    // `boldTail` makes the part right of 62 % of the width heavier, with a narrow bevel.
    void build (const juce::Path& path, const juce::Image& texture, juce::Rectangle<float> textureArea,
                PressedFinish finish, bool boldTail);
    void draw (juce::Graphics&) const;
};

// Draws an image made at 8 pixels per panel unit with its top-left corner at `topLeft`.
void drawEighthScale (juce::Graphics&, const juce::Image&, juce::Point<float> topLeft);
} // namespace product_logo

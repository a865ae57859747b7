#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace tolve
{
// The panel's fixed lettering as outlines in a 200 x 60 box (y down): 0 DELAY, 1 LOCK, 2 FILTER,
// 3 the brand wordmark. Built once, on first use.
const std::array<juce::Path, 4>& tolvePanelOutlines();

// An engraved caption: a lit lower edge, a gradient fill (amber, or grey, dimmer when `dim`) and a
// thin inner shadow along the upper-left edges.
void drawTolveEngraving (juce::Graphics&, const juce::Path& path, bool amber, bool dim);

// A shape pressed into the panel: shadowed upper lip, lit lower lip, the fill and an inner shadow
// `depth` deep, all scaled by `strength` and composited at `opacity`.
void drawRecessedPanelMark (juce::Graphics&, const juce::Path& path, juce::Colour fill, float depth, float opacity,
                            float strength);

// The frame around the path's bounds grown by `margin`, with the path moved by `offset` cut out of
// it (even-odd). Clipped to the path and filled dark, it leaves a thin crescent inside the edges
// that face away from the offset: the inner shadow of every engraved or pressed shape.
juce::Path makeInnerShadowShape (const juce::Path& path, float margin, juce::Point<float> offset);

// The same recipe with fixed values: a dark cut in the panel.
void drawRecessedPanelCut (juce::Graphics&, const juce::Path& path);
} // namespace tolve

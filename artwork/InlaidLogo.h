#pragma once

#include "artwork/HeaderBrand.h"
#include "artwork/PressedMetalMark.h"
#include "artwork/RaisedAmberShadow.h"

namespace product_logo
{
// The header logo, rendered once: the banner's letters pressed into (or inlaid in, or engraved
// into) the panel metal, its accent letter replaced by a gem picture, and the header brand words
// following the letters' right edge. Painting only composites the cached images.
struct InlaidLogo
{
    // `svg` is the parsed banner; `gemSheet` the three carved gems side by side; the panel paints
    // `panelTexture` stretched over `textureArea`; the logo is placed in `logoArea` (panel units).
    // `accentDrop` moves the accent and class-less paths down (design units). `gemIndex` picks the
    // sheet's gem (0 amber, 1 violet, 2 crystal) when no supplied gem is given. `inlayLetters` inlays
    // the large letters. `suppliedGem` stretched into `gemArea` (design units) replaces the accent.
    InlaidLogo (const juce::XmlElement& svg, const juce::Image& gemSheet, const juce::Image& panelTexture,
                juce::Rectangle<float> textureArea, juce::Rectangle<float> logoArea, float accentDrop, int gemIndex,
                bool inlayLetters, const juce::Image& suppliedGem, juce::Rectangle<float> gemArea, PressedFinish finish,
                bool raisedAmber);

    // The pressed mark and the amber shadow stay where they were built for the constructor's logo
    // area; the image and the header brand follow `dest`.
    void drawWithin (juce::Graphics&, juce::Rectangle<float> dest) const;

    juce::Rectangle<float> bounds;
    juce::Rectangle<float> imageArea;
    juce::Image image;
    HeaderBrand headerBrand;
    PressedFinish finish;
    PressedMetalMark mark;
    RaisedAmberShadow amberShadow;
    float brandShift = 0.0f;
};
} // namespace product_logo

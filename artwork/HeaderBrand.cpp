/*
 * Builds the two brand-word outlines once from embedded SVG letter text, each centred in its own
 * box inside the header-brand frame, then places both with one transform that shifts them right
 * and stretches the frame onto a destination. getOutline returns the combined path, and draw
 * engraves each word under that same transform.
 */
#include "artwork/HeaderBrand.h"

#include "artwork/LogoTreatments.h"
#include "artwork/PanelLetterforms.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace product_logo
{
namespace
{
const char* const smallWordSvg = TOLVE_SVG_OPEN_PLAIN TOLVE_LETTERS_SMALL_WORD TOLVE_SVG_CLOSE;
const char* const wordmarkSvg = TOLVE_SVG_OPEN_PLAIN TOLVE_LETTERS_WORDMARK TOLVE_SVG_CLOSE;
const juce::Rectangle<float> frame { 12.0f, 5.0f, 205.0f, 35.0f };

// The shift is applied in frame units before the stretch. For a dest 410 units wide (twice the
// frame's 205), a shift of 10 moves the words 20 units.
juce::AffineTransform placement (juce::Rectangle<float> dest, float shift)
{
    return juce::AffineTransform::translation (shift, 0.0f)
        .followedBy (juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit).getTransformToFit (frame, dest));
}
} // namespace

HeaderBrand::HeaderBrand()
    : smallWord (makePath (smallWordSvg, { 114.0f, 18.0f, 10.0f, 9.0f })),
      wordmark (makePath (wordmarkSvg, { 128.0f, 15.0f, 89.0f, 15.0f }))
{
}

// An empty path comes back when either the XML or the SVG conversion fails. Only a non-empty
// outline is fitted, because an empty one has no bounds to fit.
juce::Path HeaderBrand::makePath (const char* svg, juce::Rectangle<float> box)
{
    const auto xml = juce::XmlDocument::parse (juce::String::fromUTF8 (svg));
    if (xml == nullptr)
        return {};
    const auto drawable = juce::Drawable::createFromSVG (*xml);
    if (drawable == nullptr)
        return {};

    auto path = drawable->getOutlineAsPath();
    if (! path.isEmpty())
        path.applyTransform (
            juce::RectanglePlacement (juce::RectanglePlacement::centred).getTransformToFit (path.getBounds(), box));
    return path;
}

juce::Path HeaderBrand::getOutline (juce::Rectangle<float> dest, float shift) const
{
    juce::Path outline (smallWord);
    outline.addPath (wordmark);
    outline.applyTransform (placement (dest, shift));
    return outline;
}

void HeaderBrand::draw (juce::Graphics& g, juce::Rectangle<float> dest, float shift) const
{
    // Restores the caller's transform after drawing, so the placement does not leak into later
    // drawing.
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (placement (dest, shift));
    drawEngravedLetter (g, smallWord, 0.48f);
    drawEngravedLetter (g, wordmark, 0.48f);
}
} // namespace product_logo

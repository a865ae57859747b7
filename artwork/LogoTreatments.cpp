/*
 * Paints one letter path in two styles, each built from the same three layers in this order: a
 * faint white copy shifted down and right as a lit lower edge, the letter body, then dark inner
 * shadows from tolve::makeInnerShadowShape drawn while clipped to the letter. drawEngravedLetter
 * fills the body with a vertical gradient and scales every offset by one factor. drawInlaidLetter
 * shows an image through the letter instead.
 */
#include "artwork/LogoTreatments.h"

#include "artwork/PanelEngraving.h"

namespace product_logo
{
void drawEngravedLetter (juce::Graphics& g, const juce::Path& letter, float offsetScale)
{
    const auto b = letter.getBounds();
    const auto z = offsetScale;

    g.setColour (juce::Colours::white.withAlpha (0.24f));
    // The highlight goes down before the body, so the body covers all of it except the sliver
    // below and to the right. With offsetScale 1 that sliver is 0.4 wide and 1 tall.
    g.fillPath (letter, juce::AffineTransform::translation (0.4f * z, z));

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff485155), b.getX(), b.getY(), juce::Colour (0xff697276),
                                             b.getX(), b.getBottom(), false));
    g.fillPath (letter);

    // This save state lasts until the function returns, which is what undoes the clip to the
    // letter.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (letter);
    g.setColour (juce::Colours::black.withAlpha (0.28f));
    // The passes run at k = 3, 2, 1 with the same translucent black. The band nearest the
    // upper-left edges is darkened three times and the wider bands fewer times. With z = 1 the
    // widest offset is (1.05, 1.8).
    for (int k = 3; k >= 1; --k)
        g.fillPath (tolve::makeInnerShadowShape (letter, 2.0f, { 0.35f * (float) k * z, 0.6f * (float) k * z }));
}

void drawInlaidLetter (juce::Graphics& g, const juce::Path& letter, const juce::Image& material,
                       juce::Rectangle<float> materialArea)
{
    g.setColour (juce::Colours::white.withAlpha (0.2f));
    g.fillPath (letter, juce::AffineTransform::translation (0.18f, 0.6f));

    {
        // The block restores clip and opacity before the shadow pass sets its own.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (letter);
        g.setOpacity (1.0f);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // stretchToFit maps the whole image onto materialArea, so the letter reveals the part of
        // the material that lies under it in the same coordinates.
        g.drawImage (material, materialArea, juce::RectanglePlacement::stretchToFit);
    }

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (letter);
    g.setColour (juce::Colours::black.withAlpha (0.36f));
    // Each offset is half, then a third, of the largest one, so the three crescents nest and
    // darken most at the edge.
    for (const auto offset :
         { juce::Point<float> (0.42f, 0.75f), juce::Point<float> (0.28f, 0.5f), juce::Point<float> (0.14f, 0.25f) })
        g.fillPath (tolve::makeInnerShadowShape (letter, 2.0f, offset));
}
} // namespace product_logo

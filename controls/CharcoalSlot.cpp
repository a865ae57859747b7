/*
 * Paints a sunk capsule in four layers inside a saved graphics state. Layers: a dark outer
 * capsule, a lighter inner one inset by 0.4 pixels, stacked inner shadows clipped to the inner
 * shape, and a thin light lip along the bottom. The radius is half the shorter side, so the ends
 * are full semicircles.
 */
#include "controls/CharcoalSlot.h"

namespace tolve
{
void drawCharcoalSlot (juce::Graphics& g, juce::Rectangle<float> r)
{
    // Empty or non-finite rectangles draw nothing rather than feed bad sizes into the paths.
    if (r.isEmpty() || ! r.isFinite())
        return;

    juce::Graphics::ScopedSaveState saved (g);
    const auto r0 = std::min (r.getWidth(), r.getHeight()) * 0.5f;

    g.setColour (juce::Colour (0xff101212));
    g.fillRoundedRectangle (r, r0);

    const juce::Rectangle<float> innerBounds (r.getX() + 0.4f, r.getY() + 0.4f, std::max (r.getWidth() - 0.8f, 0.0f),
                                              std::max (r.getHeight() - 0.8f, 0.0f));
    juce::Path inner;
    inner.addRoundedRectangle (innerBounds, std::max (r0 - 0.4f, 0.0f));
    g.setColour (juce::Colour (0xff191b1b));
    g.fillPath (inner);

    {
        // A nested save, so the clip to the inner shape ends before the lip is drawn.
        juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (inner);
        // From the largest, faintest offset to the smallest, darkest one; each copy shifts right
        // and down, so the darkness builds along the top and left.
        const struct
        {
            float dx, dy, alpha;
        } layers[] { { 0.64f, 1.6f, 0.035f }, { 0.48f, 1.2f, 0.06f }, { 0.32f, 0.8f, 0.1f }, { 0.16f, 0.4f, 0.15f } };
        for (const auto& layer : layers)
        {
            juce::Path shadow;
            // Even-odd filling of a large rectangle plus the shifted inner shape leaves a hole
            // where that shape is, so only the band outside it is darkened, and the clip keeps
            // just the part inside the slot.
            shadow.setUsingNonZeroWinding (false);
            shadow.addRectangle (r.getX() - 4.0f, r.getY() - 4.0f, std::max (r.getWidth() + 8.0f, 0.0f),
                                 std::max (r.getHeight() + 8.0f, 0.0f));
            shadow.addPath (inner, juce::AffineTransform::translation (layer.dx, layer.dy));
            g.setColour (juce::Colours::black.withAlpha (layer.alpha));
            g.fillPath (shadow);
        }
    }

    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    juce::Path lip;
    // The lip runs along the bottom edge and bends up into each end by 0.3 of the radius.
    lip.startNewSubPath (x + 0.3f * r0, y + h - 0.3f * r0);
    lip.quadraticTo (x + 0.4f * r0, y + h, x + r0, y + h);
    lip.lineTo (x + w - r0, y + h);
    lip.quadraticTo (x + w - 0.4f * r0, y + h, x + w - 0.3f * r0, y + h - 0.3f * r0);
    g.setColour (juce::Colours::white.withAlpha (0.11f));
    g.strokePath (lip, juce::PathStrokeType (0.35f));
}
} // namespace tolve

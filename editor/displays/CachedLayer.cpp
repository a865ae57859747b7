/*
 * Caches a rarely changing layer as an image at the device's pixel scale. draw() repaints the
 * whole image when it is missing or when the area or scale changes, then repaints each region
 * queued by clear(region) clipped to that region, and finally copies the image onto the target.
 * clear() drops the image so the next draw repaints it all.
 */
#include "editor/displays/CachedLayer.h"

#include <cmath>

namespace tolve
{
void CachedLayer::clear() noexcept
{
    image = {};
    outOfDate.clear();
}

void CachedLayer::clear (juce::Rectangle<int> region)
{
    // With no image the next draw paints everything anyway, so a region would add nothing.
    if (image.isValid())
        outOfDate.add (region);
}

void CachedLayer::draw (juce::Graphics& g, juce::Rectangle<int> area, bool useCache,
                        const std::function<void (juce::Graphics&)>& paint)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto w = (int) std::ceil ((float) area.getWidth() * scale);
    const auto h = (int) std::ceil ((float) area.getHeight() * scale);
    // Falls back to painting directly when caching is off, the scale is unusable, or either side
    // is empty or over 16384 device pixels.
    if (! useCache || ! std::isfinite (scale) || scale <= 0.0f || w <= 0 || h <= 0 || w > 16384 || h > 16384)
    {
        paint (g);
        return;
    }

    const auto toPixels = juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (scale);
    if (! image.isValid() || area != imageArea || scale != imageScale)
    {
        image = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        imageArea = area;
        imageScale = scale;
        outOfDate.clear();
        juce::Graphics layer (image);
        layer.addTransform (toPixels);
        paint (layer);
    }

    // A part is cleared and painted again in whole device pixels, so it joins the rest seamlessly.
    for (const auto& region : outOfDate)
    {
        // Maps the region to device pixels and rounds outward. At scale 1.5, x 3 to 7 becomes 4.5
        // to 10.5 and then 4 to 11, clipped to the image.
        const auto pixels = region.toFloat().transformedBy (toPixels).getSmallestIntegerContainer().getIntersection (
            image.getBounds());
        if (pixels.isEmpty())
            continue;
        // Cleared to transparent first, because the painter blends over what is there and the old
        // words would otherwise show through.
        image.clear (pixels);
        juce::Graphics layer (image);
        layer.reduceClipRegion (pixels);
        layer.addTransform (toPixels);
        paint (layer);
    }
    outOfDate.clear();

    // At the device's scale the copy is a plain blit to the nearest pixel, not a resampling.
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);
    // The 1/scale transform undoes the image's scale, so no smoothing filter is needed.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (
        image, juce::AffineTransform::scale (1.0f / scale).translated ((float) area.getX(), (float) area.getY()));
}
} // namespace tolve

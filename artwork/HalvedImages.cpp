/*
 * Gives images drawn at well under half their size a pre-shrunk copy, so the resampler works from
 * a source close to the drawn size. halved builds successive 2 x 2 averages on demand and caches
 * them under the image's pixel data. drawImageSmoothly picks the number of steps from the drawing
 * scale and stretches the chosen copy over the original's area.
 */
#include "artwork/HalvedImages.h"

#include <cmath>
#include <map>
#include <mutex>
#include <vector>

namespace tolve::artwork
{
namespace
{
// One 2 x 2 box-filter step. Pixels are premultiplied, so every channel averages alike.
juce::Image halveOnce (const juce::Image& source)
{
    const auto w = source.getWidth(), h = source.getHeight();
    // Odd sizes round up, and the last row and column pair with themselves: width 5 gives 3
    // columns, and the third is built from columns 4 and 4.
    const auto hw = (w + 1) / 2, hh = (h + 1) / 2;
    // Left uncleared because every pixel is written below. The loop reads 4 bytes per pixel, so
    // the source must be ARGB.
    juce::Image out (juce::Image::ARGB, hw, hh, false, juce::SoftwareImageType());
    const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (out, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < hh; ++y)
    {
        const auto* row0 = in.getLinePointer (2 * y);
        const auto* row1 = in.getLinePointer (std::min (2 * y + 1, h - 1));
        auto* dest = to.getLinePointer (y);
        for (int x = 0; x < hw; ++x)
        {
            const auto x0 = 2 * x * in.pixelStride, x1 = std::min (2 * x + 1, w - 1) * in.pixelStride;
            for (int c = 0; c < 4; ++c)
                dest[x * to.pixelStride + c] = (juce::uint8) (
                    (row0[x0 + c] + row0[x1 + c] + row1[x0 + c] + row1[x1 + c] + 2) / 4);
        }
    }
    return out;
}

struct Halvings
{
    juce::Image source; // keeps the key's pixel data alive while the entry exists
    std::vector<juce::Image> steps;
};

std::mutex cacheLock;
std::map<const juce::ImagePixelData*, Halvings>& cache()
{
    static std::map<const juce::ImagePixelData*, Halvings> entries;
    return entries;
}
} // namespace

juce::Image halved (const juce::Image& image, int steps)
{
    if (! image.isValid() || steps <= 0)
        return image;

    const std::lock_guard<std::mutex> lock (cacheLock);
    auto& entries = cache();
    // Pictures nobody else keeps any more are not worth their halvings.
    for (auto it = entries.begin(); it != entries.end();)
        it = it->second.source.getPixelData()->getReferenceCount() <= 1 ? entries.erase (it) : std::next (it);

    auto& entry = entries[image.getPixelData()];
    if (! entry.source.isValid())
        entry.source = image;
    while ((int) entry.steps.size() < steps)
    {
        const auto& last = entry.steps.empty() ? entry.source : entry.steps.back();
        // Halving stops at 1 x 1, so asking for more steps returns the smallest copy made.
        if (last.getWidth() <= 1 && last.getHeight() <= 1)
            break;
        entry.steps.push_back (
            halveOnce (last.getFormat() == juce::Image::ARGB ? last : last.convertedToFormat (juce::Image::ARGB)));
    }
    // A 100 x 100 image with 3 steps gives copies of 50, 25 and 13 pixels and returns the 13 x 13
    // one.
    return entry.steps.empty() ? image : entry.steps[(size_t) std::min (steps, (int) entry.steps.size()) - 1];
}

int halvingStepsFor (float pixelsPerSourcePixel)
{
    if (! (pixelsPerSourcePixel > 0.0f) || pixelsPerSourcePixel >= 0.5f)
        return 0;
    // Returns the largest k with 2^k <= 1 / scale, capped at 16, so the copy is drawn at about 0.5
    // to 1 of its size. For example, 0.1 gives 3 steps and a draw scale of 0.8. NaN, zero and
    // negative scales give 0.
    return std::min (16, (int) std::floor (std::log2 (1.0f / pixelsPerSourcePixel)));
}

void drawImageSmoothly (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& transform,
                        bool fillAlphaChannel)
{
    if (! image.isValid())
        return;
    // The square root of the transform's area scale, in physical pixels.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor()
                       * std::sqrt (std::abs (transform.getDeterminant()));
    const auto steps = halvingStepsFor (scale);
    if (steps == 0)
    {
        g.drawImageTransformed (image, transform, fillAlphaChannel);
        return;
    }
    const auto small = halved (image, steps);
    // Scaling by source size over copy size first makes the copy cover the original's area; in the
    // example above the factor is 100 / 13.
    g.drawImageTransformed (small,
                            juce::AffineTransform::scale ((float) image.getWidth() / (float) small.getWidth(),
                                                          (float) image.getHeight() / (float) small.getHeight())
                                .followedBy (transform),
                            fillAlphaChannel);
}

void drawImageSmoothly (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area, bool fillAlphaChannel)
{
    if (! image.isValid() || area.isEmpty())
        return;
    drawImageSmoothly (g, image,
                       juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
                           .getTransformToFit (image.getBounds().toFloat(), area),
                       fillAlphaChannel);
}
} // namespace tolve::artwork

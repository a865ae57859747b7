/*
 * Produces the rotated frames of a knob on demand through a FrameCache that calls render. For
 * knobs that are not fluted, the constructor traces once, two sub-sample rows per pixel row.
 * Pixels that no rotation can change are combined once into `still`, and the four sub-samples of
 * every other pixel are kept. render then copies `still` and recombines only those kept pixels at
 * the frame's angle. Fluted knobs trace a whole raster per frame. The plain functions render every
 * pixel through a Raster.
 */
#include "artwork/KnobFrameBank.h"

#include "artwork/KnobPanelShadow.h"
#include "artwork/ParallelRows.h"

#include <cmath>

namespace vuvazod::knob
{
namespace
{
// Whether marked() can return anything but the stored colour for some rotation. The marks lie at
// a distance v <= rho from the axis, so a sample nearer the axis than a mark never meets it.
bool turnsWithKnob (const Sample& sample, const Options& options)
{
    // Samples with no coverage never turn.
    if (sample.coverage == 0.0)
        return false;

    const auto& hit = sample.hit;
    if (options.knurled && ! hit.cap && knurlWeight (hit.p.z, options.shape) > 0.0)
        return true;

    // The slack lets a sample lying exactly at a mark's starting radius count as turning, so
    // rounding can only add pixels to recompute, never drop one.
    constexpr double slack = 1e-6;
    const auto rho = std::hypot (hit.p.x, hit.p.y);
    const auto pz = hit.p.z;
    switch (options.shape)
    {
        case standard:
            return (pz > standardCapMark.above && rho > standardCapMark.from - slack)
                   || (pz > standardSkirtMark.above && pz < standardSkirtMark.below
                       && rho > standardSkirtMark.from - slack);
        case wide: return pz > wideCapMark.above && rho > wideCapMark.from - slack;
        // Sculpted knobs have no marks checked here, so only their knurl can turn.
        case sculpted: break;
    }
    return false;
}

juce::Image renderRaster (const Raster& raster, int index)
{
    const auto n = raster.size;
    // A software image is used so the bitmap data is written directly into its pixels.
    juce::Image image (juce::Image::ARGB, n, n, true, juce::SoftwareImageType());
    juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);
    const auto angle = frameAngle (index);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            writePixel (bitmap, x, y, raster.pixel (x, y, angle));
    return image;
}
} // namespace

FrameBank::FrameBank (Options optionsToUse, int sizeToUse, int keptFrames)
    : options (optionsToUse), size (clampSize (sizeToUse)),
      frames (frameCount, keptFrames, [this] (int index) { return render (index); })
{
    // Fluted banks turn their geometry, so each frame traces its own raster.
    if (options.fluted)
        return;

    // Traced two rows of sub-samples (one pixel row) at a time, so the samples of the whole raster
    // never exist at once; only those of pixels that change with the turn are kept.
    const Camera camera (size, options);
    // Shadows come one sub-sample row at a time and are copied into the samples before they are
    // combined.
    const QuickShadows shadows (camera, options);
    const auto sub = (size_t) camera.sub;

    still = juce::Image (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    juce::Image::BitmapData bitmap (still, juce::Image::BitmapData::writeOnly);

    // One vector per pixel row, so each row's call writes only its own vector and its own pixels.
    std::vector<std::vector<MovingPixel>> movingRows ((size_t) size);
    tolve::artwork::forEachRow (size, [&] (int y) {
        std::vector<Sample> rows (2 * sub);
        std::vector<double> shade (2 * sub);
        for (int r = 0; r < 2; ++r)
        {
            auto* row = rows.data() + (size_t) r * sub;
            // Sub-sample rows 2y and 2y+1 make up pixel row y.
            traceRowQuickly (size, options, 2 * y + r, row);
            shadows.fillRow (2 * y + r, shade.data() + (size_t) r * sub);
            for (size_t j = 0; j < sub; ++j)
                row[j].shadow = shade[(size_t) r * sub + j];
        }

        for (int x = 0; x < size; ++x)
        {
            const auto c = (size_t) (2 * x);
            // The four samples run top-left, top-right, bottom-left, bottom-right, taken from
            // sub-sample columns 2x and 2x+1.
            const std::array<Sample, 4> four { rows[c], rows[c + 1], rows[sub + c], rows[sub + c + 1] };
            const auto turns = std::any_of (four.begin(), four.end(),
                                            [&] (const Sample& s) { return turnsWithKnob (s, options); });
            if (turns)
                movingRows[(size_t) y].push_back ({ x, y, four });
            else
                writePixel (bitmap, x, y, combinePixel ({ &four[0], &four[1], &four[2], &four[3] }, 0.0, options));
        }
    });

    // Rows are joined in row order, whatever order they were traced in.
    for (const auto& row : movingRows)
        moving.insert (moving.end(), row.begin(), row.end());
    // Trimmed because residentBytes counts the capacity.
    moving.shrink_to_fit();
}

juce::Image FrameBank::frame (int index) const { return frames.get (std::clamp (index, 0, frameCount - 1)); }

juce::Image FrameBank::render (int index) const
{
    if (options.fluted)
    {
        auto turned = options;
        turned.angle = frameAngle (index);
        return renderRaster (Raster (size, turned, Tracing::fast), index);
    }

    // Each frame writes into a copy, so the shared `still` picture stays unchanged.
    auto image = still.createCopy();
    juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);
    const auto angle = frameAngle (index);
    for (const auto& pixel : moving)
    {
        const std::array<const Sample*, 4> four { &pixel.samples[0], &pixel.samples[1], &pixel.samples[2],
                                                  &pixel.samples[3] };
        writePixel (bitmap, pixel.x, pixel.y, combinePixel (four, angle, options));
    }
    return image;
}

size_t FrameBank::residentBytes() const
{
    // Four bytes per ARGB pixel; a size of 192 gives 147,456 bytes.
    const auto stillBytes = still.isValid() ? (size_t) size * (size_t) size * 4 : 0;
    return frames.keptBytes() + stillBytes + moving.capacity() * sizeof (MovingPixel);
}

juce::Image renderFramePlain (const Raster& raster, int index)
{
    return renderRaster (raster, std::clamp (index, 0, frameCount - 1));
}

std::vector<juce::Image> renderFrameBankPlain (Options options, int size)
{
    // Uses the same clamped size as a FrameBank, so the two can be compared pixel for pixel.
    const auto n = FrameBank::clampSize (size);
    std::vector<juce::Image> frames;
    frames.reserve ((size_t) frameCount);

    if (options.fluted)
    {
        for (int i = 0; i < frameCount; ++i)
        {
            auto turned = options;
            turned.angle = frameAngle (i);
            frames.push_back (renderRaster (Raster (n, turned, Tracing::plain), i));
        }
        return frames;
    }

    // A knob that is not fluted traces one raster and reuses it for all frames.
    const Raster raster (n, options, Tracing::plain);
    for (int i = 0; i < frameCount; ++i)
        frames.push_back (renderRaster (raster, i));
    return frames;
}
} // namespace vuvazod::knob

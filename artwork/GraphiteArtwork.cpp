/*
 * Builds the editor's knob banks and panel shadows once and shares them. Each one is a
 * function-local static, created on the first call (the language runs that initialisation once,
 * even with concurrent callers) and kept until exit. A shadow pixel is the mean of a 2 x 2 block
 * of sub-samples, written as the alpha of black. makeShadow takes the sub-samples row by row from
 * QuickShadows; makeShadowPlain takes them from a full Raster.
 */
#include "artwork/GraphiteArtwork.h"

#include "artwork/KnobPanelShadow.h"
#include "artwork/ParallelRows.h"

namespace skin::graphite
{
namespace
{
// Black, with the mean shadow of each pixel's four sub-samples as alpha; `shadowAt (row, column)`.
template <typename ShadowAt> juce::Image shadowImage (int n, ShadowAt&& shadowAt)
{
    juce::Image image (juce::Image::ARGB, n, n, true, juce::SoftwareImageType());
    juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < n; ++y)
    {
        for (int x = 0; x < n; ++x)
        {
            // Pixel (y, x) averages sub-sample rows 2y and 2y + 1 and columns 2x and 2x + 1; for
            // example, pixel (3, 5) uses rows 6 to 7 and columns 10 to 11.
            const auto sum = shadowAt (2 * y, 2 * x) + shadowAt (2 * y, 2 * x + 1) + shadowAt (2 * y + 1, 2 * x)
                             + shadowAt (2 * y + 1, 2 * x + 1);
            vuvazod::knob::writePixel (bitmap, x, y, { 0.0, 0.0, 0.0, sum / 4.0 });
        }
    }
    return image;
}

// Both shadows are built together the first time panelShadow needs this struct.
struct PanelShadows
{
    juce::Image small = makeShadow (vuvazod::knob::standard);
    juce::Image main = makeShadow (vuvazod::knob::sculpted);
};
} // namespace

vuvazod::knob::Options standardKnobOptions()
{
    vuvazod::knob::Options options; // the ray tracer's defaults, knurled
    options.knurled = true;
    return options;
}

vuvazod::knob::Options shadowOptions (vuvazod::knob::Shape shape)
{
    vuvazod::knob::Options options;
    options.capFinish = 0;
    options.shape = shape;
    options.extent = 2.25;
    options.castShadow = true;
    return options;
}

std::shared_ptr<const vuvazod::knob::FrameBank> standard()
{
    // Every call returns a copy of the same pointer, so all callers share one bank.
    static const auto bank = std::make_shared<const vuvazod::knob::FrameBank> (standardKnobOptions(), standardSize);
    return bank;
}

std::shared_ptr<const SculptedTimeKnob> main()
{
    static const auto bank = std::make_shared<const SculptedTimeKnob> (mainSize);
    return bank;
}

// Only the shadow of each sample reaches the image, so the knob itself is not traced; each thread
// computes the two rows of sub-samples of one pixel row at a time.
juce::Image makeShadow (vuvazod::knob::Shape shape)
{
    const auto options = shadowOptions (shape);
    const vuvazod::knob::Camera camera (shadowSize, options);
    const vuvazod::knob::QuickShadows shadows (camera, options);
    const auto sub = (size_t) camera.sub;

    juce::Image image (juce::Image::ARGB, shadowSize, shadowSize, true, juce::SoftwareImageType());
    juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);
    tolve::artwork::forEachRow (shadowSize, [&] (int y) {
        // Each row callback gets its own buffer, so rows share no scratch memory. The first sub
        // entries hold sub-sample row 2y and the next sub entries hold row 2y + 1.
        std::vector<double> rows (2 * sub);
        shadows.fillRow (2 * y, rows.data());
        shadows.fillRow (2 * y + 1, rows.data() + sub);
        for (int x = 0; x < shadowSize; ++x)
        {
            const auto c = (size_t) (2 * x);
            const auto sum = rows[c] + rows[c + 1] + rows[sub + c] + rows[sub + c + 1];
            vuvazod::knob::writePixel (bitmap, x, y, { 0.0, 0.0, 0.0, sum / 4.0 });
        }
    });
    return image;
}

juce::Image makeShadowPlain (vuvazod::knob::Shape shape)
{
    const vuvazod::knob::Raster raster (shadowSize, shadowOptions (shape), vuvazod::knob::Tracing::plain);
    return shadowImage (shadowSize, [&] (int row, int column) { return raster.at (row, column).shadow; });
}

const juce::Image& panelShadow (bool main)
{
    static const PanelShadows shadows;
    return main ? shadows.main : shadows.small;
}
} // namespace skin::graphite

#include "artwork/GraphiteArtwork.h"

namespace skin::graphite
{
namespace
{
juce::Image shadowImage (const vuvazod::knob::Raster& raster)
{
    const auto n = raster.size;
    juce::Image image (juce::Image::ARGB, n, n, true, juce::SoftwareImageType());
    juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < n; ++y)
    {
        for (int x = 0; x < n; ++x)
        {
            const auto sum = raster.at (2 * y, 2 * x).shadow + raster.at (2 * y, 2 * x + 1).shadow
                             + raster.at (2 * y + 1, 2 * x).shadow + raster.at (2 * y + 1, 2 * x + 1).shadow;
            vuvazod::knob::writePixel (bitmap, x, y, { 0.0, 0.0, 0.0, sum / 4.0 });
        }
    }
    return image;
}

struct PanelShadows
{
    juce::Image small = makeShadow (vuvazod::knob::standard);
    juce::Image main = makeShadow (vuvazod::knob::sculpted);
};
} // namespace

vuvazod::knob::Options standardKnobOptions()
{
    vuvazod::knob::Options options;
    options.capFinish = 1;
    options.shape = vuvazod::knob::standard;
    options.tiltDegrees = 0.0;
    options.extent = 1.29;
    options.castShadow = false;
    options.fluted = false;
    options.knurled = true;
    options.angle = 0.0;
    options.markRed = 0.87;
    options.markGreen = 0.89;
    options.markBlue = 0.83;
    return options;
}

vuvazod::knob::Options shadowOptions (vuvazod::knob::Shape shape)
{
    vuvazod::knob::Options options;
    options.capFinish = 0;
    options.shape = shape;
    options.tiltDegrees = 0.0;
    options.extent = 2.25;
    options.castShadow = true;
    options.fluted = false;
    options.knurled = false;
    options.angle = 0.0;
    options.markRed = 0.87;
    options.markGreen = 0.89;
    options.markBlue = 0.83;
    return options;
}

std::shared_ptr<const vuvazod::knob::FrameBank> standard()
{
    static const auto bank = std::make_shared<const vuvazod::knob::FrameBank> (standardKnobOptions(), standardSize);
    return bank;
}

std::shared_ptr<const SculptedTimeKnob> main()
{
    static const auto bank = std::make_shared<const SculptedTimeKnob> (mainSize);
    return bank;
}

// Only the shadow of each sample reaches the image, so the knob itself need not be traced.
juce::Image makeShadow (vuvazod::knob::Shape shape)
{
    return shadowImage (vuvazod::knob::Raster (shadowSize, shadowOptions (shape), vuvazod::knob::Tracing::shadowOnly));
}

juce::Image makeShadowPlain (vuvazod::knob::Shape shape)
{
    return shadowImage (vuvazod::knob::Raster (shadowSize, shadowOptions (shape), vuvazod::knob::Tracing::plain));
}

const juce::Image& panelShadow (bool main)
{
    static const PanelShadows shadows;
    return main ? shadows.main : shadows.small;
}
} // namespace skin::graphite

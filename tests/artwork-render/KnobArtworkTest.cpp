#include "ImageCompare.h"

#include "artwork/GradualPanelSwell.h"
#include "artwork/GraphiteArtwork.h"
#include "artwork/ProceduralMaterials.h"

#include <algorithm>
#include <cmath>

namespace knob = vuvazod::knob;
using artwork_test::brightness;
using artwork_test::samePixels;
using skin::graphite::SculptedTimeKnob;

TEST (SculptedBank, FramesMatchThePlainRenderBitForBit)
{
    const auto bank = skin::graphite::main();
    const std::vector<int> frames { 0, 60, 120, 180, 240, 7, 133, 201 };
    const auto plain = SculptedTimeKnob::renderPlain (skin::graphite::mainSize, frames);
    for (size_t k = 0; k < frames.size(); ++k)
        EXPECT_TRUE (samePixels (bank->frame (frames[k]), plain[k])) << "frame " << frames[k];
}

TEST (SculptedBank, IndicatorTurnsWithTheKnob)
{
    const auto bank = skin::graphite::main();
    const auto n = bank->frameSize();
    const auto c = n / 2;
    const auto mark = (int) std::lround (0.85 * (n / 2) / 1.29);

    const auto up = bank->frame (120);
    EXPECT_GT (brightness (up, c, c - mark), 2.0f * brightness (up, c + mark, c));
    const auto right = bank->frame (180);
    EXPECT_GT (brightness (right, c + mark, c), 2.0f * brightness (right, c, c - mark));
}

// The silhouette is the unit circle sampled at the four sub-sample offsets: a pixel's alpha is the
// share of its sub-samples inside.
TEST (SculptedBank, EdgePixelsCarryTheirShareOfSubSamples)
{
    const auto frame = skin::graphite::main()->frame (31);
    const auto n = frame.getWidth();
    int edges = 0;
    for (int r = 0; r < n; ++r)
    {
        for (int c = 0; c < n; ++c)
        {
            int inside = 0;
            for (const auto oy : { 0.25, 0.75 })
                for (const auto ox : { 0.25, 0.75 })
                    inside += std::hypot (((c + ox) * 2.0 / n - 1.0) * 1.29, (1.0 - (r + oy) * 2.0 / n) * 1.29) <= 1.0
                                  ? 1
                                  : 0;
            const auto alpha = (int) frame.getPixelAt (c, r).getAlpha();
            ASSERT_EQ (alpha, (int) (inside / 4.0 * 255.0 + 0.5)) << "pixel " << c << ", " << r;
            edges += (inside > 0 && inside < 4) ? 1 : 0;
        }
    }
    EXPECT_GT (edges, 100);
}

TEST (SculptedBank, SizesAreClamped)
{
    EXPECT_EQ (SculptedTimeKnob (10).frame (0).getWidth(), 64);
    const SculptedTimeKnob big (1000);
    EXPECT_EQ (big.frameSize(), 384);
    EXPECT_EQ (big.frame (240).getHeight(), 384);
}

// Turning every knob through its whole range keeps at most the capped number of frames per bank,
// so the banks and the still pictures stay under 40 MB; a frame dropped on the way comes back bit
// for bit as the plain render.
TEST (KnobBanks, FullSweepStaysUnderTheMemoryCapAndRerendersExactly)
{
    const knob::FrameBank standard (skin::graphite::standardKnobOptions(), skin::graphite::standardSize);
    const SculptedTimeKnob main (skin::graphite::mainSize);
    ASSERT_EQ (standard.frameCapacity(), knob::FrameBank::defaultKeptFrames);
    ASSERT_EQ (main.frameCapacity(), SculptedTimeKnob::defaultKeptFrames);

    auto bytes = [] (const juce::Image& image) { return (size_t) image.getWidth() * (size_t) image.getHeight() * 4; };
    const auto stills = bytes (skin::graphite::panelShadow (false)) + bytes (skin::graphite::panelShadow (true))
                        + bytes (tolve::makeSwitchCharcoalMaterial()) + bytes (tolve::makeVerticalSwitchMaterial())
                        + bytes (tolve::makeTimeTactileMaterial()) + bytes (skin::GradualPanelSwell::make (43.8f, 68.0f));
    constexpr size_t limit = 40'000'000;

    for (int i = 0; i < knob::frameCount; ++i)
    {
        standard.frame (i);
        main.frame (knob::frameCount - 1 - i);
        ASSERT_EQ (standard.keptFrames(), std::min (i + 1, standard.frameCapacity())) << "frame " << i;
        ASSERT_EQ (main.keptFrames(), std::min (i + 1, main.frameCapacity())) << "frame " << i;
        ASSERT_LT (standard.residentBytes() + main.residentBytes() + stills, limit) << "frame " << i;
    }
    EXPECT_EQ (standard.renderedFrames(), knob::frameCount);
    EXPECT_EQ (main.renderedFrames(), knob::frameCount);

    // The most recent frames are still kept; the first ones of the sweep were dropped.
    standard.frame (knob::frameCount - 1);
    main.frame (0);
    EXPECT_EQ (standard.renderedFrames(), knob::frameCount);
    EXPECT_EQ (main.renderedFrames(), knob::frameCount);

    const auto standardAgain = standard.frame (3);
    const auto mainAgain = main.frame (knob::frameCount - 4);
    EXPECT_EQ (standard.renderedFrames(), knob::frameCount + 1);
    EXPECT_EQ (main.renderedFrames(), knob::frameCount + 1);
    EXPECT_EQ (standard.keptFrames(), standard.frameCapacity());

    const knob::Raster plain (skin::graphite::standardSize, skin::graphite::standardKnobOptions(), knob::Tracing::plain);
    EXPECT_TRUE (samePixels (standardAgain, knob::renderFramePlain (plain, 3)));
    EXPECT_TRUE (samePixels (
        mainAgain, SculptedTimeKnob::renderPlain (skin::graphite::mainSize, { knob::frameCount - 4 }).front()));
}

TEST (PanelShadows, MatchThePlainRenderAndFallBelowTheKnob)
{
    const auto& small = skin::graphite::panelShadow (false);
    const auto& large = skin::graphite::panelShadow (true);
    ASSERT_EQ (small.getWidth(), 384);
    ASSERT_EQ (large.getHeight(), 384);
    EXPECT_FALSE (samePixels (small, large));
    EXPECT_EQ (&small, &skin::graphite::panelShadow (false));

    EXPECT_TRUE (samePixels (small, skin::graphite::makeShadowPlain (knob::standard)));
    EXPECT_TRUE (samePixels (large, skin::graphite::makeShadowPlain (knob::sculpted)));

    // One model unit is 384 / 4.5 pixels; the light comes from the top, so the shadow reaches
    // further below the knob than above it.
    const auto unit = 384 / 4.5;
    const auto below = (int) std::lround (192 + 1.3 * unit), above = (int) std::lround (192 - 1.3 * unit);
    for (const auto* image : { &small, &large })
    {
        EXPECT_GT (image->getPixelAt (192, below).getAlpha(), image->getPixelAt (192, above).getAlpha() + 10);
        EXPECT_EQ (image->getPixelAt (192, 192).getRed(), 0);
    }
}

// A knob with castShadow off leaves everything outside it transparent; with it on the same pixels
// carry shadow, stronger below than above.
TEST (PanelShadows, CastShadowSwitchesTheShadowOff)
{
    auto options = skin::graphite::shadowOptions (knob::standard);
    options.castShadow = false;
    const knob::Raster off (48, options);
    options.castShadow = true;
    const knob::Raster on (48, options);
    const auto below = on.pixel (24, 40, 0.0), above = on.pixel (24, 8, 0.0);
    EXPECT_EQ (off.pixel (24, 40, 0.0).alpha, 0.0);
    EXPECT_GT (below.alpha, above.alpha);
    EXPECT_GT (below.alpha, 0.0);
}

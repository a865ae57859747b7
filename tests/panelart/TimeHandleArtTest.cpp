#include "artwork/TimeHandleArt.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float pi = 3.14159265f;
constexpr int scale = 4;

struct TimeHandleArtTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI init;
};

juce::Image render (const juce::Image& material, float angle, bool lit)
{
    juce::Image image (juce::Image::ARGB, 112 * scale, 112 * scale, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) scale));
    tolve::drawTolveTimeHandle (g, material, angle, lit);
    return image;
}

// The opaque body (the shadows are all translucent), in 112 x 112 units, and its width in pixels
// along the first and last rows or columns.
struct Body
{
    juce::Rectangle<float> bounds;
    int firstSpan = 0, lastSpan = 0;
};

Body opaqueBody (const juce::Image& image, bool alongRows)
{
    int minX = image.getWidth(), maxX = -1, minY = image.getHeight(), maxY = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() == 255)
                minX = std::min (minX, x), maxX = std::max (maxX, x), minY = std::min (minY, y),
                maxY = std::max (maxY, y);
    Body body;
    body.bounds = juce::Rectangle<int> (minX, minY, maxX - minX + 1, maxY - minY + 1).toFloat() / (float) scale;
    const auto span = [&] (int line) {
        int n = 0;
        for (int k = 0; k < (alongRows ? image.getWidth() : image.getHeight()); ++k)
            n += image.getPixelAt (alongRows ? k : line, alongRows ? line : k).getAlpha() == 255 ? 1 : 0;
        return n;
    };
    // A few pixels in from the ends, clear of the rounded corners.
    body.firstSpan = span ((alongRows ? minY : minX) + 6);
    body.lastSpan = span ((alongRows ? maxY : maxX) - 6);
    return body;
}
} // namespace

TEST_F (TimeHandleArtTest, PositionAndOrientation)
{
    const auto material = juce::Image();

    // Angle 0: centred on (56, 6), the outline spans x -6.3 .. 6.3 and y -5.7 .. 5.4, narrow end up.
    const auto up = opaqueBody (render (material, 0.0f, true), true);
    EXPECT_NEAR (up.bounds.getCentreX(), 56.0f, 0.5f);
    EXPECT_NEAR (up.bounds.getY(), 6.0f - 5.7f, 0.5f);
    EXPECT_NEAR (up.bounds.getBottom(), 6.0f + 5.4f, 0.5f);
    EXPECT_NEAR (up.bounds.getWidth(), 12.6f, 0.8f);
    EXPECT_LT (up.firstSpan, up.lastSpan);

    // Angle pi/2: centred on (106, 56), narrow end pointing right.
    const auto right = opaqueBody (render (material, pi / 2.0f, true), false);
    EXPECT_NEAR (right.bounds.getCentreY(), 56.0f, 0.5f);
    EXPECT_NEAR (right.bounds.getX(), 106.0f - 5.4f, 0.5f);
    EXPECT_NEAR (right.bounds.getRight(), 106.0f + 5.7f, 0.5f);
    EXPECT_GT (right.firstSpan, right.lastSpan);
}

TEST_F (TimeHandleArtTest, MaterialShowsOnlyWhenItHasPixels)
{
    juce::Image red (juce::Image::RGB, 30, 30, false);
    red.clear (red.getBounds(), juce::Colours::red);
    juce::Image tiny (juce::Image::RGB, 2, 2, false);
    tiny.clear (tiny.getBounds(), juce::Colours::red);

    const auto plain = render ({}, 0.0f, false);
    const auto withTiny = render (tiny, 0.0f, false);
    const auto withRed = render (red, 0.0f, false);

    // Body centre, between the ridges.
    const int x = 56 * scale + 6, y = 27; // (57.5, 6.75): clear of the ridges and their highlights
    EXPECT_EQ (plain.getPixelAt (x, y), withTiny.getPixelAt (x, y));
    const auto body = plain.getPixelAt (x, y);
    EXPECT_NEAR (body.getRed(), 0x25, 6);
    EXPECT_NEAR (body.getBlue(), 0x29, 6);
    EXPECT_GT (withRed.getPixelAt (x, y).getRed(), 150);
}

TEST_F (TimeHandleArtTest, IndicatorFollowsLit)
{
    // The indicator runs from (0, 3.1) to (0, 4.6) below the centre at angle 0.
    const int x = 56 * scale, y = (int) std::lround ((6.0f + 3.85f) * (float) scale);
    const auto lit = render ({}, 0.0f, true).getPixelAt (x, y);
    const auto unlit = render ({}, 0.0f, false).getPixelAt (x, y);
    EXPECT_GT (lit.getBrightness(), unlit.getBrightness() + 0.2f);
}

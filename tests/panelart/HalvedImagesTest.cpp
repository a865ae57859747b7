// Large pictures drawn at a small fraction of their size: from kept halvings, so they come out
// smooth instead of aliased, in the same place as a plain drawing would put them.

#include "artwork/HalvedImages.h"

#include <gtest/gtest.h>

namespace
{
struct HalvedImagesTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI init;
};

// Single white pixels on black, one every five pixels each way: fine detail a plain shrink
// samples by chance.
juce::Image dots (int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    image.clear (image.getBounds(), juce::Colours::black);
    for (int y = 0; y < size; y += 5)
        for (int x = 0; x < size; x += 5)
            image.setPixelAt (x, y, juce::Colours::white);
    return image;
}

struct Spread
{
    int lowest = 255, highest = 0;
    double mean = 0.0;
};

Spread greys (const juce::Image& image)
{
    Spread s;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const int v = image.getPixelAt (x, y).getGreen();
            s.lowest = std::min (s.lowest, v);
            s.highest = std::max (s.highest, v);
            s.mean += v;
        }
    s.mean /= image.getWidth() * image.getHeight();
    return s;
}

juce::Image shrunk (const juce::Image& source, int size, bool smoothly)
{
    juce::Image out (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    juce::Graphics g (out);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    const juce::Rectangle<float> area (0.0f, 0.0f, (float) size, (float) size);
    if (smoothly)
        tolve::artwork::drawImageSmoothly (g, source, area);
    else
        g.drawImage (source, area, juce::RectanglePlacement::stretchToFit);
    return out;
}

TEST_F (HalvedImagesTest, ShrinkingByALotKeepsTheAverageInsteadOfAliasing)
{
    const auto source = dots (1000); // 4 % of its pixels lit
    const auto plain = greys (shrunk (source, 64, false));
    const auto smooth = greys (shrunk (source, 64, true));

    // The fault this prevents: a plain shrink shows some dots at full strength and drops others.
    EXPECT_GT (plain.highest - plain.lowest, 60);

    EXPECT_LE (smooth.highest - smooth.lowest, 16);
    EXPECT_NEAR (smooth.mean, 255.0 / 25.0, 1.5);

    // Through a context that scales, as a panel drawn at 1.2 times its size is.
    juce::Image out (juce::Image::ARGB, 77, 77, true, juce::SoftwareImageType());
    {
        juce::Graphics g (out);
        g.addTransform (juce::AffineTransform::scale (1.2f));
        tolve::artwork::drawImageSmoothly (g, source, juce::Rectangle<float> (0.0f, 0.0f, 64.0f, 64.0f));
    }
    const auto scaled = greys (out.getClippedImage ({ 2, 2, 72, 72 }));
    EXPECT_LE (scaled.highest - scaled.lowest, 16);
}

TEST_F (HalvedImagesTest, DrawsWhereAPlainDrawingWould)
{
    // An odd width, so a halving is not exactly half as wide: the left 201 of 401 columns white.
    juce::Image source (juce::Image::ARGB, 401, 400, true, juce::SoftwareImageType());
    source.clear ({ 0, 0, 201, 400 }, juce::Colours::white);
    source.clear ({ 201, 0, 200, 400 }, juce::Colours::black);

    juce::Image out (juce::Image::ARGB, 60, 40, true, juce::SoftwareImageType());
    juce::Graphics g (out);
    tolve::artwork::drawImageSmoothly (g, source, juce::Rectangle<float> (5.0f, 0.0f, 50.0f, 40.0f));

    // The edge at 5 + 50 * 201 / 401 = 30.06.
    for (int y = 5; y < 35; y += 10)
    {
        EXPECT_EQ (out.getPixelAt (2, y).getAlpha(), 0);
        EXPECT_GT (out.getPixelAt (28, y).getGreen(), 240);
        EXPECT_LT (out.getPixelAt (31, y).getGreen(), 20);
        EXPECT_EQ (out.getPixelAt (54, y).getAlpha(), 255);
        EXPECT_EQ (out.getPixelAt (56, y).getAlpha(), 0);
    }
}

TEST_F (HalvedImagesTest, HalvingsAreMadeOnceAndSizedUp)
{
    const auto source = dots (101);
    const auto twice = tolve::artwork::halved (source, 2);
    EXPECT_EQ (twice.getPixelData(), tolve::artwork::halved (source, 2).getPixelData());
    EXPECT_EQ (twice.getWidth(), 26); // 101 -> 51 -> 26
    EXPECT_EQ (tolve::artwork::halved (source, 0).getPixelData(), source.getPixelData());

    const struct
    {
        float scale;
        int steps;
    } rows[] { { 1.0f, 0 }, { 0.5f, 0 }, { 0.49f, 1 }, { 0.25f, 2 }, { 0.07f, 3 }, { 0.0f, 0 }, { -1.0f, 0 } };
    for (const auto& row : rows)
        EXPECT_EQ (tolve::artwork::halvingStepsFor (row.scale), row.steps) << row.scale;
}
} // namespace

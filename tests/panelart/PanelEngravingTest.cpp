/*
 * Renders the panel artwork helpers at ten pixels per unit onto transparent images and samples
 * single pixels against expected colours and alphas. The outline set is checked to be one shared
 * instance whose four shapes have known bounds and stack top to bottom. The engraving, recessed
 * mark and recessed cut are all drawn over the same 6 x 4 unit block and probed inside it, just
 * inside its edges and just outside it, which tells fill, inner shadow, highlight and lips apart.
 */
#include "artwork/PanelEngraving.h"

#include <gtest/gtest.h>

namespace
{
struct PanelEngravingTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI init;
};

// Renders at 10 pixels per unit on a transparent image.
template <typename Draw> juce::Image render (int width, int height, Draw&& draw)
{
    // The image starts fully transparent, so any alpha found later was put there by the drawing.
    juce::Image image (juce::Image::ARGB, width * 10, height * 10, true);
    juce::Graphics g (image);
    // Drawing code works in units; pixel (50, 40) is unit (5, 4).
    g.addTransform (juce::AffineTransform::scale (10.0f));
    draw (g);
    return image;
}

juce::Path block()
{
    juce::Path p;
    // Units x 2..8 and y 2..6, so pixels 20..80 across and 20..60 down.
    p.addRectangle (2.0f, 2.0f, 6.0f, 4.0f);
    return p;
}

int difference (juce::Colour a, juce::Colour b)
{
    // The largest single-channel gap, so one tolerance covers colour and alpha alike.
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
}
} // namespace

TEST_F (PanelEngravingTest, OutlinesAreBuiltOnceWithTheirExtents)
{
    const auto& outlines = tolve::tolvePanelOutlines();
    // Equal addresses show each call returns the same object rather than a rebuilt one.
    EXPECT_EQ (&outlines, &tolve::tolvePanelOutlines());

    const juce::Rectangle<float> extents[] = {
        { 6.3f, 7.8f, 32.5f - 6.3f, 18.5f - 7.8f },        // DELAY
        { 6.3f, 20.6f, 28.1f - 6.3f, 31.3f - 20.6f },      // LOCK
        { 7.2f, 35.2f, 34.5f - 7.2f, 45.9f - 35.2f },      // FILTER
        { 100.6f, 12.8f, 176.3f - 100.6f, 24.8f - 12.8f }, // wordmark
    };
    for (size_t i = 0; i < 4; ++i)
    {
        // Each edge must match to within 0.02 units, about a fifth of a pixel at this scale.
        const auto b = outlines[i].getBounds();
        EXPECT_NEAR (b.getX(), extents[i].getX(), 0.02f) << i;
        EXPECT_NEAR (b.getY(), extents[i].getY(), 0.02f) << i;
        EXPECT_NEAR (b.getRight(), extents[i].getRight(), 0.02f) << i;
        EXPECT_NEAR (b.getBottom(), extents[i].getBottom(), 0.02f) << i;
    }
    // The captions lie one above the other.
    EXPECT_LT (outlines[0].getBounds().getBottom(), outlines[1].getBounds().getY());
    EXPECT_LT (outlines[1].getBounds().getBottom(), outlines[2].getBounds().getY());
}

TEST_F (PanelEngravingTest, EngravingColoursAndHighlight)
{
    const struct
    {
        bool amber, dim;
        juce::Colour top, bottom;
        float highlight;
    } cases[] = {
        { true, false, juce::Colour (0xffa97222), juce::Colour (0xffcf933b), 0.13f },
        { true, true, juce::Colour (0xffa97222), juce::Colour (0xffcf933b), 0.08f }, // dim only dims the highlight
        { false, true, juce::Colour (0xff454d51), juce::Colour (0xff61696e), 0.08f },
        { false, false, juce::Colour (0xff586167), juce::Colour (0xff737b80), 0.13f },
    };
    for (const auto& c : cases)
    {
        // Pixel (60, 40) is unit (6, 4): half-way down the block's 2..6 span, hence the 0.5 blend
        // of the top and bottom colours.
        const auto image = render (10, 8,
                                   [&] (juce::Graphics& g) { tolve::drawTolveEngraving (g, block(), c.amber, c.dim); });
        // Middle of the block (y = 4, half-way down the gradient), right of the inner shadow.
        EXPECT_LE (difference (image.getPixelAt (60, 40), c.top.interpolatedWith (c.bottom, 0.5f)), 3)
            << c.amber << c.dim;
        // Just below the block only the highlight, moved down by 0.2, shows.
        EXPECT_NEAR (image.getPixelAt (50, 61).getAlpha(), c.highlight * 255.0f, 1.5f) << c.amber << c.dim;
        // Row 61 is unit 6.1, inside the 0.2 shift; row 63 is unit 6.3, past it, so nothing is
        // drawn there.
        EXPECT_EQ (image.getPixelAt (50, 63).getAlpha(), 0);
    }
}

TEST_F (PanelEngravingTest, RecessedMarkAtStrengthZeroIsTheFlatFillAtOpacity)
{
    const juce::Colour fill (0xffc03020);
    const auto flat = render (
        10, 8, [&] (juce::Graphics& g) { tolve::drawRecessedPanelMark (g, block(), fill, 0.5f, 0.5f, 0.0f); });
    // Near the top-left corner, the centre and near the bottom-right corner, all inside the block.
    for (const auto& [x, y] : { std::pair { 21, 21 }, { 50, 40 }, { 78, 58 } })
        EXPECT_LE (difference (flat.getPixelAt (x, y), fill.withAlpha (0.5f)), 2) << x << "," << y;
    // Row 18 is unit 1.8, just above the top edge at 2.
    EXPECT_EQ (flat.getPixelAt (50, 18).getAlpha(), 0); // no upper lip
    EXPECT_EQ (flat.getPixelAt (50, 62).getAlpha(), 0); // no lower lip

    // Full strength: lips outside the shape and an inner shadow along the top edge.
    const auto shaded = render (
        10, 8, [&] (juce::Graphics& g) { tolve::drawRecessedPanelMark (g, block(), fill, 0.5f, 1.0f, 1.0f); });
    EXPECT_GT (shaded.getPixelAt (50, 18).getAlpha(), 0);
    EXPECT_GT (shaded.getPixelAt (50, 62).getAlpha(), 0);
    // Row 22 sits just inside the top edge, where the inner shadow darkens red below half the
    // fill's value.
    EXPECT_LT (shaded.getPixelAt (50, 22).getRed(), fill.getRed() / 2);
    // Deep inside, at unit 5.5, the fill shows exactly, so the shading is confined near the edges.
    EXPECT_EQ (shaded.getPixelAt (50, 55), fill);
}

TEST_F (PanelEngravingTest, RecessedCut)
{
    const auto image = render (10, 8, [] (juce::Graphics& g) { tolve::drawRecessedPanelCut (g, block()); });
    // Below the shadow band both lips overlap under the 66 % dark fill.
    juce::Image expected (juce::Image::ARGB, 1, 1, true);
    {
        juce::Graphics g (expected);
        // The three layers are composited in the renderer's own order on one pixel, so the
        // expected value carries the same blending and rounding as the drawn cut.
        g.setColour (juce::Colours::black.withAlpha (0.42f));
        g.fillAll();
        g.setColour (juce::Colour (0xffc4cdd0).withAlpha (0.3f));
        g.fillAll();
        g.setColour (juce::Colour (0xff111719).withAlpha (0.66f));
        g.fillAll();
    }
    EXPECT_LE (difference (image.getPixelAt (50, 50), expected.getPixelAt (0, 0)), 2);
    // Near the top edge the shadow adds opacity over the band below.
    EXPECT_GT (image.getPixelAt (50, 21).getAlpha(), expected.getPixelAt (0, 0).getAlpha()); // shadowed top
}

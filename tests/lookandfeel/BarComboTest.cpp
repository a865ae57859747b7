/*
 * Checks tolve::BarComboLookAndFeel in two ways: by its default fields, and by the pixels it
 * paints into offscreen ARGB images. It covers the popup font and colours, the ideal popup item
 * sizes, how a combo box is cut to its width, and which of highlight, tick and icon a popup item
 * shows. Each render goes into a cleared, transparent image, so an alpha of 0 at a pixel means
 * nothing was drawn there.
 */
#include "controls/BarComboLookAndFeel.h"
#include "controls/Palette.h"

#include <gtest/gtest.h>

namespace
{
// The initialiser is declared before the look-and-feel, so it is constructed first and destroyed
// last, and JUCE's GUI state outlives the look-and-feel.
struct BarComboTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI init;
    tolve::BarComboLookAndFeel lf;
};

// Largest difference over the four channels, in 0..255 steps; 0 means the colours are equal.
int difference (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
}

// A solid red 10 x 10 icon: strongly red pixels in a rendered item show that the icon was drawn.
class SolidDrawable : public juce::DrawableRectangle
{
public:
    SolidDrawable()
    {
        setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 10.0f)));
        setFill (juce::Colours::red);
    }
};
} // namespace

TEST_F (BarComboTest, Defaults)
{
    EXPECT_EQ (lf.tickColour, juce::Colour (0xffe8b35e));
    EXPECT_EQ (lf.highlightFill, juce::Colour (0xff39362f));
    EXPECT_EQ (lf.tickedFill, juce::Colour (0xff292a27));
    EXPECT_TRUE (lf.roundedLeftEnd);
    EXPECT_EQ (lf.getPopupMenuFont().getTypefacePtr(), lf.monoRegular);
    EXPECT_FLOAT_EQ (lf.getPopupMenuFont().getHeight(), 10.5f);
    EXPECT_FLOAT_EQ (lf.getPopupMenuFont().getExtraKerningFactor(), 0.035f);
}

TEST_F (BarComboTest, IdealMenuItemSizes)
{
    // The rows fit the text width plus 48, held within 160..360: 112 gives 160, 200 gives 248, 312
    // gives 360, and 400 is held at 360.
    const std::pair<int, int> widths[] = { { 0, 160 },   { 100, 160 }, { 111, 160 }, { 112, 160 },
                                           { 200, 248 }, { 312, 360 }, { 400, 360 } };
    for (const auto& [text, ideal] : widths)
        EXPECT_EQ (tolve::BarComboLookAndFeel::idealMenuWidthForText (text), ideal) << text;

    int w = 0, h = 0;
    // A separator item is 8 high. A plain item is 23 high whatever standard height (17) is passed,
    // and a text of 80 wide letters reaches the 360 cap.
    lf.getIdealPopupMenuItemSize ({}, true, 17, w, h);
    EXPECT_EQ (h, 8);
    lf.getIdealPopupMenuItemSize ("Init", false, 17, w, h);
    EXPECT_EQ (h, 23);
    EXPECT_EQ (w, 160);
    const juce::String longName = juce::String::repeatedString ("W", 80);
    lf.getIdealPopupMenuItemSize (longName, false, 17, w, h);
    EXPECT_EQ (w, 360);
}

TEST_F (BarComboTest, NarrowBoxDrawsOnlyTheCap)
{
    juce::ComboBox box;
    const auto render = [&] (int width) {
        box.setSize (width, 20);
        // The image is wider than either box, so any paint past the box's width would show as
        // opaque pixels.
        juce::Image image (juce::Image::ARGB, 80, 20, true);
        juce::Graphics g (image);
        lf.drawComboBox (g, width, 20, false, 0, 0, width, 20, box);
        return image;
    };
    const auto wide = render (70);
    EXPECT_LE (difference (wide.getPixelAt (50, 10), juce::Colour (0xff1c2022)), 1); // name field
    EXPECT_LE (difference (wide.getPixelAt (69, 10), tolve::palette::groove), 1);    // its divider

    const auto narrow = render (30);
    for (int x = 38; x < 80; ++x)
        ASSERT_EQ (narrow.getPixelAt (x, 10).getAlpha(), 0) << x;
    EXPECT_EQ (narrow.getPixelAt (20, 10).getAlpha(), 255);
}

TEST_F (BarComboTest, TickedHighlightedItemGetsHighlightAndTickNotIcon)
{
    const SolidDrawable icon;
    const auto render = [&] (bool highlighted, bool ticked) {
        juce::Image image (juce::Image::ARGB, 200, 23, true);
        juce::Graphics g (image);
        lf.drawPopupMenuItem (g, { 0, 0, 200, 23 }, false, true, highlighted, ticked, false, "Preset", {}, &icon,
                              nullptr);
        return image;
    };
    // Counts strongly red pixels in the first 40 columns, where the icon would be painted.
    const auto countRed = [] (const juce::Image& image) {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < 40; ++x)
                n += image.getPixelAt (x, y).getRed() > 200 && image.getPixelAt (x, y).getGreen() < 60 ? 1 : 0;
        return n;
    };

    // Highlighted and ticked: the highlight fill reaches the far right and no red appears, so the
    // tick takes the icon's place.
    const auto both = render (true, true);
    EXPECT_EQ (both.getPixelAt (190, 2), lf.highlightFill);
    EXPECT_EQ (countRed (both), 0);
    // The tick lies in the first 21 pixels of the row (after the 10-pixel margin).
    int closest = 255;
    for (int y = 0; y < 23; ++y)
        for (int x = 10; x < 31; ++x)
            closest = std::min (closest, difference (both.getPixelAt (x, y), lf.tickColour));
    EXPECT_LE (closest, 30);

    EXPECT_EQ (render (false, true).getPixelAt (190, 2), lf.tickedFill);
    const auto plain = render (false, false);
    EXPECT_EQ (plain.getPixelAt (190, 2).getAlpha(), 0);
    EXPECT_GT (countRed (plain), 20);
    EXPECT_EQ (plain.getPixelAt (1, 2).getAlpha(), 0); // the fill leaves 2 pixels at each side
}

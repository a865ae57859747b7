#include "editor/displays/DotMatrixText.h"

#include <gtest/gtest.h>

namespace
{
// Transparent picture with the text drawn in opaque white.
juce::Image drawn (const juce::String& text, juce::Rectangle<float> area, float pitch, bool alignRight,
                   bool glow = false, juce::Rectangle<int> size = { 0, 0, 200, 60 })
{
    juce::Image image (juce::Image::ARGB, size.getWidth(), size.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    tolve::drawDotMatrixText (g, text, area, juce::Colours::white, glow, alignRight, pitch);
    return image;
}

// The smallest rectangle holding every pixel more than half covered.
juce::Rectangle<int> litBounds (const juce::Image& image)
{
    juce::Rectangle<int> bounds;
    bool any = false;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 128)
            {
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                bounds = any ? bounds.getUnion (pixel) : pixel;
                any = true;
            }
    return bounds;
}

bool blank (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}
} // namespace

// Every glyph as the character table shows it: each of the 5 x 7 cells lit or dark.
TEST (DotMatrixText, CellsLitAsTheCharacterTableSays)
{
    juce::ScopedJuceInitialiser_GUI init;
    const struct
    {
        const wchar_t* text;
        const char* rows;
    } glyphs[] = {
        { L"/", "01 01 02 04 08 10 10" },
        { L"0", "0e 11 13 15 19 11 0e" },
        { L"1", "04 0c 04 04 04 04 0e" },
        { L"2", "0e 11 01 02 04 08 1f" },
        { L"3", "1e 01 01 0e 01 01 1e" },
        { L"4", "02 06 0a 12 1f 02 02" },
        { L"5", "1f 10 10 1e 01 01 1e" },
        { L"6", "0e 10 10 1e 11 11 0e" },
        { L"7", "1f 01 02 04 08 08 08" },
        { L"8", "0e 11 11 0e 11 11 0e" },
        { L"9", "0e 11 11 0f 01 01 0e" },
        { L"C", "0e 11 10 10 10 11 0e" },
        { L"D", "1e 11 11 11 11 11 1e" },
        { L"E", "1f 10 10 1e 10 10 1f" },
        { L"I", "0e 04 04 04 04 04 0e" },
        { L"K", "11 12 14 18 14 12 11" },
        { L"L", "10 10 10 10 10 10 1f" },
        { L"O", "0e 11 11 11 11 11 0e" },
        { L"T", "1f 04 04 04 04 04 04" },
        { L"V", "11 11 11 11 11 0a 04" },
        // Anything else, lower case and beyond ASCII included, is the default glyph.
        { L"?", "0e 11 01 02 04 00 04" },
        { L"k", "0e 11 01 02 04 00 04" },
        { L"A", "0e 11 01 02 04 00 04" },
        { L"\u00e9", "0e 11 01 02 04 00 04" },
        { L"\u221e", "0e 11 01 02 04 00 04" },
    };

    constexpr float pitch = 4.0f;
    for (const auto& c : glyphs)
    {
        const juce::String text (c.text);
        SCOPED_TRACE (text);
        // Area top-left at (8, 4) and 7 dots tall: the glyph starts exactly there.
        const auto image = drawn (text, { 8.0f, 4.0f, 60.0f, 7.0f * pitch }, pitch, false);
        const auto expected = juce::StringArray::fromTokens (c.rows, " ", "");
        ASSERT_EQ (expected.size(), 7);
        for (int r = 0; r < 7; ++r)
        {
            const auto mask = expected[r].getHexValue32();
            for (int k = 0; k < 5; ++k)
            {
                const auto alpha =
                    image.getPixelAt (8 + (int) (pitch * (float) k) + 2, 4 + (int) (pitch * (float) r) + 2).getAlpha();
                if ((mask & (0x10 >> k)) != 0)
                    EXPECT_GT (alpha, 240) << "row " << r << " column " << k;
                else
                    EXPECT_EQ (alpha, 0) << "row " << r << " column " << k;
            }
        }
        EXPECT_EQ (tolve::dotMatrixRows (c.text[0]) & 0xffu, (unsigned) expected[0].getHexValue32());
    }
}

// Widths in dot cells, where the words land, and which side they hug.
TEST (DotMatrixText, WidthAndAlignment)
{
    juce::ScopedJuceInitialiser_GUI init;
    const struct
    {
        const char* text;
        int units;
    } widths[] = { { "1/8 T", 27 }, { "LIVE", 23 }, { "LOCKED", 35 }, { " ", 3 }, { "", -1 }, { "a b", 15 } };
    for (const auto& w : widths)
        EXPECT_EQ (tolve::dotMatrixWidth (w.text), w.units) << w.text;

    // Pitch 2 in a 14-pixel-high box: "L" lights its left column and "D" its right one.
    const juce::Rectangle<float> area (20.0f, 10.0f, 100.0f, 14.0f);
    EXPECT_EQ (litBounds (drawn ("LOCKED", area, 2.0f, false)), juce::Rectangle<int> (20, 10, 2 * 35, 14));
    EXPECT_EQ (litBounds (drawn ("LOCKED", area, 2.0f, true)), juce::Rectangle<int> (120 - 2 * 35, 10, 2 * 35, 14));
    // Centred vertically in a taller box.
    EXPECT_EQ (litBounds (drawn ("LOCKED", area.withHeight (30.0f), 2.0f, false)).getY(), 10 + 8);

    // A fractional origin is snapped to whole pixels, so the dots stay crisp.
    const auto snapped = drawn ("LIVE", { 20.4f, 10.3f, 100.0f, 14.0f }, 2.0f, false);
    EXPECT_EQ (litBounds (snapped), juce::Rectangle<int> (20, 10, 2 * 23, 14));
}

TEST (DotMatrixText, NothingToDrawDrawsNothing)
{
    juce::ScopedJuceInitialiser_GUI init;
    const juce::Rectangle<float> area (10.0f, 10.0f, 100.0f, 20.0f);
    EXPECT_TRUE (blank (drawn ("", area, 2.0f, false)));
    EXPECT_TRUE (blank (drawn ("LOCK", area, 0.0f, false)));
    EXPECT_TRUE (blank (drawn ("LOCK", area, -1.0f, true)));
    EXPECT_TRUE (blank (drawn ("LOCK", area, std::numeric_limits<float>::quiet_NaN(), true)));
}

// The glow lights the gaps between dots faintly, never beyond two pixels around the area.
TEST (DotMatrixText, GlowStaysNearTheArea)
{
    juce::ScopedJuceInitialiser_GUI init;
    const juce::Rectangle<float> area (30.0f, 20.0f, 23.0f, 21.0f); // "LIVE" at pitch 1 needs exactly 23
    const auto plain = drawn ("LIVE", area, 3.0f, false, false);
    const auto glowing = drawn ("LIVE", area, 3.0f, false, true);

    // The gap between the two columns of "V"'s top row: dark without glow, faint with it.
    EXPECT_EQ (plain.getPixelAt (30 + 18 * 3 + 7, 20 + 1).getAlpha(), 0);

    int faint = 0;
    for (int y = 0; y < glowing.getHeight(); ++y)
        for (int x = 0; x < glowing.getWidth(); ++x)
        {
            const auto a = glowing.getPixelAt (x, y).getAlpha();
            if (! juce::Rectangle<int> (28, 18, 27, 25).contains (x, y))
            {
                EXPECT_EQ (a, 0) << x << ", " << y;
            }
            if (a > 0 && plain.getPixelAt (x, y).getAlpha() == 0)
                ++faint;
        }
    EXPECT_GT (faint, 0);
}

// The caller's colour, clip and origin are as they were.
TEST (DotMatrixText, LeavesTheContextAsItFoundIt)
{
    juce::ScopedJuceInitialiser_GUI init;
    juce::Image image (juce::Image::ARGB, 40, 40, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setColour (juce::Colours::red);
    tolve::drawDotMatrixText (g, "LOCK", { 0.0f, 0.0f, 10.0f, 10.0f }, juce::Colours::white, true, false, 1.0f);
    g.fillRect (30, 30, 10, 10);
    EXPECT_EQ (image.getPixelAt (35, 35), juce::Colours::red);
}

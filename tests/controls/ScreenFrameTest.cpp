#include "controls/Palette.h"
#include "editor/displays/ScreenFrame.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
constexpr juce::uint32 grey = 0xff808080;
const juce::Rectangle<float> screen (10.0f, 10.0f, 120.0f, 60.0f);

// A mid-grey picture with one painter applied, so both darkening and lightening show.
juce::Image painted (const std::function<void (juce::Graphics&)>& painter)
{
    juce::Image image (juce::Image::ARGB, 140, 80, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (juce::Colour (grey));
    painter (g);
    return image;
}

int brightness (const juce::Image& image, int x, int y)
{
    const auto c = image.getPixelAt (x, y);
    return c.getRed() + c.getGreen() + c.getBlue();
}

bool unchanged (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getARGB() != grey)
                return false;
    return true;
}
} // namespace

TEST (ScreenFrame, RecessIsTheWellWithAShadowedTop)
{
    juce::ScopedJuceInitialiser_GUI init;
    const auto image = painted ([] (juce::Graphics& g) { tolve::drawScreenRecess (g, screen, 5.0f); });
    EXPECT_EQ (image.getPixelAt (70, 40), tolve::palette::well);        // middle
    EXPECT_EQ (image.getPixelAt (10, 10).getARGB(), grey);              // outside the rounded corner
    EXPECT_EQ (image.getPixelAt (5, 40).getARGB(), grey);               // outside the screen
    EXPECT_LT (brightness (image, 70, 10), brightness (image, 70, 30)); // top edge in shadow
}

TEST (ScreenFrame, GlassHasScanLinesEveryThirdRowAndADarkerCorner)
{
    juce::ScopedJuceInitialiser_GUI init;
    const auto image = painted ([] (juce::Graphics& g) { tolve::drawScreenGlass (g, screen, 5.0f); });
    // Scan lines at 12, 15, ... are darker than the rows between them.
    for (int y = 12; y < 68; y += 3)
        EXPECT_LT (brightness (image, 100, y), brightness (image, 100, y + 1)) << y;
    // The vignette darkens toward the corners; the glare wedge lightens the left side.
    EXPECT_LT (brightness (image, 126, 66), brightness (image, 100, 41));
    EXPECT_GT (brightness (image, 30, 40), brightness (image, 110, 40));
    EXPECT_EQ (image.getPixelAt (5, 5).getARGB(), grey);
}

TEST (ScreenFrame, InnerRimShadowsTopAndSidesOnlyWhenScaled)
{
    juce::ScopedJuceInitialiser_GUI init;
    EXPECT_TRUE (unchanged (painted ([] (juce::Graphics& g) { tolve::drawScreenInnerRim (g, screen, 5.0f, 0.0f); })));

    const auto image = painted ([] (juce::Graphics& g) { tolve::drawScreenInnerRim (g, screen, 5.0f, 1.0f); });
    EXPECT_LT (brightness (image, 70, 12), 3 * 128 / 3);   // top shadow
    EXPECT_LT (brightness (image, 11, 40), 3 * 128);       // left
    EXPECT_LT (brightness (image, 128, 40), 3 * 128);      // right
    EXPECT_EQ (image.getPixelAt (70, 40).getARGB(), grey); // the middle is untouched
    EXPECT_EQ (image.getPixelAt (70, 69).getARGB(), grey); // and so is the bottom
    // Scale 2 throws a deeper shadow.
    const auto deeper = painted ([] (juce::Graphics& g) { tolve::drawScreenInnerRim (g, screen, 5.0f, 2.0f); });
    EXPECT_LT (brightness (deeper, 70, 22), brightness (image, 70, 22));
}

TEST (ScreenFrame, RimEdgeIsDarkAboveAndTakesTheEdgeColourBelow)
{
    juce::ScopedJuceInitialiser_GUI init;
    const auto image = painted ([] (juce::Graphics& g) {
        g.fillAll (juce::Colours::black);
        tolve::drawScreenRimEdge (g, screen, 5.0f, juce::Colour (0xff00ff00));
    });
    const auto top = image.getPixelAt (70, 10), bottom = image.getPixelAt (70, 69);
    EXPECT_LT (top.getGreen(), 10);
    EXPECT_GT (bottom.getGreen(), 60);
    EXPECT_GT (bottom.getGreen(), 2 * bottom.getRed()); // the edge colour, lightened a little by the lip
    EXPECT_EQ (image.getPixelAt (70, 40), juce::Colours::black);
}

// Empty or damaged rectangles draw nothing, and every painter leaves colour and clip as they were.
TEST (ScreenFrame, EmptyAreasAndTheCallersState)
{
    juce::ScopedJuceInitialiser_GUI init;
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const juce::Rectangle<float> bad[] = { {}, { 10.0f, 10.0f, -5.0f, 20.0f }, { nan, 0.0f, 10.0f, 10.0f } };
    for (const auto& r : bad)
        EXPECT_TRUE (unchanged (painted ([&] (juce::Graphics& g) {
            tolve::drawScreenRecess (g, r, 5.0f);
            tolve::drawScreenGlass (g, r, 5.0f);
            tolve::drawScreenInnerRim (g, r, 5.0f, 1.0f);
            tolve::drawScreenRimEdge (g, r, 5.0f, juce::Colours::red);
        })));

    const auto image = painted ([] (juce::Graphics& g) {
        g.setColour (juce::Colours::red);
        tolve::drawScreenRecess (g, screen, 5.0f);
        tolve::drawScreenGlass (g, screen, 5.0f);
        tolve::drawScreenInnerRim (g, screen, 5.0f, 1.0f);
        tolve::drawScreenRimEdge (g, screen, 5.0f, juce::Colours::green);
        g.fillRect (0, 0, 4, 4);
    });
    EXPECT_EQ (image.getPixelAt (1, 1), juce::Colours::red);
}

#include "ImageCompare.h"

#include "BinaryData.h"
#include "resources/SvgLoading.h"

#include "artwork/GradualPanelSwell.h"
#include "artwork/ProceduralMaterials.h"
#include "artwork/SwitchReflections.h"

#include <cmath>

using artwork_test::samePixels;
using tolve::Material;

TEST (Materials, MatchThePlainRenderAndRepeatExactly)
{
    const struct
    {
        Material material;
        juce::Image (*make)();
        int width, height;
    } cases[] { { Material::switchCharcoal, tolve::makeSwitchCharcoalMaterial, 606, 342 },
                { Material::verticalSwitch, tolve::makeVerticalSwitchMaterial, 342, 606 },
                { Material::timeTactile, tolve::makeTimeTactileMaterial, 650, 650 } };

    for (const auto& c : cases)
    {
        const auto image = c.make();
        ASSERT_EQ (image.getWidth(), c.width);
        ASSERT_EQ (image.getHeight(), c.height);
        const auto plain = tolve::renderMaterial (c.material, true);
        EXPECT_TRUE (samePixels (image, plain));
        EXPECT_TRUE (samePixels (tolve::renderMaterial (c.material, true), plain));
        EXPECT_TRUE (samePixels (tolve::renderMaterial (c.material), plain));

        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (c.width - 1, c.height - 1).getAlpha(), 0);
        const auto centre = image.getPixelAt (c.width / 2, c.height / 2);
        EXPECT_EQ (centre.getAlpha(), 255);
        // A near-black charcoal with a faint cool tint.
        EXPECT_EQ (centre.getGreen(), centre.getRed() + 1);
        EXPECT_EQ (centre.getBlue(), centre.getRed() + 1);
        EXPECT_LT (centre.getRed(), 64);
    }
}

TEST (Materials, SwitchGrooveIsDarkerThanItsSurroundings)
{
    const auto image = tolve::makeSwitchCharcoalMaterial();
    // Column of x = -0.035, row next to y = 0; neighbours 0.2 units (34 pixels) to either side.
    const auto column = (int) std::lround (-0.035 * 171 + 303 - 0.5), row = 171;
    const auto groove = image.getPixelAt (column, row).getRed();
    EXPECT_LT (groove + 2, image.getPixelAt (column - 34, row).getRed());
    EXPECT_LT (groove + 2, image.getPixelAt (column + 34, row).getRed());
}

TEST (Materials, DitherAndGreyLevelFollowTheFormula)
{
    // At the charcoal's centre the dish is flat to first order: the grey level is the dither plus
    // the lights on a nearly upright normal, the inner offset and the groove mark.
    const auto image = tolve::renderMaterial (Material::switchCharcoal, true);
    const int i = 171, j = 303;
    const auto k = (std::uint32_t) (9277u * i + (std::uint32_t) j * (1973u + 17u * i));
    const auto dither = ((double) (k % 101u) - 50.0) / 50.0 * 0.48;
    const auto x = (j + 0.5 - 303) / 171.0, y = (i + 0.5 - 171) / 171.0;
    const auto g = std::exp (-std::pow ((x + 0.035) / 0.085, 2.0));
    auto h = [&] (double px, double py) {
        const auto d = std::sqrt (py * py + std::pow (std::max (std::abs (px) - 0.77193, 0.0), 2.0));
        return 0.235 + 0.012 * std::pow (d / 0.78, 2.0) - 0.025 * std::exp (-std::pow ((px + 0.035) / 0.085, 2.0));
    };
    const auto p = -(h (x + 0.001, y) - h (x - 0.001, y)) / 0.002, q = -(h (x, y + 0.001) - h (x, y - 0.001)) / 0.002;
    const auto len = std::sqrt (p * p + q * q + 1.0);
    const auto a = (-0.23 * p - 0.29 * q + 0.929) / len, b = (-0.43 * p - 0.54 * q + 0.723) / len;
    const auto grey = dither + 23.0 + 29.0 * b + 5.0 * std::pow (a, 22.0) - 3.7 - 4.0 * g;
    EXPECT_NEAR (image.getPixelAt (j, i).getRed(), grey, 0.5 + 1e-6);
}

TEST (GradualPanelSwell, LightUpperLeftShadeLowerRight)
{
    const auto swell = skin::GradualPanelSwell::make (43.8f, 68.0f);
    ASSERT_EQ (swell.getWidth(), 544);
    ASSERT_EQ (swell.getHeight(), 544);
    EXPECT_TRUE (samePixels (swell, skin::GradualPanelSwell::makePlain (43.8f, 68.0f)));
    EXPECT_TRUE (samePixels (swell, skin::GradualPanelSwell::make (43.8f, 68.0f)));

    EXPECT_EQ (swell.getPixelAt (272, 272).getAlpha(), 0);
    EXPECT_EQ (swell.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (swell.getPixelAt (272, 272 - 4 * 40).getAlpha(), 0); // inside the inner radius

    // On the upper-left diagonal at r = 52.5 (pixel 123): facing is 1, s = 8.7 / 8.8.
    const auto x = 123.5 * 0.25 - 68.0, r = std::sqrt (2.0) * std::abs (x);
    const auto s = (r - 43.8) / 8.8;
    const auto expected = s * std::exp (-0.5 * s * s) * 0.22 * 255.0;
    EXPECT_NEAR (expected / 255.0, 0.13, 0.005);

    const auto light = swell.getPixelAt (123, 123), shade = swell.getPixelAt (543 - 123, 543 - 123);
    EXPECT_NEAR (light.getAlpha(), expected, 1.0);
    EXPECT_EQ (light.getRed(), 255);
    EXPECT_EQ (shade.getAlpha(), light.getAlpha());
    EXPECT_EQ (shade.getRed(), 0);

    // Off the diagonal, across it, the swell neither lights nor shades.
    EXPECT_EQ (swell.getPixelAt (543 - 123, 123).getAlpha(), 0);
}

TEST (GradualPanelSwell, DegenerateSizesGiveAnEmptyImage)
{
    for (const auto outer : { 0.0f, -3.0f, std::nanf ("") })
    {
        const auto image = skin::GradualPanelSwell::make (1.0f, outer);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), 1);
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    }
    EXPECT_EQ (skin::GradualPanelSwell::make (0.0f, 2.1f).getWidth(), 17);
}

TEST (SoftenSwitchReflections, ReplacesEachStopOnceFromTheDarkestUp)
{
    const char* sources[] { "FFFFFF", "F6F6F6", "C8C8C8", "9D9D9D", "777777", "575757",
                            "3B3B3B", "252525", "141414", "090909", "020202" };
    const char* targets[] { "787878", "747474", "5E5E5E", "4A4A4A", "383838", "292929",
                            "1C1C1C", "111111", "090909", "040404", "010101" };

    juce::String in, expected;
    for (int k = 0; k < 11; ++k)
    {
        in << "<stop offset=\"" << k << "\" style=\"stop-color:#" << sources[k] << "\"/>\n";
        expected << "<stop offset=\"" << k << "\" style=\"stop-color:#" << targets[k] << "\"/>\n";
    }
    EXPECT_EQ (tolve::softenSwitchReflections (in), expected);

    EXPECT_EQ (tolve::softenSwitchReflections ("style=\"stop-color:#141414\""), "style=\"stop-color:#090909\"");

    for (const auto* unchanged :
         { "", "<path fill=\"#FFFFFF\"/>", "stop-color:#ffffff", "stop-color: #FFFFFF", "stop-color:#123456" })
        EXPECT_EQ (tolve::softenSwitchReflections (unchanged), juce::String (unchanged));
}

// The embedded switch thumb: its rim's eleven grey stops turn dark, its body's own stops stay, and
// the result is still a drawing.
TEST (SoftenSwitchReflections, DarkensTheEmbeddedSwitchThumb)
{
    const auto original = juce::String::fromUTF8 (BinaryData::switch_thumb_svg, BinaryData::switch_thumb_svgSize);
    auto occurrences = [] (const juce::String& text, const juce::String& needle) {
        int count = 0;
        for (auto i = text.indexOf (needle); i >= 0; i = text.indexOf (i + 1, needle))
            ++count;
        return count;
    };
    const auto softened = tolve::softenSwitchReflections (original);

    for (const auto* gone :
         { "FFFFFF", "F6F6F6", "C8C8C8", "9D9D9D", "777777", "575757", "3B3B3B", "252525", "141414", "020202" })
        EXPECT_FALSE (softened.contains (juce::String ("stop-color:#") + gone)) << gone;
    for (const auto* now : { "787878", "747474", "5E5E5E", "4A4A4A", "383838", "292929", "1C1C1C", "111111", "090909",
                             "040404", "010101" })
        EXPECT_EQ (occurrences (softened, juce::String ("stop-color:#") + now), 1) << now; // each rim stop exactly once
    EXPECT_TRUE (softened.contains ("stop-color:#8A8F93"));
    EXPECT_EQ (softened.length(), original.length());

    const auto utf8 = softened.toStdString();
    EXPECT_NE (tolve::loadSVG (utf8.data(), (int) utf8.size()), nullptr);
}

#include "ImageCompare.h"

#include "BinaryData.h"
#include "resources/SvgLoading.h"

#include "artwork/GradualPanelSwell.h"
#include "artwork/ProceduralMaterials.h"
#include "artwork/SwitchReflections.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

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

// The charcoal as it looks: a flat middle whose dither shows no banding, and a dish lit from the
// upper left, so its upper and left inner slopes are brighter than the lower and right ones.
TEST (Materials, SwitchCharcoalIsLitFromTheUpperLeftAndFlatInTheMiddle)
{
    const auto image = tolve::makeSwitchCharcoalMaterial();
    const auto grey = [&] (int x, int y) { return (int) image.getPixelAt (x, y).getRed(); };

    // Right of the groove, around the middle: only the dither varies, by a level or two.
    int lowest = 255, highest = 0;
    for (int y = 160; y < 182; ++y)
        for (int x = 320; x < 342; ++x)
            lowest = std::min (lowest, grey (x, y)), highest = std::max (highest, grey (x, y));
    EXPECT_LE (highest - lowest, 3);

    // The first opaque pixel from each edge along the middle row and a column, then 12 pixels in.
    const auto inward = [&] (int x, int y, int dx, int dy) {
        while (image.getPixelAt (x, y).getAlpha() < 255)
            x += dx, y += dy;
        return grey (x + 12 * dx, y + 12 * dy);
    };
    const int column = 420, row = 171;
    EXPECT_GT (inward (column, 0, 0, 1), inward (column, image.getHeight() - 1, 0, -1) + 4); // top over bottom
    EXPECT_GT (inward (0, row, 1, 0), inward (image.getWidth() - 1, row, -1, 0) + 4);        // left over right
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

    // From the upper-left corner inwards the light rises from nothing to one soft peak and fades
    // to nothing again before the inner radius; the lower-right diagonal is its mirror in shade.
    std::vector<int> light;
    for (int i = 0; i < 272; ++i)
    {
        const auto lit = swell.getPixelAt (i, i), shade = swell.getPixelAt (543 - i, 543 - i);
        EXPECT_EQ (shade.getAlpha(), lit.getAlpha()) << i;
        if (lit.getAlpha() > 0)
        {
            EXPECT_EQ (lit.getRed(), 255) << i;
            EXPECT_EQ (shade.getRed(), 0) << i;
        }
        light.push_back (lit.getAlpha());
    }
    const auto peak = std::max_element (light.begin(), light.end());
    EXPECT_TRUE (std::is_sorted (light.begin(), peak + 1)) << "rising towards the peak";
    EXPECT_TRUE (std::is_sorted (peak, light.end(), std::greater<int>())) << "falling after it";
    EXPECT_GT (*peak, 20); // visible,
    EXPECT_LT (*peak, 60); // but soft
    EXPECT_EQ (light.front(), 0);
    EXPECT_EQ (light.back(), 0);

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

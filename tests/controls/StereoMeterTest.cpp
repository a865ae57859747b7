#include "controls/Palette.h"
#include "editor/displays/StereoMeter.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// The meter drawn at 8 pixels per unit of its 16.8 x 59 box, over the panel colour.
constexpr float unit = 8.0f;
constexpr float left = 300.0f, top = 80.0f;

juce::Image meter (const std::array<tolve::MeterChannel, 2>& channels, bool scaleOnRight = true)
{
    juce::Image image (juce::Image::ARGB, 620, 580, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (tolve::palette::panel);
    tolve::drawStereoMeter (g, { left, top, 16.8f * unit, 59.0f * unit }, scaleOnRight, juce::Font (12.0f), channels,
                            juce::Colour (0xff42b9ff));
    return image;
}

// A point of the meter's own box, in pixels.
juce::Colour at (const juce::Image& image, float u, float v)
{
    return image.getPixelAt ((int) (left + 8.4f * unit + u * unit), (int) (top + v * unit));
}

int brightness (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); }

int litSegments (const juce::Image& image, int channel)
{
    int lit = 0;
    for (int i = 1; i <= 18; ++i)
        if (brightness (at (image, -5.9f + 6.45f * (float) channel + 2.675f, 57.64f - 3.022222f * (float) i + 1.6f)) > 250)
            ++lit;
    return lit;
}

int inkIn (const juce::Image& image, juce::Rectangle<float> box)
{
    int ink = 0;
    for (float v = box.getY(); v < box.getBottom(); v += 1.0f / unit)
        for (float u = box.getX(); u < box.getRight(); u += 1.0f / unit)
            if (at (image, u, v) != tolve::palette::panel)
                ++ink;
    return ink;
}

int difference (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()) });
}
} // namespace

// A segment lights from its threshold up: 18 segments 3.33 dB apart from -60 dBFS, the top one
// amber. Each column follows its own channel.
TEST (StereoMeter, SegmentsLitByLevel)
{
    juce::ScopedJuceInitialiser_GUI init;
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float level;
        int lit;
    } cases[] = { { 0.0f, 0 },
                  { 0.000999f, 0 },
                  { 0.001f, 1 },
                  { 0.032f, 10 },
                  { 0.5f, 17 },
                  { 0.6f, 17 },
                  { 0.7f, 18 },
                  { 1.0f, 18 },
                  { 4.0f, 18 },
                  { nan, 0 },
                  { std::numeric_limits<float>::infinity(), 18 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        const auto image = meter ({ tolve::MeterChannel { c.level }, tolve::MeterChannel {} });
        EXPECT_EQ (litSegments (image, 0), c.lit);
        EXPECT_EQ (litSegments (image, 1), 0);
    }
    // The top segment lights amber, the others in the accent colour.
    const auto full = meter ({ tolve::MeterChannel {}, tolve::MeterChannel { 1.0f } });
    EXPECT_GT (at (full, 0.55f + 2.675f, 57.64f - 3.022222f * 18 + 1.6f).getRed(), 230);
    EXPECT_GT (at (full, 0.55f + 2.675f, 57.64f - 3.022222f * 17 + 1.6f).getBlue(), 230);
}

// The held peak: pale at its level, red at the top from 0 dBFS on, absent below -60 dBFS.
TEST (StereoMeter, PeakMarkers)
{
    juce::ScopedJuceInitialiser_GUI init;
    const struct
    {
        float peak;
        float v; // where the marker sits
        juce::uint32 colour;
    } cases[] = { { 1.0f, 2.8f, 0xffff7770 },
                  { 2.0f, 2.8f, 0xffff7770 },
                  { 0.5f, 8.2585f, 0xffd9f2ff },
                  { 0.001f, 57.2f, 0xffd9f2ff } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.peak);
        const auto image = meter ({ tolve::MeterChannel {}, tolve::MeterChannel { 0.0f, c.peak } });
        EXPECT_LE (difference (at (image, 0.55f + 2.675f, c.v), juce::Colour (c.colour)), 12);
        // Nothing on the silent channel.
        EXPECT_GT (difference (at (image, -5.9f + 2.675f, c.v), juce::Colour (c.colour)), 60);
    }
    const auto none = meter ({ tolve::MeterChannel { 0.0f, 0.0009f }, tolve::MeterChannel {} });
    EXPECT_LT (brightness (at (none, -5.9f + 2.675f, 57.2f)), 150);
}

TEST (StereoMeter, ClipLightFollowsEitherChannel)
{
    juce::ScopedJuceInitialiser_GUI init;
    const auto off = meter ({});
    const auto on = meter ({ tolve::MeterChannel {}, tolve::MeterChannel { 0.0f, 0.0f, 0.0f, 0.2f } });
    EXPECT_LE (difference (at (off, 0.0f, -2.7f), juce::Colour (0xff321c1b)), 2);
    EXPECT_LE (difference (at (on, 0.0f, -2.7f), juce::Colour (0xffff8b7e)), 2);
    // The halo spills just above the light only when lit.
    EXPECT_EQ (at (off, 0.0f, -3.8f), tolve::palette::panel);
    EXPECT_NE (at (on, 0.0f, -3.8f), tolve::palette::panel);
}

// The dBFS scale and its caption sit on the side asked for and nowhere else.
TEST (StereoMeter, ScaleOnTheChosenSide)
{
    juce::ScopedJuceInitialiser_GUI init;
    const juce::Rectangle<float> rightLabels (12.5f, -7.2f, 18.0f, 68.0f), leftLabels (-30.5f, -7.2f, 18.0f, 68.0f);
    const auto right = meter ({}, true);
    const auto leftSide = meter ({}, false);
    EXPECT_GT (inkIn (right, rightLabels), 200);
    EXPECT_EQ (inkIn (right, leftLabels), 0);
    EXPECT_GT (inkIn (leftSide, leftLabels), 200);
    EXPECT_EQ (inkIn (leftSide, rightLabels), 0);
    // Nothing is drawn for an empty area.
    juce::Image image (juce::Image::ARGB, 50, 50, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    tolve::drawStereoMeter (g, {}, true, juce::Font (12.0f), {}, juce::Colours::white);
    EXPECT_EQ (image.getPixelAt (25, 25).getAlpha(), 0);
}

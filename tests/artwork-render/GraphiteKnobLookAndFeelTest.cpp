#include "ImageCompare.h"

#include "artwork/GraphiteArtwork.h"
#include "artwork/GraphiteKnobLookAndFeel.h"
#include "controls/AmberLed.h"
#include "controls/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

using artwork_test::samePixels;

namespace
{
constexpr float start = -2.35f, end = 2.35f;

juce::Image drawKnob (skin::GraphiteKnobLookAndFeel& lookAndFeel, float sliderPos)
{
    juce::Slider slider;
    juce::Image image (juce::Image::ARGB, 60, 60, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    lookAndFeel.drawRotarySlider (g, 0, 0, 60, 60, sliderPos, start, end, slider);
    return image;
}

// The knob frame alone, drawn as the look-and-feel draws it for a 60 x 60 box.
juce::Image drawFrameOnly (float angle)
{
    juce::Image image (juce::Image::ARGB, 60, 60, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    const auto side = skin::GraphiteKnobLookAndFeel::frameSideFor (60, 60);
    g.drawImage (skin::graphite::standard()->frameForAngle (angle),
                 juce::Rectangle<float> (side, side).withCentre ({ 30.0f, 30.0f }),
                 juce::RectanglePlacement::stretchToFit, false);
    return image;
}
} // namespace

TEST (GraphiteKnobLookAndFeel, FrameSizeFollowsTheBox)
{
    EXPECT_NEAR (skin::GraphiteKnobLookAndFeel::frameSideFor (20, 20), 15.996f, 1e-4f);
    EXPECT_NEAR (skin::GraphiteKnobLookAndFeel::frameSideFor (4, 100), 2.58f, 1e-5f); // radius floored at 1
}

TEST (GraphiteKnobLookAndFeel, ArcOnlyAboveZeroAndAmberGlowsLikeTheLamps)
{
    juce::ScopedJuceInitialiser_GUI init;
    skin::GraphiteKnobLookAndFeel blue (juce::Colour (0xff42b9ff));
    skin::GraphiteKnobLookAndFeel amber (tolve::palette::amber);
    EXPECT_EQ (blue.bank, skin::graphite::standard());

    EXPECT_TRUE (samePixels (drawKnob (blue, 0.0f), drawFrameOnly (start)));
    EXPECT_TRUE (samePixels (drawKnob (amber, 0.0f), drawFrameOnly (start)));

    const auto angle = start + 0.6f * (end - start);
    auto amberExpected = drawFrameOnly (angle);
    {
        juce::Graphics g (amberExpected);
        juce::Path arc;
        const auto radius = (60.0f - 6.0f) / 2.0f - 1.2f;
        arc.addCentredArc (30.0f, 30.0f, radius, radius, 0.0f, start, angle, true);
        tolve::amberLed::drawPath (g, arc, 1.0f, 1.0f);
    }
    const auto amberDrawn = drawKnob (amber, 0.6f);
    EXPECT_TRUE (samePixels (amberDrawn, amberExpected));

    const auto blueDrawn = drawKnob (blue, 0.6f);
    EXPECT_FALSE (samePixels (blueDrawn, drawFrameOnly (angle)));
    EXPECT_FALSE (samePixels (blueDrawn, amberDrawn));
    // The arc's core near its start (12 o'clock minus 0.95 pi) is the accent's blue, not amber.
    const auto tip = juce::Point<float> (30.0f, 30.0f).getPointOnCircumference ((60.0f - 6.0f) / 2.0f - 1.2f, start + 0.3f);
    const auto core = blueDrawn.getPixelAt ((int) tip.x, (int) tip.y);
    EXPECT_GT (core.getBlue(), core.getRed());
}

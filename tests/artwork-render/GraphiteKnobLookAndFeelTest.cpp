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

// The pixel on the value arc's circle (radius 25.8 about the centre of the 60 x 60 box) at an
// angle, 0 at 12 o'clock, clockwise.
juce::Colour onArcCircle (const juce::Image& image, float angle)
{
    const auto p = juce::Point<float> (30.0f, 30.0f).getPointOnCircumference (25.8f, angle);
    return image.getPixelAt ((int) p.x, (int) p.y);
}
} // namespace

TEST (GraphiteKnobLookAndFeel, FrameSizeFollowsTheBox)
{
    EXPECT_NEAR (skin::GraphiteKnobLookAndFeel::frameSideFor (20, 20), 15.996f, 1e-4f);
    EXPECT_NEAR (skin::GraphiteKnobLookAndFeel::frameSideFor (4, 100), 2.58f, 1e-5f); // radius floored at 1
}

// The value arc as a user sees it: none at zero, whatever the accent; at a value, a lit arc from
// the start angle to the value and nothing beyond it, amber for the amber accent and the accent's
// own hue otherwise, over the same knob.
TEST (GraphiteKnobLookAndFeel, ValueArcRunsFromTheStartToTheValueInTheAccent)
{
    juce::ScopedJuceInitialiser_GUI init;
    skin::GraphiteKnobLookAndFeel blue (juce::Colour (0xff42b9ff));
    skin::GraphiteKnobLookAndFeel amber (tolve::palette::amber);
    EXPECT_EQ (blue.bank, skin::graphite::standard());

    EXPECT_TRUE (samePixels (drawKnob (blue, 0.0f), drawKnob (amber, 0.0f)));
    EXPECT_FALSE (samePixels (drawKnob (blue, 0.0f), drawKnob (blue, 0.6f))); // the knob turns

    // Only the arc differs between the two accents at the same value.
    const auto blueDrawn = drawKnob (blue, 0.6f), amberDrawn = drawKnob (amber, 0.6f);
    const auto value = start + 0.6f * (end - start);
    for (const auto angle : { start + 0.15f, 0.5f * (start + value), value - 0.15f })
    {
        const auto b = onArcCircle (blueDrawn, angle), a = onArcCircle (amberDrawn, angle);
        EXPECT_GT (b.getBlue(), b.getRed() + 40) << angle;
        EXPECT_GE (a.getRed(), a.getGreen()) << angle; // a warm white core
        EXPECT_GT (a.getGreen(), a.getBlue() + 10) << angle;
    }
    for (const auto angle : { value + 0.2f, end - 0.1f, start - 0.3f, end + 0.3f })
        EXPECT_EQ (onArcCircle (blueDrawn, angle), onArcCircle (amberDrawn, angle)) << angle;

    // At full value the arc reaches the end, as far round as it starts on the other side.
    const auto fullBlue = drawKnob (blue, 1.0f), fullAmber = drawKnob (amber, 1.0f);
    for (const auto angle : { start + 0.1f, end - 0.1f })
        EXPECT_NE (onArcCircle (fullBlue, angle), onArcCircle (fullAmber, angle)) << angle;
}

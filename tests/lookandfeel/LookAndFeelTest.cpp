/*
 * Checks tolve::LookAndFeel and tolve::drawBarSegment by rendering into transparent ARGB images
 * and reading the pixels back. It covers the bundled typefaces and the colour table; the rotary
 * slider's value arc, track, bottom gap and cap; the square or rounded ends of a bar segment with
 * its divider and seam; and the limits on the rotary value text height. Colours are compared
 * through difference with small tolerances, so antialiasing at an edge does not fail a check.
 */
#include "controls/BarSegment.h"
#include "controls/Palette.h"
#include "controls/TolveLookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Gives every test JUCE's GUI state, under which the look-and-feels and images here are created.
struct LookAndFeelTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI init;
};

// Colour distance in 0..255 steps, the largest channel difference.
int difference (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
}
} // namespace

TEST_F (LookAndFeelTest, TypefacesAndColourTable)
{
    tolve::LookAndFeel lf;
    ASSERT_NE (lf.monoRegular, nullptr);
    ASSERT_NE (lf.monoMedium, nullptr);
    ASSERT_NE (lf.sansSemiBold, nullptr);
    EXPECT_EQ (lf.monoRegular->getName(), "Geist Mono");
    EXPECT_EQ (lf.monoRegular->getStyle(), "Regular");
    EXPECT_EQ (lf.monoMedium->getName(), "Geist Mono");
    EXPECT_EQ (lf.monoMedium->getStyle(), "Medium");
    EXPECT_EQ (lf.sansSemiBold->getName(), "Geist");
    EXPECT_EQ (lf.sansSemiBold->getStyle(), "SemiBold");

    // A font with no typeface of its own renders in Geist Mono Regular.
    EXPECT_EQ (lf.getTypefaceForFont (juce::Font (12.0f)), lf.monoRegular);

    namespace p = tolve::palette;
    const std::pair<int, juce::Colour> table[] = {
        { juce::Label::textColourId, p::label },
        { juce::Slider::textBoxTextColourId, p::ink },
        { juce::ComboBox::backgroundColourId, p::raiseLo },
        { juce::ComboBox::textColourId, p::label },
        { juce::ComboBox::outlineColourId, p::outline },
        { juce::ComboBox::arrowColourId, p::label },
        { juce::PopupMenu::backgroundColourId, p::raiseLo },
        { juce::PopupMenu::textColourId, p::ink },
        { juce::PopupMenu::highlightedBackgroundColourId, p::amber },
        { juce::PopupMenu::highlightedTextColourId, p::base },
        { juce::TooltipWindow::backgroundColourId, p::raiseLo },
        { juce::TooltipWindow::textColourId, p::ink },
        { juce::AlertWindow::backgroundColourId, p::raiseLo },
        { juce::AlertWindow::textColourId, p::ink },
        { juce::AlertWindow::outlineColourId, p::outline },
        { juce::TextEditor::backgroundColourId, p::well },
        { juce::TextEditor::textColourId, p::ink },
        { juce::TextEditor::outlineColourId, p::outline },
        { juce::TextEditor::focusedOutlineColourId, p::amber },
        { juce::TextButton::buttonColourId, p::raiseLo },
        { juce::TextButton::textColourOffId, p::ink },
    };
    for (const auto& [id, colour] : table)
        EXPECT_EQ (lf.findColour (id), colour) << std::hex << id;
}

TEST_F (LookAndFeelTest, RotarySliderArcsAndCap)
{
    tolve::LookAndFeel lf;
    juce::Slider slider;
    slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xff20c040));
    juce::Image image (juce::Image::ARGB, 46, 46, true);
    {
        juce::Graphics g (image);
        lf.drawRotarySlider (g, 0, 0, 46, 46, 0.5f, -2.4f, 2.4f, slider);
    }
    // Area 40 x 40 about (23, 23): r0 = 20, track 2.4 wide on radius 18.8, cap radius 16.64.
    const auto at = [&] (float angle, float radius) {
        // Angles run clockwise from the top: x follows sin and y follows minus cos, so angle 0 is
        // straight up and pi is the bottom.
        return image.getPixelAt ((int) std::floor (23.0f + radius * std::sin (angle)),
                                 (int) std::floor (23.0f - radius * std::cos (angle)));
    };
    // Position 0.5 of the sweep -2.4..2.4 puts the value at angle 0, so -1.2 lies on the filled
    // arc and 1.2 on the bare track; pi lies outside the sweep.
    EXPECT_LE (difference (at (-1.2f, 18.8f), juce::Colour (0xff20c040)), 8);
    EXPECT_LE (difference (at (1.2f, 18.8f), tolve::palette::track), 8);
    EXPECT_EQ (at (3.14159f, 18.8f).getAlpha(), 0); // the gap at the bottom
    EXPECT_EQ (at (0.8f, 10.0f).getAlpha(), 255);   // the cap
    // A corner pixel lies outside the circle and stays transparent.
    EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0);

    // Smaller than the 3-pixel margins: nothing breaks.
    juce::Image tiny (juce::Image::ARGB, 5, 5, true);
    juce::Graphics g (tiny);
    // No pixel is checked here: the call only has to return without failing.
    lf.drawRotarySlider (g, 0, 0, 5, 5, 0.3f, -2.4f, 2.4f, slider);
}

TEST_F (LookAndFeelTest, BarSegmentEnds)
{
    // Bounds (2, 2, 40, 20) on a transparent image; pixel rows near the middle.
    const auto render = [] (bool roundLeft, bool roundRight, bool pressed) {
        juce::Image image (juce::Image::ARGB, 44, 24, true);
        juce::Graphics g (image);
        tolve::drawBarSegment (g, { 2.0f, 2.0f, 40.0f, 20.0f }, 5.0f, roundLeft, roundRight, pressed);
        return image;
    };

    const auto square = render (false, false, false);
    // The bounds start at pixel (2, 2), so (2, 2) is the segment's first corner pixel and 41 its
    // last column.
    EXPECT_EQ (square.getPixelAt (2, 2).getAlpha(), 255);                           // square corner
    EXPECT_LE (difference (square.getPixelAt (41, 12), tolve::palette::groove), 2); // divider on the right
    const auto face = square.getPixelAt (20, 12), seam = square.getPixelAt (2, 12);
    EXPECT_GT (seam.getBrightness(), face.getBrightness()); // light seam on the left

    const auto rounded = render (true, true, false);
    // With a corner radius of 5, the corner pixel falls outside the rounded edge.
    EXPECT_EQ (rounded.getPixelAt (2, 2).getAlpha(), 0);                             // rounded corner
    EXPECT_GT (difference (rounded.getPixelAt (41, 12), tolve::palette::groove), 4); // no divider
    EXPECT_LE (difference (rounded.getPixelAt (2, 12), tolve::palette::well), 10);   // no seam: the well's rim

    // Mid-height face colour: raiseMid when raised, between pressTop and pressBot when pressed.
    EXPECT_LE (difference (rounded.getPixelAt (20, 12), tolve::palette::raiseMid), 2);
    const auto pressed = render (true, true, true).getPixelAt (20, 12);
    // The check at the middle row expects the midpoint of pressTop and pressBot for the pressed
    // face.
    EXPECT_LE (difference (pressed, tolve::palette::pressTop.interpolatedWith (tolve::palette::pressBot, 0.5f)), 2);
}

TEST_F (LookAndFeelTest, RotaryValueTextHeightIsClampedTo9To13)
{
    tolve::LookAndFeel lf;
    juce::Slider slider;
    slider.setRange (0.0, 10.0, 1.0);
    slider.setValue (8.0, juce::dontSendNotification);

    // Height in pixels of the ink brighter than the cap, within a square around the centre.
    const auto inkHeight = [] (const juce::Image& image, int cx, int cy, int half) {
        // Starting top at the image height and bottom at -1 means an image with no bright pixel
        // gives a negative height, which no real measurement matches.
        int top = image.getHeight(), bottom = -1;
        for (int y = cy - half; y < cy + half; ++y)
            for (int x = cx - half; x < cx + half; ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.5f)
                    top = std::min (top, y), bottom = std::max (bottom, y);
        return bottom - top + 1;
    };
    const auto referenceHeight = [&] (float fontHeight) {
        juce::Image image (juce::Image::ARGB, 60, 60, true);
        juce::Graphics g (image);
        g.fillAll (tolve::palette::cap); // a dark ground, like the cap's
        g.setColour (tolve::palette::ink);
        // The reference draws "8", the text of value 8 on this whole-number range, in the slider's
        // own typeface on the cap's colour, so only the font height differs.
        g.setFont (juce::Font (lf.monoRegular).withHeight (fontHeight));
        g.drawText ("8", juce::Rectangle<float> (0.0f, 0.0f, 60.0f, 60.0f), juce::Justification::centred, false);
        return inkHeight (image, 30, 30, 20);
    };
    const auto sliderHeight = [&] (int size) {
        juce::Image image (juce::Image::ARGB, size, size, true);
        juce::Graphics g (image);
        lf.drawRotarySlider (g, 0, 0, size, size, 0.8f, -2.4f, 2.4f, slider);
        // The ink is measured within a 16 x 16 square about the centre.
        return inkHeight (image, size / 2, size / 2, 8);
    };
    // The two reference heights must differ in pixels; otherwise the two checks below could pass
    // with any limits.
    ASSERT_LT (referenceHeight (9.0f), referenceHeight (13.0f));
    // 30 pixels: cap radius 8.92, 0.55 of it is below 9. 300 pixels: far above 13.
    EXPECT_EQ (sliderHeight (30), referenceHeight (9.0f));
    EXPECT_EQ (sliderHeight (300), referenceHeight (13.0f));
}

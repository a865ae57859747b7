// The panel behind the controls: the kept static layer is the panel itself, pixel for pixel, kept
// per scale; what a user sees at named places; and a first paint that needs no knob frame rendered.

#include "artwork/GraphiteArtwork.h"
#include "editor/DelayEditor.h"
#include "editor/PanelLayout.h"
#include "editor/PanelPainting.h"

#include <gtest/gtest.h>

namespace
{
struct PanelPaintingTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI init;
    DelayProcessor processor;
};

// The panel's own painting (no children), `scale` device pixels per panel unit.
juce::Image panelAt (tolve::TolveContent& content, float scale)
{
    juce::Image image (juce::Image::ARGB, (int) std::ceil (495.0f * scale), (int) std::ceil (457.0f * scale), true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    content.paint (g);
    return image;
}

tolve::StaticPanel partsOf (const tolve::TolveContent& c)
{
    return { c.panelTexture, c.panelSwell, c.panelSwellSize, c.logoInlay, c.footerMark, c.lookAndFeel.monoRegular };
}

// Outside the meters, which the panel paints over its static part.
int largestDifference (const juce::Image& a, const juce::Image& b, float scale)
{
    int most = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const juce::Point<float> at (((float) x + 0.5f) / scale, ((float) y + 0.5f) / scale);
            if (tolve::layout::inputMeterReach.toFloat().expanded (1.0f).contains (at)
                || tolve::layout::outputMeterReach.toFloat().expanded (1.0f).contains (at))
                continue;
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            most = std::max ({ most, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                               std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
        }
    return most;
}

TEST_F (PanelPaintingTest, KeptLayerIsThePanelPixelForPixel)
{
    DelayEditor editor (processor);
    auto& c = editor.content;
    for (const auto scale : { 1.2f, 2.4f, 1.5f })
    {
        SCOPED_TRACE (scale);
        const auto painted = panelAt (c, scale);
        juce::Image direct (juce::Image::ARGB, painted.getWidth(), painted.getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics g (direct);
            g.addTransform (juce::AffineTransform::scale (scale));
            partsOf (c).draw (g);
        }
        EXPECT_EQ (largestDifference (painted, direct, scale), 0);
        EXPECT_EQ (c.panelCacheScale, scale);
    }
}

TEST_F (PanelPaintingTest, LayerIsMadeOncePerScaleAndShared)
{
    DelayEditor editor (processor);
    auto& c = editor.content;
    panelAt (c, 1.2f);
    const auto* first = c.panelCache.getPixelData();
    panelAt (c, 1.2f);
    EXPECT_EQ (c.panelCache.getPixelData(), first);
    panelAt (c, 2.4f);
    EXPECT_NE (c.panelCache.getPixelData(), first);
    EXPECT_EQ (c.panelCache.getWidth(), 1188);
    EXPECT_EQ (c.panelCache.getHeight(), 1097);
    panelAt (c, 1.2f);
    EXPECT_EQ (c.panelCache.getPixelData(), first);

    // A second editor opens onto the same layer.
    DelayEditor second (processor);
    panelAt (second.content, 1.2f);
    EXPECT_EQ (second.content.panelCache.getPixelData(), first);

    // A panel too large to keep is drawn directly, within the clip.
    EXPECT_FALSE (partsOf (c).layer (200.0f).isValid());
    juce::Image corner (juce::Image::ARGB, 40, 40, true, juce::SoftwareImageType());
    juce::Graphics g (corner);
    g.addTransform (juce::AffineTransform::scale (200.0f).translated (-20000.0f, -20000.0f));
    c.paint (g);
    EXPECT_EQ (corner.getPixelAt (20, 20).getAlpha(), 255);
}

float brightness (const juce::Image& image, float x, float y, float scale)
{
    return image.getPixelAt ((int) (x * scale), (int) (y * scale)).getBrightness();
}

// The horizontal extent, in panel units, of the pixels brighter than `threshold` in a band.
juce::Range<float> brightExtent (const juce::Image& image, float scale, juce::Rectangle<float> band, float threshold)
{
    float lo = 1.0e9f, hi = -1.0e9f;
    for (int y = (int) (band.getY() * scale); y < (int) (band.getBottom() * scale); ++y)
        for (int x = (int) (band.getX() * scale); x < (int) (band.getRight() * scale); ++x)
            if (image.getPixelAt (x, y).getBrightness() > threshold)
            {
                lo = std::min (lo, (float) x / scale);
                hi = std::max (hi, (float) (x + 1) / scale);
            }
    return { lo, hi };
}

TEST_F (PanelPaintingTest, WhatTheUserSeesAtNamedPlaces)
{
    DelayEditor editor (processor);
    constexpr float scale = 4.0f;
    const auto panel = panelAt (editor.content, scale);

    // The engraved dividers: a dark line between lighter panel.
    for (const auto& [x, y, across] : { std::tuple { 100.0f, 342.1f, false }, std::tuple { 308.1f, 400.0f, true } })
    {
        const auto line = brightness (panel, x, y, scale);
        const auto off = across ? std::pair { brightness (panel, x - 3.0f, y, scale),
                                              brightness (panel, x + 3.0f, y, scale) }
                                : std::pair { brightness (panel, x, y - 3.0f, scale),
                                              brightness (panel, x, y + 3.0f, scale) };
        EXPECT_LT (line, off.first - 0.02f);
        EXPECT_LT (line, off.second - 0.02f);
    }

    // The scale's outer labels are held inside the curve's width: "20 Hz" starts at its left edge
    // and "20k" ends at its right edge (18 and 129).
    const auto labels = brightExtent (panel, scale, { 10.0f, 426.0f, 130.0f, 7.0f }, 0.4f);
    EXPECT_GE (labels.getStart(), 17.9f);
    EXPECT_LE (labels.getStart(), 19.5f);
    EXPECT_LE (labels.getEnd(), 129.4f);
    EXPECT_GE (labels.getEnd(), 127.0f);

    // The version under the logo and the meter captions are lettered; the space between is not.
    EXPECT_LT (brightExtent (panel, scale, { 12.0f, 33.0f, 40.0f, 8.0f }, 0.35f).getStart(), 20.0f);
    const auto captions = brightExtent (panel, scale, { 300.0f, 425.0f, 190.0f, 7.0f }, 0.45f);
    EXPECT_LT (captions.getStart(), 350.0f);
    EXPECT_GT (captions.getEnd(), 455.0f);
    EXPECT_GT (brightExtent (panel, scale, { 250.0f, 120.0f, 20.0f, 20.0f }, 0.45f).getStart(), 1.0e8f);

    // The logo's gem is amber.
    int amber = 0;
    for (int y = 5 * (int) scale; y < 40 * (int) scale; ++y)
        for (int x = 12 * (int) scale; x < 120 * (int) scale; ++x)
            if (const auto p = panel.getPixelAt (x, y); p.getRed() > 150 && p.getRed() > 2 * p.getBlue())
                ++amber;
    EXPECT_GT (amber, 200);

    // The lock's halo: light on the upper left of the button, shade on the lower right.
    const auto centre = juce::Rectangle<float> (278.0f, 190.0f, 112.0f, 112.0f).getCentre();
    EXPECT_GT (brightness (panel, centre.x - 44.0f, centre.y - 44.0f, scale),
               brightness (panel, centre.x + 44.0f, centre.y + 44.0f, scale));
}

// Every knob's frame for its value is kept before the panel is first shown: nothing is drawn from
// a neighbouring frame while the exact one renders.
TEST_F (PanelPaintingTest, FirstPaintShowsEveryKnobsExactFrame)
{
    auto& sync = *processor.parameters.getParameter ("sync");
    sync.setValueNotifyingHost (0.0f);
    processor.parameters.getParameter ("delayMs")->setValueNotifyingHost (0.37f);
    processor.parameters.getParameter ("feedback")->setValueNotifyingHost (0.81f);
    DelayEditor editor (processor);
    auto& c = editor.content;

    const auto bank = skin::graphite::standard();
    for (auto* knob : { &c.feedbackKnob, &c.mixKnob, &c.widthKnob, &c.lockSatKnob, &c.lockRingKnob, &c.duckKnob,
                        &c.duckAttackKnob, &c.duckReleaseKnob, &c.filterFreqKnob, &c.filterResKnob, &c.outGainKnob })
    {
        const auto rotary = knob->getRotaryParameters();
        const auto angle = rotary.startAngleRadians
                           + knob->valueToProportionOfLength (knob->getValue())
                                 * (rotary.endAngleRadians - rotary.startAngleRadians);
        EXPECT_TRUE (bank->cache().find (vuvazod::knob::frameIndexForAngle (angle)).isValid()) << knob->getName();
    }
    const auto frame = tolve::TimeKnobFrames::frameFor (tolve::DualModeKnob::pointerAngle (c.timeKnob->normalised()));
    EXPECT_TRUE (c.timeKnobFrames.bank->cache().find (frame).isValid());
}
} // namespace

// A tick repaints only the meters' lights: everything a meter's state changes lies inside them.
TEST_F (PanelPaintingTest, MeterChangesStayInsideTheirRepaintedLights)
{
    DelayEditor editor (processor);
    auto& c = editor.content;
    constexpr float scale = 2.4f;
    const auto quiet = panelAt (c, scale);
    for (auto& meter : c.meters)
        meter.update (1.0f, 0.0f); // full scale: every segment, the peak mark and the clip light
    const auto loud = panelAt (c, scale);

    int changed = 0;
    for (int y = 0; y < quiet.getHeight(); ++y)
        for (int x = 0; x < quiet.getWidth(); ++x)
            if (quiet.getPixelAt (x, y) != loud.getPixelAt (x, y))
            {
                ++changed;
                const juce::Point<float> p (((float) x + 0.5f) / scale, ((float) y + 0.5f) / scale);
                EXPECT_TRUE (tolve::layout::inputMeterLights.toFloat().contains (p)
                             || tolve::layout::outputMeterLights.toFloat().contains (p))
                    << "changed at " << p.x << ", " << p.y;
                if (HasFailure())
                    return;
            }
    EXPECT_GT (changed, 1000);
}

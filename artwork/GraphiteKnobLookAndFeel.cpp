/*
 * Paints a rotary slider in two layers. The first is a frame of the shared graphite bank, taken
 * straight from the bank or through a FramePicker that may return a nearby frame. The second is a
 * value arc from the start angle to the current angle. The arc uses the amber LED drawing for the
 * amber accent, and otherwise six strokes from wide and faint to thin and white.
 */
#include "artwork/GraphiteKnobLookAndFeel.h"

#include "artwork/GraphiteArtwork.h"
#include "controls/AmberLed.h"
#include "controls/Palette.h"

namespace skin
{
namespace
{
struct KnobBox
{
    float radius;
    juce::Point<float> centre;
};

// The box is inset by 3 pixels on each side: a 60 x 50 box at (0, 0) gives radius 22 centred on
// (30, 25).
KnobBox knobBox (int x, int y, int width, int height)
{
    const auto w = (float) std::max (width - 6, 0), h = (float) std::max (height - 6, 0);
    return { std::min (w, h) / 2.0f, { (float) x + 3.0f + w / 2.0f, (float) y + 3.0f + h / 2.0f } };
}
} // namespace

GraphiteKnobLookAndFeel::GraphiteKnobLookAndFeel (juce::Colour accentToUse)
    : accent (accentToUse), bank (graphite::standard())
{
    // Makes the standard knob's panel shadow now rather than at its first use.
    graphite::panelShadow (false);
}

void GraphiteKnobLookAndFeel::setFrameWorker (tolve::artwork::FrameWorker* worker)
{
    // The old picker is destroyed first, and its destructor withdraws its knobs' requests from its
    // worker.
    picker.reset();
    if (worker != nullptr)
    {
        // This aliasing shared_ptr points at the bank's cache but shares ownership of the bank, so
        // the cache lives as long as the picker holds it.
        picker = std::make_unique<tolve::artwork::FramePicker> (
            *worker, std::shared_ptr<const tolve::artwork::FrameCache> (bank, &bank->cache()));
        // Many knobs share the bank's kept frames, and a frame renders within a paint interval.
        picker->ahead = 2;
    }
}

float GraphiteKnobLookAndFeel::frameSideFor (int width, int height)
{
    // 1.29 is the bank's extent, so the knob's base radius lands on R - 0.8 pixels.
    return std::max (knobBox (0, 0, width, height).radius - 0.8f, 1.0f) * 2.0f * 1.29f;
}

void GraphiteKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                float startAngle, float endAngle, juce::Slider& slider)
{
    const auto box = knobBox (x, y, width, height);
    const auto angle = startAngle + sliderPos * (endAngle - startAngle);

    {
        juce::Graphics::ScopedSaveState saved (g);
        g.setOpacity (1.0f);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        const auto side = frameSideFor (width, height);
        juce::Image frame;
        if (picker != nullptr)
        {
            const auto index = vuvazod::knob::frameIndexForAngle ((double) angle);
            const auto pick = picker->pick (slider, index);
            frame = pick.image;
            // Records how far the drawn frame is from the exact one, or -1 when the picker had no
            // frame at all.
            lastFrameOffset = pick.index < 0 ? -1 : std::abs (pick.index - index);
        }
        else
        {
            frame = bank->frameForAngle ((double) angle);
            lastFrameOffset = 0;
        }
        if (frame.isValid())
            g.drawImage (frame, juce::Rectangle<float> (side, side).withCentre (box.centre),
                         juce::RectanglePlacement::stretchToFit, false);
    }

    // The comparison is negated so that a NaN position also draws no arc.
    if (! (sliderPos > 1e-4f))
        return;

    juce::Path arc;
    arc.addCentredArc (box.centre.x, box.centre.y, box.radius - 1.2f, box.radius - 1.2f, 0.0f, startAngle, angle, true);

    if (accent == tolve::palette::amber)
    {
        tolve::amberLed::drawPath (g, arc, 1.0f, 1.0f);
        return;
    }

    juce::Graphics::ScopedSaveState saved (g);
    const struct
    {
        juce::Colour colour;
        float width;
    } passes[] { { accent.withAlpha (0.045f), 5.2f },
                 { accent.withAlpha (0.095f), 3.5f },
                 { accent.interpolatedWith (juce::Colours::white, 0.18f).withAlpha (0.24f), 2.1f },
                 { accent.withAlpha (0.95f), 1.05f },
                 { accent.interpolatedWith (juce::Colours::white, 0.8f), 0.65f },
                 { juce::Colours::white, 0.28f } };

    // The passes are drawn in order, so each narrower and brighter stroke lies over the wider glow
    // before it.
    for (const auto& pass : passes)
    {
        g.setColour (pass.colour);
        g.strokePath (arc,
                      juce::PathStrokeType (pass.width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}
} // namespace skin

// What the lever switches and sliders cost per paint, at the window scales 1.2 and 2.4, against a
// stock framework control of the same size painted in the same run, and what one whole lever
// movement costs (every frame of its animation).
#include "EditorBench.h"

#include "BinaryData.h"
#include "artwork/ProceduralMaterials.h"
#include "artwork/SwitchReflections.h"
#include "controls/EnvelopeSlider.h"
#include "controls/InputTrimControl.h"
#include "controls/ThreePositionSwitch.h"
#include "controls/ToggleSwitch.h"
#include "controls/TolveLookAndFeel.h"
#include "processor/PluginProcessor.h"

#include <cstdio>

namespace
{
// Paints the component into an offscreen software ARGB image that is sized to its bounds times
// `scale`. Each timed run repeats the paint 200 times, and the result is the median run divided by
// 200, so it is the cost of one paint. Example: a 117x22 control at 2.4 gets a 281x53 image, from
// 280.8 and 52.8 rounded.
double paintMilliseconds (juce::Component& component, float scale, int runs)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) component.getWidth() * scale),
                       juce::roundToInt ((float) component.getHeight() * scale), true, juce::SoftwareImageType());
    constexpr int paintsPerRun = 200;
    const auto figures = editorbench::time (runs, [&] {
        for (int i = 0; i < paintsPerRun; ++i)
        {
            // A fresh Graphics for each paint starts without a transform, so the scale is applied
            // once per paint. On a reused context the scale transforms would compound.
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            component.paintEntireComponent (g, false);
        }
    });
    // The median is taken over the runs, then divided down to one paint.
    return editorbench::spread (figures).median / paintsPerRun;
}

// The embedded thumb SVG text goes through softenSwitchReflections before parsing. If the XML does
// not parse, the switch gets a null thumb.
std::unique_ptr<juce::Drawable> switchThumb()
{
    const auto xml = juce::XmlDocument::parse (tolve::softenSwitchReflections (
        juce::String::fromUTF8 (BinaryData::switch_thumb_svg, BinaryData::switch_thumb_svgSize)));
    return xml != nullptr ? juce::Drawable::createFromSVG (*xml) : nullptr;
}

const editorbench::Section switchesAndSliders ("switches and sliders", [] (int runs) {
    tolve::LookAndFeel lf;
    DelayProcessor processor;
    const juce::Font mono (lf.monoRegular);
    auto& parameters = processor.parameters;

    // Materials are made once per process; make them before timing.
    tolve::makeSwitchCharcoalMaterial();
    tolve::makeVerticalSwitchMaterial();

    // The switch is bound to the "sync" parameter, which the lever-movement timing below flips to
    // start its animation.
    tolve::ToggleSwitch sync (*parameters.getParameter ("sync"), "SYNC", "MS", switchThumb(), nullptr);
    sync.font = mono;
    sync.setSize (117, 22);
    tolve::ThreePositionSwitch filter (*parameters.getParameter ("filterType"), mono, { "HP", "NH", "LP" }, { 0, 2, 1 },
                                       nullptr);
    filter.setSize (40, 65);
    tolve::EnvelopeSlider envelope (mono);
    envelope.labelBelow = true;
    envelope.envelopeLevel = 0.6f;
    envelope.setSize (100, 38);
    envelope.resized();
    kestrun::InputTrimControl trim (parameters, mono);
    // Only the width and height matter to paintMilliseconds, so the position given here does not
    // change the image size.
    trim.setBounds (316, 349, 25, 84);

    juce::ToggleButton stockToggle ("SYNC");
    stockToggle.setSize (117, 22);
    juce::Slider stockLinear (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    stockLinear.setSize (100, 38);
    juce::Slider stockVertical (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    stockVertical.setSize (25, 84);

    // Each row pairs one of our controls with a stock control painted at the same scales. The
    // stock vertical slider is painted for two rows.
    const struct
    {
        const char* name;
        juce::Component& ours;
        juce::Component& stock;
    } rows[] { { "ToggleSwitch 117x22", sync, stockToggle },
               { "ThreePositionSwitch 40x65", filter, stockVertical },
               { "EnvelopeSlider 100x38", envelope, stockLinear },
               { "InputTrimControl 25x84", trim, stockVertical } };

    std::printf ("%-28s %6s %12s %12s %8s\n", "paint", "scale", "ours ms", "stock ms", "ratio");
    for (const auto& row : rows)
        for (const auto scale : { 1.2f, 2.4f })
        {
            const auto ours = paintMilliseconds (row.ours, scale, runs);
            const auto stock = paintMilliseconds (row.stock, scale, runs);
            // A ratio above 1 means ours is slower. Example: 0.050 ms against 0.020 ms prints
            // 2.50.
            std::printf ("%-28s %6.1f %12.4f %12.4f %8.2f\n", row.name, scale, ours, stock, ours / stock);
        }

    // One lever movement: every tick of the animation repaints the switch once.
    for (const auto scale : { 1.2f, 2.4f })
    {
        // The per-paint cost is measured before the flip, while the switch is at rest.
        const auto perPaint = paintMilliseconds (sync, scale, runs);
        auto& p = *parameters.getParameter ("sync");
        // The value goes to whichever side it is not on, using 0.5 as the split. The lever
        // therefore moves the opposite way at each scale.
        p.setValueNotifyingHost (p.getValue() > 0.5f ? 0.0f : 1.0f);
        int ticks = 0;
        // The timer is driven by hand until the switch stops it. The 1000-tick cap ends the loop
        // if it never stops.
        while (sync.isTimerRunning() && ticks < 1000)
        {
            sync.timerCallback();
            ++ticks;
        }
        // The frame time assumes 60 Hz, which is about 16.7 ms per frame. Example: 12 ticks gives
        // 200 ms, and a 0.1 ms paint is 0.1 × 60 / 1000 × 100 = 0.60 % of each frame.
        std::printf ("lever movement at %.1f: %d frames (%.0f ms at 60 Hz), %.3f ms of painting, %.2f %% of those "
                     "frames' time\n",
                     scale, ticks, ticks * 1000.0 / 60.0, ticks * perPaint, 100.0 * perPaint * 60.0 / 1000.0);
    }
});
} // namespace

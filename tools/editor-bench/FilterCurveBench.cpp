// The filter curve's paint at the window's smallest and largest scale, against one fill of the same
// pixels as a floor. It repaints only when its cutoff, resonance, type or rate change, so at most
// on every tick of the editor's 30 Hz timer while the filter envelope moves the cutoff.

#include "EditorBench.h"

#include "editor/displays/FilterCurve.h"

#include <cstdio>

namespace
{
const editorbench::Section filterCurve ("filter curve", [] (int runs) {
    constexpr int paints = 200;
    for (const auto scale : { 1.2f, 2.4f })
    {
        tolve::FilterCurve curve;
        curve.setSize (111, 49);
        curve.setResonance (0.6f);
        curve.setType (1);
        juce::Image image (juce::Image::ARGB, juce::roundToInt (111 * scale), juce::roundToInt (49 * scale), true,
                           juce::SoftwareImageType());

        // A sweep of the cutoff, as the envelope would move it: every paint draws a new curve.
        int step = 0;
        const auto curvePaints = editorbench::time (runs, [&] {
            for (int i = 0; i < paints; ++i)
            {
                curve.setCutoff (100.0f * std::pow (2.0f, (float) (step++ % 64) / 8.0f));
                juce::Graphics g (image);
                g.addTransform (juce::AffineTransform::scale (scale));
                curve.paintEntireComponent (g, true);
            }
        });
        const auto fills = editorbench::time (runs, [&] {
            for (int i = 0; i < paints; ++i)
            {
                juce::Graphics g (image);
                g.fillAll (juce::Colour (0xff000000u + (juce::uint32) i));
            }
        });
        const auto c = editorbench::spread (curvePaints), f = editorbench::spread (fills);
        std::printf ("scale %.1f: %.3f ms per paint (best %.3f, worst %.3f); one fill of its pixels %.4f ms; "
                     "ratio %.0f\n",
                     (double) scale, c.median / paints, c.best / paints, c.worst / paints, f.median / paints,
                     c.median / f.median);
    }
});
} // namespace

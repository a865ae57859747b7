// Gallery pages for the filter response curve: each type at resonance 0 and 1, cutoffs at the
// ends of the axis and beyond them, and several sample rates, at 1x and 2x.

#include "Gallery.h"

#include "controls/Palette.h"
#include "editor/displays/FilterCurve.h"

#include <algorithm>
#include <limits>

namespace
{
struct Setting
{
    int type;
    float cutoff, resonance, rate;
};

// One curve per setting at the panel's size of the screen (111 x 49), three to a row.
juce::Image strip (const std::vector<Setting>& settings, float scale)
{
    const auto gap = juce::roundToInt (8.0f * scale);
    std::vector<juce::Image> rows, shots;
    for (const auto& s : settings)
    {
        tolve::FilterCurve curve;
        curve.setSize (111, 49);
        curve.setType (s.type);
        curve.setCutoff (s.cutoff);
        curve.setResonance (s.resonance);
        curve.setSampleRate (s.rate);
        shots.push_back (gallery::snapshot (curve, scale, tolve::palette::panel));
        if (shots.size() == 3)
        {
            rows.push_back (gallery::row (shots, gap, tolve::palette::panel));
            shots.clear();
        }
    }
    if (! shots.empty())
        rows.push_back (gallery::row (shots, gap, tolve::palette::panel));

    int w = 1, h = 0;
    for (const auto& r : rows)
    {
        w = std::max (w, r.getWidth());
        h += r.getHeight() + gap;
    }
    juce::Image out (juce::Image::ARGB, w, std::max (1, h - gap), true, juce::SoftwareImageType());
    juce::Graphics g (out);
    g.fillAll (tolve::palette::panel);
    int y = 0;
    for (const auto& r : rows)
    {
        g.drawImageAt (r, 0, y);
        y += r.getHeight() + gap;
    }
    return out;
}

std::vector<gallery::Picture> atBothScales (const char* name, const std::vector<Setting>& settings)
{
    return { { juce::String (name) + "_1x", strip (settings, 1.0f) },
             { juce::String (name) + "_2x", strip (settings, 2.0f) } };
}

constexpr int hp = 0, lp = 1, notch = 2;
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

const gallery::Page filterCurve ("filter curve", [] {
    std::vector<gallery::Picture> pictures;
    const auto add = [&pictures] (const char* name, const std::vector<Setting>& settings) {
        for (auto& p : atBothScales (name, settings))
            pictures.push_back (std::move (p));
    };
    // Each type at resonance 0 and 1: the resonant high- and low-pass peaks leave the top.
    add ("filter_curve_types", { { hp, 1000.0f, 0.0f, 48000.0f },
                                 { hp, 1000.0f, 1.0f, 48000.0f },
                                 { lp, 1000.0f, 0.0f, 48000.0f },
                                 { lp, 1000.0f, 1.0f, 48000.0f },
                                 { notch, 1000.0f, 0.0f, 48000.0f },
                                 { notch, 1000.0f, 1.0f, 48000.0f } });
    // The ends of the axis, then beyond them (drawn as the ends), then NaN (the initial 20 Hz).
    add ("filter_curve_cutoffs", { { lp, 20.0f, 0.5f, 48000.0f },
                                   { lp, 20000.0f, 0.5f, 48000.0f },
                                   { hp, 20.0f, 0.0f, 48000.0f },
                                   { hp, 5.0f, 0.0f, 48000.0f },
                                   { lp, 40000.0f, 0.5f, 48000.0f },
                                   { lp, notANumber, 0.5f, 48000.0f } });
    // A 20 kHz low-pass at several rates: below 40.8 kHz the filter stops at 0.49 of the rate and
    // nothing is drawn above half the rate; a rate of 0 counts as 48 kHz.
    add ("filter_curve_rates", { { lp, 20000.0f, 0.3f, 22050.0f },
                                 { lp, 20000.0f, 0.3f, 32000.0f },
                                 { lp, 20000.0f, 0.3f, 44100.0f },
                                 { lp, 20000.0f, 0.3f, 96000.0f },
                                 { notch, 5000.0f, 0.3f, 8000.0f },
                                 { lp, 20000.0f, 0.3f, 0.0f } });
    return pictures;
});
} // namespace

/*
 * Shades each pixel of a square centred on the control at 4 pixels per unit. Pixels outside
 * [inner, outer) stay transparent; the others get white or black, with alpha from a radial
 * profile, a direction term and a fade near outer. Each row writes only its own pixels, so make
 * hands the rows to forEachRow while makePlain runs them in order.
 */
#include "artwork/GradualPanelSwell.h"

#include "artwork/ParallelRows.h"

#include <cmath>

namespace skin
{
namespace
{
juce::Image render (float innerF, float outerF, bool spread)
{
    const auto n = GradualPanelSwell::sideFor (outerF);
    juce::Image image (juce::Image::ARGB, n, n, true, juce::SoftwareImageType());
    if (! std::isfinite (innerF) || ! std::isfinite (outerF))
        return image;

    const auto inner = (double) innerF, outer = (double) outerF;
    juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);

    auto renderRow = [&] (int i) {
        const auto y = (i + 0.5) * 0.25 - outer;
        for (int j = 0; j < n; ++j)
        {
            const auto x = (j + 0.5) * 0.25 - outer;
            const auto r = std::sqrt (x * x + y * y);
            if (r < inner || r >= outer || r <= 0.0)
                continue;

            const auto c = std::clamp ((outer - r) / 7.0, 0.0, 1.0);
            const auto fade = c * c * (3.0 - 2.0 * c);
            // facing is +1 toward the upper left (y grows downward) and -1 toward the lower right.
            const auto facing = -(x + y) / (r * std::sqrt (2.0));
            const auto s = (r - inner) / 8.8;
            // s exp(-s^2/2) peaks at s = 1, which is 8.8 units outside inner, so |v| stays below
            // about 0.607 * 0.22 = 0.13.
            const auto v = s * std::exp (-0.5 * s * s) * facing * 0.22 * fade;
            bitmap.setPixelColour (j, i,
                                   v >= 0.0 ? juce::Colours::white.withAlpha ((float) v)
                                            : juce::Colours::black.withAlpha ((float) -v));
        }
    };

    if (spread)
        tolve::artwork::forEachRow (n, renderRow);
    else
        for (int i = 0; i < n; ++i)
            renderRow (i);
    return image;
}
} // namespace

int GradualPanelSwell::sideFor (float outer)
{
    if (! std::isfinite (outer) || outer <= 0.0f)
        return 1;
    return (int) std::clamp (std::ceil (8.0 * (double) outer), 1.0, 4096.0);
}

juce::Image GradualPanelSwell::make (float inner, float outer) { return render (inner, outer, true); }

juce::Image GradualPanelSwell::makePlain (float inner, float outer) { return render (inner, outer, false); }
} // namespace skin

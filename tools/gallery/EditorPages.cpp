// The whole editor as a window shows it, at its opening size and at its largest, for comparing
// with the design: every control at its place, the panel painted behind them.

#include "Gallery.h"

#include "editor/DelayEditor.h"

namespace
{
// Every pixel as a block, to judge the small lettering and the logo's edges.
juce::Image zoomed (const juce::Image& image, int factor)
{
    juce::Image out (juce::Image::ARGB, image.getWidth() * factor, image.getHeight() * factor, false,
                     juce::SoftwareImageType());
    juce::Graphics g (out);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (image, juce::AffineTransform::scale ((float) factor));
    return out;
}

const gallery::Page editor ("editor", [] {
    DelayProcessor processor;
    std::vector<gallery::Picture> pictures;
    for (const auto& [width, height] : { std::pair { 594, 548 }, std::pair { 1188, 1097 } })
    {
        DelayEditor window (processor);
        window.setSize (width, height);
        const auto shot = gallery::snapshot (window, 1.0f, juce::Colours::black);
        pictures.push_back ({ "editor-" + juce::String (width) + "x" + juce::String (height), shot });
        if (width == 594)
            pictures.push_back ({ "editor-594x548-header-4x", zoomed (shot.getClippedImage ({ 0, 0, 180, 60 }), 4) });
    }
    return pictures;
});
} // namespace

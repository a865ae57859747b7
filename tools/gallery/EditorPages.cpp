// The whole editor as a window shows it, at its opening size and at its largest, for comparing
// with the design: every control at its place, the panel painted behind them.

#include "Gallery.h"

#include "editor/DelayEditor.h"

namespace
{
const gallery::Page editor ("editor", [] {
    DelayProcessor processor;
    std::vector<gallery::Picture> pictures;
    for (const auto& [width, height] : { std::pair { 594, 548 }, std::pair { 1188, 1097 } })
    {
        DelayEditor window (processor);
        window.setSize (width, height);
        pictures.push_back ({ "editor-" + juce::String (width) + "x" + juce::String (height),
                              gallery::snapshot (window, 1.0f, juce::Colours::black) });
    }
    return pictures;
});
} // namespace

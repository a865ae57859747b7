/*
 * Hosts the panel at its fixed design size and scales it to the window with a single transform,
 * within the size limits and aspect ratio from the layout.
 */
#include "editor/DelayEditor.h"

#include "controls/Palette.h"
#include "editor/PanelLayout.h"

#include <cmath>

using namespace tolve;

DelayEditor::DelayEditor (DelayProcessor& p) : juce::AudioProcessorEditor (p), content (p)
{
    addAndMakeVisible (content);
    setResizable (true, false);
    setResizeLimits (layout::openWidth, layout::openHeight, layout::maxWidth, layout::maxHeight);
    getConstrainer()->setFixedAspectRatio (layout::aspectRatio);
    setSize (layout::openWidth, layout::openHeight);
}

DelayEditor::~DelayEditor() = default;

// At 594 x 548 the width gives 1.2, and 457 x 1.2 rounds to 548, which is not above the height, so
// 1.2 stands. A window of zero width or zero height gives 0.
float DelayEditor::contentScaleFor (int width, int height)
{
    auto s = (float) width / (float) layout::designWidth;
    if (height < juce::roundToInt ((float) layout::designHeight * s))
        s = (float) height / (float) layout::designHeight;
    return std::isfinite (s) && s > 0.0f ? s : 0.0f;
}

void DelayEditor::paint (juce::Graphics& g) { g.fillAll (palette::base); }

void DelayEditor::resized()
{
    content.setBounds (0, 0, layout::designWidth, layout::designHeight);
    // A window without area keeps the last scale: a transform that squashes to nothing has no inverse.
    if (const auto s = contentScaleFor (getWidth(), getHeight()); s > 0.0f)
        content.setTransform (juce::AffineTransform::scale (s));
}

/*
 * Builds and paints the panel's fixed lettering and recessed shapes. The four outlines are parsed
 * from SVG text on first use and kept in a function-local static. Every painter layers the same
 * steps: a light or dark offset copy, a fill, and an inner shadow from makeInnerShadowShape.
 * fillInnerShadow clips that shadow to the path, so it cannot spill outside.
 */
#include "artwork/PanelEngraving.h"

#include "artwork/PanelLetterforms.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tolve
{
namespace
{
// Returns an empty path when the text fails to parse or yields no drawable, so a broken letterform
// draws nothing.
juce::Path outlineOf (const char* svg)
{
    const auto xml = juce::XmlDocument::parse (juce::String (svg));
    if (xml == nullptr)
        return {};
    const auto drawable = juce::Drawable::createFromSVG (*xml);
    return drawable != nullptr ? drawable->getOutlineAsPath() : juce::Path();
}

juce::Path shifted (const juce::Path& path, float dx, float dy)
{
    auto p = path;
    p.applyTransform (juce::AffineTransform::translation (dx, dy));
    return p;
}

// The save state undoes the clip and the colour on return, so callers go on drawing unclipped.
void fillInnerShadow (juce::Graphics& g, const juce::Path& path, float margin, float dx, float dy, float alpha)
{
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (path);
    g.setColour (juce::Colours::black.withAlpha (alpha));
    g.fillPath (makeInnerShadowShape (path, margin, { dx, dy }));
}

// The dark copy sits up and the pale copy sits down, and both are painted before the fill, so only
// thin slivers above and below the outline stay visible. A strength of 0.5 gives alphas 0.21 and
// 0.15.
void drawLips (juce::Graphics& g, const juce::Path& path, float strength)
{
    g.setColour (juce::Colours::black.withAlpha (0.42f * strength));
    g.fillPath (shifted (path, 0.0f, -0.25f));
    g.setColour (juce::Colour (0xffc4cdd0).withAlpha (0.3f * strength));
    g.fillPath (shifted (path, 0.0f, 0.42f));
}
} // namespace

juce::Path makeInnerShadowShape (const juce::Path& path, float margin, juce::Point<float> offset)
{
    const auto b = path.getBounds();
    juce::Path shape;
    // The max keeps the frame size non-negative when a negative margin exceeds half the bounds.
    shape.addRectangle (b.getX() - margin, b.getY() - margin, std::max (b.getWidth() + 2.0f * margin, 0.0f),
                        std::max (b.getHeight() + 2.0f * margin, 0.0f));
    shape.addPath (path, juce::AffineTransform::translation (offset));
    // Even-odd filling makes the shifted path a hole in the frame whichever way its contours run.
    shape.setUsingNonZeroWinding (false);
    return shape;
}

const std::array<juce::Path, 4>& tolvePanelOutlines()
{
    // A local static is initialised once, on the first call, and C++11 makes that initialisation
    // thread-safe.
    static const std::array<juce::Path, 4> outlines {
        outlineOf (TOLVE_SVG_OPEN_200X60 TOLVE_LETTERS_DELAY TOLVE_SVG_CLOSE),
        outlineOf (TOLVE_SVG_OPEN_200X60 TOLVE_LETTERS_LOCK TOLVE_SVG_CLOSE),
        outlineOf (TOLVE_SVG_OPEN_200X60 TOLVE_LETTERS_FILTER TOLVE_SVG_CLOSE),
        outlineOf (TOLVE_SVG_OPEN_200X60 TOLVE_LETTERS_WORDMARK TOLVE_SVG_CLOSE),
    };
    return outlines;
}

void drawTolveEngraving (juce::Graphics& g, const juce::Path& path, bool amber, bool dim)
{
    const auto b = path.getBounds();

    g.setColour (juce::Colours::white.withAlpha (dim ? 0.08f : 0.13f));
    g.fillPath (shifted (path, 0.11f, 0.2f));

    juce::Colour top, bottom;
    // Amber takes precedence: with both flags set the gradient stays amber, and dim only lowers
    // the highlight alpha to 0.08.
    if (amber)
        top = juce::Colour (0xffa97222), bottom = juce::Colour (0xffcf933b);
    else if (dim)
        top = juce::Colour (0xff454d51), bottom = juce::Colour (0xff61696e);
    else
        top = juce::Colour (0xff586167), bottom = juce::Colour (0xff737b80);
    g.setGradientFill (juce::ColourGradient (top, b.getX(), b.getY(), bottom, b.getX(), b.getBottom(), false));
    g.fillPath (path);

    fillInnerShadow (g, path, 2.0f, 0.18f, 0.28f, 0.5f);
}

void drawRecessedPanelMark (juce::Graphics& g, const juce::Path& path, juce::Colour fill, float depth, float opacity,
                            float strength)
{
    juce::Graphics::ScopedSaveState state (g);
    // The layer lets the lips, fill and shadow overlap at their own alphas, then fades the
    // finished group once by opacity.
    g.beginTransparencyLayer (opacity);
    drawLips (g, path, strength);
    g.setColour (fill);
    g.fillPath (path);
    // A margin of depth + 2 keeps the frame beyond the path even after it moves down by depth. The
    // shadow then lines the top edge, depth tall.
    fillInnerShadow (g, path, depth + 2.0f, 0.0f, depth, 0.65f * strength);
    g.endTransparencyLayer();
}

void drawRecessedPanelCut (juce::Graphics& g, const juce::Path& path)
{
    drawLips (g, path, 1.0f);
    g.setColour (juce::Colour (0xff111719).withAlpha (0.66f));
    g.fillPath (path);
    fillInnerShadow (g, path, 2.0f, 0.0f, 0.4f, 0.65f);
}
} // namespace tolve

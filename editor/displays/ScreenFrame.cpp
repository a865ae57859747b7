/*
 * Implements the screen's four layers. Each function first rejects a rectangle that is not finite
 * or has no area. It then saves the context's state and clips its drawing to the rounded screen
 * shape, or a slightly smaller one. The recess goes under the content. Glass, inner rim and rim
 * edge are meant to be drawn over it in that order, and the shared helpers build the rounded shape
 * and skip empty gradient fills.
 */
#include "editor/displays/ScreenFrame.h"

#include "controls/Palette.h"

#include <cmath>

namespace tolve
{
namespace
{
const juce::Colour black = juce::Colours::black;
const juce::Colour white = juce::Colours::white;

// NaN sizes fail the > 0 tests, so they are rejected as well.
bool drawable (juce::Rectangle<float> r) { return r.isFinite() && r.getWidth() > 0.0f && r.getHeight() > 0.0f; }

juce::Path roundedRectangle (juce::Rectangle<float> r, float corner)
{
    juce::Path p;
    // A negative corner is drawn as a square corner.
    p.addRoundedRectangle (r, std::max (corner, 0.0f));
    return p;
}

void fillWithGradient (juce::Graphics& g, juce::Rectangle<float> area, juce::ColourGradient gradient)
{
    if (area.isEmpty())
        return;
    g.setGradientFill (gradient);
    g.fillRect (area);
}
} // namespace

void drawScreenRecess (juce::Graphics& g, juce::Rectangle<float> r, float corner)
{
    if (! drawable (r))
        return;
    const juce::Graphics::ScopedSaveState saved (g);
    const auto shape = roundedRectangle (r, corner);
    g.setColour (palette::well);
    g.fillPath (shape);
    // The well is filled first and then used as the clip, so the 12 px shadow band below stays
    // inside the rounded corners.
    g.reduceClipRegion (shape);
    fillWithGradient (
        g, r.withHeight (12.0f),
        juce::ColourGradient::vertical (black.withAlpha (0.3f), r.getY(), black.withAlpha (0.0f), r.getY() + 12.0f));
}

void drawScreenGlass (juce::Graphics& g, juce::Rectangle<float> r, float corner)
{
    if (! drawable (r))
        return;
    const juce::Graphics::ScopedSaveState saved (g);
    const auto shape = roundedRectangle (r, corner);
    g.reduceClipRegion (shape);
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();

    // A sheen over the top 45 % of the glass, fading from faint white to nothing.
    fillWithGradient (g, r.withHeight (0.45f * h),
                      juce::ColourGradient::vertical (white.withAlpha (0.05f), y, white.withAlpha (0.0f), y + 0.45f * h));

    // A slanted glare wedge at the left: 42 % of the width along the top, narrowing to 22 % at the
    // bottom.
    juce::Path wedge;
    wedge.startNewSubPath (x, y);
    wedge.lineTo (x + 0.42f * w, y);
    wedge.lineTo (x + 0.22f * w, y + h);
    wedge.lineTo (x, y + h);
    wedge.closeSubPath();
    g.setGradientFill (
        juce::ColourGradient (white.withAlpha (0.045f), x, y, white.withAlpha (0.0f), x + 0.42f * w, y + h, false));
    g.fillPath (wedge);

    juce::RectangleList<float> scanLines;
    // One-pixel lines every 3 px, starting 2 px below the top. With h = 10 they fall at y + 2, y +
    // 5 and y + 8. They are collected into one list and filled in a single call, unmerged, so each
    // stays a separate rectangle.
    for (int i = 0;; ++i)
    {
        const auto yy = y + 2.0f + 3.0f * (float) i;
        if (! (yy < y + h))
            break;
        scanLines.addWithoutMerging ({ x, yy, w, 1.0f });
    }
    g.setColour (black.withAlpha (0.05f));
    g.fillRectList (scanLines);

    // Radial from the centre out to the top-left corner's distance. The colour stop at 0.72 keeps
    // the inner part clear, so only the corners darken.
    juce::ColourGradient vignette (black.withAlpha (0.0f), x + 0.5f * w, y + 0.5f * h, black.withAlpha (0.2f), x, y,
                                   true);
    vignette.addColour (0.72, black.withAlpha (0.0f));
    g.setGradientFill (vignette);
    g.fillPath (shape);
}

void drawScreenInnerRim (juce::Graphics& g, juce::Rectangle<float> r, float corner, float s)
{
    // s must be positive and finite: the negated test also rejects NaN. Every shadow size below is
    // a multiple of it.
    if (! drawable (r) || ! (s > 0.0f) || ! std::isfinite (s))
        return;
    const juce::Graphics::ScopedSaveState saved (g);
    // The clip is 0.6 px inside the bezel, with a matching smaller corner, so the shadows start
    // just inside the rim edge.
    g.reduceClipRegion (roundedRectangle (r.reduced (0.6f), corner - 0.4f));
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();

    // The top shadow is 8 s tall. The extra stops keep it dense near the bezel and then thin it
    // fast.
    auto top = juce::ColourGradient::vertical (black.withAlpha (0.9f), y + 0.8f * s, black.withAlpha (0.0f),
                                               y + 8.0f * s);
    top.addColour (0.18, black.withAlpha (0.72f));
    top.addColour (0.55, black.withAlpha (0.24f));
    fillWithGradient (g, { x, y, w, 8.0f * s }, top);

    fillWithGradient (
        g, { x, y, 4.0f * s, h },
        juce::ColourGradient::horizontal (black.withAlpha (0.48f), x + 0.7f * s, black.withAlpha (0.0f), x + 4.0f * s));
    // The right shadow mirrors the left one at the same 4 s width, but starts a little lighter
    // (0.4 against 0.48).
    fillWithGradient (g, { x + w - 4.0f * s, y, 4.0f * s, h },
                      juce::ColourGradient::horizontal (black.withAlpha (0.4f), x + w - 0.7f * s,
                                                        black.withAlpha (0.0f), x + w - 4.0f * s));
}

void drawScreenRimEdge (juce::Graphics& g, juce::Rectangle<float> r, float corner, juce::Colour edge)
{
    if (! drawable (r))
        return;
    const juce::Graphics::ScopedSaveState saved (g);
    // Inset by half a pixel so that a 1 px stroke along it stays within r. The size never goes
    // below 0.
    const juce::Rectangle<float> inner (r.getX() + 0.5f, r.getY() + 0.5f, std::max (r.getWidth() - 1.0f, 0.0f),
                                        std::max (r.getHeight() - 1.0f, 0.0f));
    // At least 0.1, so a corner of 0 or less still gives a positive radius.
    const auto radius = std::max (corner - 0.2f, 0.1f);

    // Dark at the top, reaching the edge colour 35 % of the way down and holding it to the bottom.
    juce::ColourGradient outline = juce::ColourGradient::vertical (black.withAlpha (0.88f), r.getY(),
                                                                   edge.withAlpha (0.35f), r.getBottom());
    outline.addColour (0.35, edge.withAlpha (0.35f));
    g.setGradientFill (outline);
    g.drawRoundedRectangle (inner, radius, 1.0f);

    // The highlight rises only k above the inner bottom, so it lights the lower edge and the start
    // of its corners.
    const auto k = 0.85f * radius;
    // Two passes over the same outline: a wide, faint stroke, then a narrow, brighter one.
    for (const auto& [alpha, width] : { std::pair { 0.045f, 1.8f }, std::pair { 0.17f, 0.75f } })
    {
        juce::ColourGradient lip = juce::ColourGradient::vertical (white.withAlpha (0.0f), inner.getBottom() - k,
                                                                   white.withAlpha (alpha), inner.getBottom());
        lip.addColour (0.35, white.withAlpha (0.12f * alpha));
        lip.addColour (0.7, white.withAlpha (0.55f * alpha));
        g.setGradientFill (lip);
        g.drawRoundedRectangle (inner, radius, width);
    }
}
} // namespace tolve

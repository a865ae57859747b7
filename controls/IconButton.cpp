/*
 * Draws a bar-segment button with an icon path, and turns SVG data into such a path. pathFromSVG
 * loads the drawable and walks its tree, collecting the outline of each shape with a visible fill
 * or stroke under its groups' transforms. paintButton scales a copy of the icon into a 14 by 10
 * box at the centre and fills or strokes it, amber while down.
 */
#include "controls/IconButton.h"

#include "controls/BarSegment.h"
#include "controls/Palette.h"
#include "resources/SvgLoading.h"

namespace tolve
{
namespace
{
// One path holds one fill rule: it stays even-odd only when every visible shape is even-odd.
void addVisibleOutlines (const juce::Drawable& drawable, juce::Path& into, bool& anyNonZero)
{
    if (auto* shape = dynamic_cast<const juce::DrawableShape*> (&drawable))
    {
        // A shape counts if it has a visible fill, or a visible stroke of non-zero thickness.
        const auto stroked = ! shape->getStrokeFill().isInvisible() && shape->getStrokeType().getStrokeThickness() > 0;
        if (stroked || ! shape->getFill().isInvisible())
        {
            const auto outline = shape->getOutlineAsPath();
            anyNonZero = anyNonZero || outline.isUsingNonZeroWinding();
            into.addPath (outline);
        }
        // Shapes are leaves: their own children are not walked.
        return;
    }

    juce::Path children;
    for (auto* child : drawable.getChildren())
        if (auto* d = dynamic_cast<const juce::Drawable*> (child))
            addVisibleOutlines (*d, children, anyNonZero);
    // Children are gathered in their own path, so this drawable's transform applies to all of them
    // at once.
    into.addPath (children, drawable.getTransform());
}
} // namespace

IconButton::IconButton (const juce::String& name) : juce::Button (name) {}

juce::Path IconButton::pathFromSVG (const char* data, int size)
{
    juce::Path path;
    if (const auto drawable = loadSVG (data, size))
    {
        bool anyNonZero = false;
        addVisibleOutlines (*drawable, path, anyNonZero);
        // Non-zero winding if any shape used it or nothing was collected; when loading fails the
        // result stays empty.
        path.setUsingNonZeroWinding (anyNonZero || path.isEmpty());
    }
    return path;
}

void IconButton::paintButton (juce::Graphics& g, bool, bool down)
{
    const auto b = getLocalBounds().toFloat();
    drawBarSegment (g, b, 4.8f, roundLeft, roundRight, down);

    if (icon.isEmpty())
        return;

    auto shape = icon;
    const juce::Rectangle<float> box (b.getCentreX() - 7.0f, b.getCentreY() - 5.0f, 14.0f, 10.0f);
    // Scaled on a copy with its aspect ratio kept, so the stored icon keeps its own coordinates.
    shape.applyTransform (shape.getTransformToScaleToFit (box, true));
    g.setColour (down ? palette::amber : palette::label);
    if (filled)
        g.fillPath (shape);
    else
        g.strokePath (shape, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace tolve

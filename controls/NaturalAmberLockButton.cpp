/*
 * Implements the lock button as a round photographed stone with a caption, fading between an unlit
 * face and a lit face. setFaceArtwork keeps the lit image and makes a darkened, nearly grey copy
 * for the unlit face. buttonStateChanged and timerCallback move `level` toward the toggle state
 * with a 45 ms time constant. stoneFor keeps downsampled faces and a composite at the current
 * level in a cache, rebuilding only what a size or level change makes stale. paintButton draws on
 * a 112-unit square scaled and centred in the component.
 */
#include "controls/NaturalAmberLockButton.h"

#include <cmath>

namespace skin
{
namespace
{
constexpr float stoneX = 12.0f, stoneSize = 88.0f;

juce::Image argbCopy (const juce::Image& source)
{
    // A copy is made even for ARGB, because JUCE images share pixel data, and the darkening must
    // not write into the caller's image.
    return source.getFormat() == juce::Image::ARGB ? source.createCopy() : source.convertedToFormat (juce::Image::ARGB);
}

// Each halving averages 2 x 2 blocks, so the photograph is filtered instead of point-sampled on
// its way down to a hundred-odd pixels.
std::vector<juce::Image> halvings (const juce::Image& source)
{
    std::vector<juce::Image> levels;
    if (source.isValid())
        levels.push_back (source);
    // Halving stops after the first level under 64 in either dimension: 1200 gives 600, 300, 150,
    // 75 and then 37.
    while (! levels.empty() && levels.back().getWidth() >= 64 && levels.back().getHeight() >= 64)
        levels.push_back (levels.back().rescaled (levels.back().getWidth() / 2, levels.back().getHeight() / 2,
                                                  juce::Graphics::highResamplingQuality));
    return levels;
}

// The face at size x size pixels, from the smallest halving that is still at least that large.
juce::Image shrunk (const std::vector<juce::Image>& levels, int size)
{
    // Walks from the smallest level up. With levels down to 37 and a size of 132, 37 and 75 are
    // too small, so 150 is rescaled to 132.
    for (auto level = levels.rbegin(); level != levels.rend(); ++level)
        if (level->getWidth() >= size && level->getHeight() >= size)
            return level->rescaled (size, size, juce::Graphics::highResamplingQuality);
    // A source smaller than `size` is scaled up from the full image; an empty list gives an
    // invalid image.
    return levels.empty() ? juce::Image() : levels.front().rescaled (size, size, juce::Graphics::highResamplingQuality);
}
} // namespace

NaturalAmberLockButton::NaturalAmberLockButton (const juce::String& caption) : juce::ToggleButton (caption) {}

NaturalAmberLockButton::~NaturalAmberLockButton() { stopTimer(); }

juce::Colour NaturalAmberLockButton::darkened (juce::Colour c)
{
    // Luminance from 0 to 1, using the Rec. 709 weights.
    const auto l = (0.2126f * c.getRed() + 0.7152f * c.getGreen() + 0.0722f * c.getBlue()) / 255.0f;
    const auto l2 = l * l;
    // grey = 6 + 31l + 74l⁵, so black gives 6, mid-grey (0.5) gives about 24 and white gives 111;
    // the face stays dark, with its highlights kept. Blue gets 2 more, with the cap keeping it
    // within 255.
    const auto grey = juce::jlimit (0, 255, juce::roundToInt (6.0f + 31.0f * l + 74.0f * l2 * l2 * l));
    return juce::Colour ((juce::uint8) grey, (juce::uint8) grey, (juce::uint8) (std::min (grey, 253) + 2), c.getAlpha());
}

void NaturalAmberLockButton::setFaceArtwork (const juce::Image& face, const juce::Image& unlitFace)
{
    faceLit = face;
    faceDark = {};
    // The unlit face is used if it is given; otherwise the lit face is darkened.
    const auto& source = unlitFace.isValid() ? unlitFace : face;
    if (source.isValid())
    {
        faceDark = argbCopy (source);
        // Straight through the pixel memory: a face is over a million pixels.
        juce::Image::BitmapData pixels (faceDark, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < pixels.height; ++y)
        {
            // Stored pixels are premultiplied, so each one is unpremultiplied before darkening;
            // getPixelARGB premultiplies the result again, keeping alpha.
            auto* row = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));
            for (int x = 0; x < pixels.width; ++x)
                row[x] = darkened (juce::Colour (row[x].getUnpremultiplied())).getPixelARGB();
        }
    }
    // Clearing the cache makes stoneFor rebuild from the new artwork.
    shown = {};

    stopTimer();
    level = target();
    repaint();
}

bool NaturalAmberLockButton::hitTest (int x, int y)
{
    const auto bounds = getLocalBounds().toFloat();
    // 0.4017857 × 112 = 45, one unit beyond the stone's 44 radius.
    const auto radius = std::min (bounds.getWidth(), bounds.getHeight()) * 0.4017857f;
    return bounds.getCentre().getDistanceFrom ({ (float) x, (float) y }) <= radius;
}

void NaturalAmberLockButton::buttonStateChanged()
{
    juce::ToggleButton::buttonStateChanged();
    if (! isShowing())
    {
        stopTimer();
        level = target();
    }
    else if (std::abs (level - target()) > 0.001f && ! isTimerRunning())
    {
        lastMs = juce::Time::getMillisecondCounterHiRes();
        startTimerHz (60);
    }
    repaint();
}

void NaturalAmberLockButton::timerCallback()
{
    const auto now = juce::Time::getMillisecondCounterHiRes();
    const auto dt = juce::jlimit (0.0, 100.0, now - lastMs);
    lastMs = now;
    const auto goal = target();
    // 45 ms here, against 30 ms for the lamp toggle.
    level = goal + (level - goal) * (float) std::exp (-dt / 45.0);
    if (std::abs (goal - level) < 0.005f || ! isShowing())
    {
        level = goal;
        stopTimer();
    }
    repaint();
}

const juce::Image& NaturalAmberLockButton::stoneFor (int pixels)
{
    // A new pixel size rescales the faces; the halvings are built only once per artwork.
    if (shown.size != pixels)
    {
        if (shown.litLevels.empty() && shown.darkLevels.empty())
        {
            shown.litLevels = halvings (faceLit);
            shown.darkLevels = halvings (faceDark);
        }
        shown.size = pixels;
        shown.lit = shrunk (shown.litLevels, pixels);
        shown.dark = shrunk (shown.darkLevels, pixels);
        // A level is never negative, so -1 forces a new composite.
        shown.composedLevel = -1.0f;
    }

    if (shown.composedLevel != level && (shown.lit.isValid() || shown.dark.isValid()))
    {
        // A composite of the same size is reused, but cleared so old pixels do not show through
        // transparent areas.
        if (shown.composed.getWidth() != pixels)
            shown.composed = juce::Image (juce::Image::ARGB, pixels, pixels, true);
        else
            shown.composed.clear (shown.composed.getBounds());
        juce::Graphics g (shown.composed);
        if (shown.dark.isValid())
            g.drawImageAt (shown.dark, 0, 0);
        else
            g.fillAll (juce::Colour (0xff242527));
        // The lit face is laid over the dark one at opacity `level`, so 0.5 gives an even blend.
        if (level > 0.0f && shown.lit.isValid())
        {
            g.setOpacity (level);
            g.drawImageAt (shown.lit, 0, 0);
        }
        shown.composedLevel = level;
    }
    // The result is invalid when neither face exists, and paintButton then fills a flat ellipse
    // instead.
    return shown.composed;
}

void NaturalAmberLockButton::paintButton (juce::Graphics& g, bool, bool down)
{
    const auto bounds = getLocalBounds().toFloat();
    // A 224 x 200 component gives s = 200 / 112 ≈ 1.79, and the square is centred in it.
    const auto s = std::min (bounds.getWidth(), bounds.getHeight()) / 112.0f;
    if (! (s > 0.0f))
        return;

    juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (
        juce::AffineTransform::scale (s).translated (bounds.getCentreX() - 56.0f * s, bounds.getCentreY() - 56.0f * s));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    // Pressed, the stone drops to 12.85; when fully lit it rests at 12.28.
    const auto top = down ? 12.85f : 12.0f + 0.28f * level;
    const juce::Rectangle<float> stone (stoneX, top, stoneSize, stoneSize);

    g.setColour (juce::Colours::black.withAlpha (0.65f));
    // The shadow reaches 0.7 beyond the stone on each side and sits 0.7 higher.
    g.fillEllipse (11.3f, top - 0.7f, 89.4f, 89.4f);

    {
        juce::Graphics::ScopedSaveState clipped (g);
        juce::Path outline;
        outline.addEllipse (stone);
        g.reduceClipRegion (outline);

        // The stone's size in device pixels includes both this scale and the display scale: s = 1
        // on a 2x display gives 176. It is clamped to 1..4096.
        const auto pixels = juce::jlimit (
            1, 4096, (int) std::ceil (stoneSize * g.getInternalContext().getPhysicalPixelScaleFactor()));
        const auto& face = stoneFor (pixels);
        if (face.isValid())
        {
            // Images are drawn with the current colour's alpha: the shadow's must not carry over.
            g.setOpacity (1.0f);
            g.drawImage (face, stone, juce::RectanglePlacement::stretchToFit);
        }
        else
        {
            g.setColour (juce::Colour (0xff242527));
            g.fillEllipse (stone);
        }
        if (down)
        {
            g.setColour (juce::Colours::black.withAlpha (0.07f));
            g.fillEllipse (stone);
        }
    }

    juce::GlyphArrangement glyphs;
    // The caption is fitted on one line, centred on the stone's square.
    glyphs.addFittedText (font, getButtonText(), stone.getX(), stone.getY(), stone.getWidth(), stone.getHeight(),
                          juce::Justification::centred, 1);
    juce::Path caption;
    glyphs.createPath (caption);

    // When lit, glowing strokes are scaled by the level; when dark, a faint light offset 0.3 below
    // makes the caption look engraved.
    if (level > 0.001f)
    {
        const juce::PathStrokeType::JointStyle curved = juce::PathStrokeType::curved;
        g.setColour (juce::Colour (0xffff9c24).withAlpha (0.14f * level));
        g.strokePath (caption, juce::PathStrokeType (2.2f, curved, juce::PathStrokeType::rounded));
        g.setColour (juce::Colour (0xffffc66a).withAlpha (0.32f * level));
        g.strokePath (caption, juce::PathStrokeType (0.8f, curved, juce::PathStrokeType::rounded));
    }
    else
    {
        g.setColour (juce::Colours::white.withAlpha (0.055f));
        g.fillPath (caption, juce::AffineTransform::translation (0.0f, 0.3f));
    }
    // The caption fill goes from near-black to warm white as the level rises.
    g.setColour (juce::Colour (0xff09090b).interpolatedWith (juce::Colour (0xfffff0d4), level));
    g.fillPath (caption);
}
} // namespace skin

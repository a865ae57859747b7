/*
 * Paints the lever switches and their captions. drawTactileSwitch lays out the slot, lever shadow,
 * thumb art and face from the slot width, then passes each caption to drawSwitchCaption. That
 * function looks the caption's glyph and glow outlines up in one process-wide cache, keyed by
 * everything that changes them. Glow outlines are built only the first time a caption is drawn
 * lit, so a caption that is never lit costs one path fill per paint.
 */
#include "controls/TactileSwitch.h"

#include "controls/AmberLed.h"
#include "controls/CharcoalSlot.h"

#include <array>
#include <vector>

namespace tolve
{
namespace
{
// Widest and faintest first, so each narrower, stronger stroke is filled over the one before;
// widths are in caption coordinates and pair with the alphas by index.
constexpr float glowWidths[] { 1.6f, 0.85f, 0.4f };
constexpr float glowAlphas[] { 0.03f, 0.07f, 0.14f };

// A caption's glyph outline and the outlines of its three glow strokes. Laying out and stroking text
// is most of a switch's paint, and a switch repaints every frame while its lever moves, always with
// the same few captions.
struct CaptionShapes
{
    juce::Path glyphs;
    std::array<juce::Path, 3> glow;
    bool glowMade = false;
};

// Everything that changes a caption's outlines. The pixel scale is part of the key because the
// glow strokes are flattened at that scale, so the same caption at another display scale gets its
// own entry.
struct CaptionKey
{
    juce::String text;
    juce::Typeface::Ptr typeface; // held, so a freed face's address cannot come back as another
    juce::String fontDescription;
    juce::Rectangle<float> box;
    // The justification's raw flags, kept as an int so the key compares by value.
    int justification;
    float pixelScale;

    bool operator== (const CaptionKey& o) const
    {
        return text == o.text && typeface == o.typeface && fontDescription == o.fontDescription && box == o.box
               && justification == o.justification && pixelScale == o.pixelScale;
    }
};

// Painting happens on the message thread, but tests and tools may paint from others.
const CaptionShapes& captionShapes (const CaptionKey& key, const juce::Font& font, bool lit)
{
    // One lock and cache for every switch in the process. Entries are held by unique_ptr, so the
    // vector's growth never moves a CaptionShapes that an earlier call returned a reference to.
    static juce::CriticalSection lock;
    static std::vector<std::pair<CaptionKey, std::unique_ptr<CaptionShapes>>> cache;
    const juce::ScopedLock scoped (lock);

    // A linear search, which stays cheap because the cache never holds more than 64 entries.
    auto found = std::find_if (cache.begin(), cache.end(), [&] (const auto& entry) { return entry.first == key; });
    if (found == cache.end())
    {
        // When full, the whole cache is dropped rather than one entry evicted, so the next caption
        // starts again from an empty cache.
        if (cache.size() >= 64) // a handful of captions at a few scales; anything more is stale
            cache.clear();
        auto shapes = std::make_unique<CaptionShapes>();
        juce::GlyphArrangement arrangement;
        // One line, with a minimum horizontal scale of 1, so text too wide for the box is never
        // squeezed narrower than its natural width.
        arrangement.addFittedText (font, key.text, key.box.getX(), key.box.getY(), key.box.getWidth(),
                                   key.box.getHeight(), juce::Justification (key.justification), 1, 1.0f);
        arrangement.createPath (shapes->glyphs);
        cache.emplace_back (key, std::move (shapes));
        found = std::prev (cache.end());
    }

    auto& shapes = *found->second;
    // Glow outlines are made lazily, on the first lit draw of this entry, and are then reused for
    // every later lit draw.
    if (lit && ! shapes.glowMade)
    {
        // The same outlines Graphics::strokePath would make at this pixel scale.
        for (size_t i = 0; i < shapes.glow.size(); ++i)
            juce::PathStrokeType (glowWidths[i], juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
                .createStrokedPath (shapes.glow[i], shapes.glyphs, {}, key.pixelScale);
        shapes.glowMade = true;
    }
    return shapes;
}
} // namespace

void drawSwitchCaption (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box,
                        juce::Justification justification, const juce::Font& font, bool lit, juce::Colour onColour,
                        juce::Colour offColour)
{
    // Empty text or an empty or non-finite box draws nothing and adds nothing to the cache.
    if (text.isEmpty() || box.isEmpty() || ! box.isFinite())
        return;

    // Every caption is laid out at height 10 whatever height the passed font has, so the key's
    // font description always carries that height.
    const auto captionFont = font.withHeight (10.0f);
    // Kerning and horizontal scale are appended to the description, so two fonts that differ only
    // in those get separate cache entries.
    const CaptionKey key { text,
                           captionFont.getTypefacePtr(),
                           captionFont.toString() + " " + juce::String (captionFont.getExtraKerningFactor()) + " "
                               + juce::String (captionFont.getHorizontalScale()),
                           box,
                           justification.getFlags(),
                           g.getInternalContext().getPhysicalPixelScaleFactor() };
    const auto& shapes = captionShapes (key, captionFont, lit);

    juce::Graphics::ScopedSaveState saved (g);
    if (! lit)
    {
        g.setColour (offColour);
        g.fillPath (shapes.glyphs);
        return;
    }

    // A warm caption glows in the panel's amber; a cool one keeps its own hue.
    const auto glow = onColour.getFloatBlue() > 0.9f * onColour.getFloatRed() ? onColour : amberLed::halo;
    for (size_t i = 0; i < shapes.glow.size(); ++i)
    {
        g.setColour (glow.withAlpha (glowAlphas[i]));
        g.fillPath (shapes.glow[i]);
    }
    g.setColour (onColour);
    g.fillPath (shapes.glyphs);
}

void drawTactileSwitch (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Drawable* thumbArt,
                        const juce::Image& material, float position, bool on, const juce::String& leftLabel,
                        const juce::String& rightLabel, const juce::Font& font, juce::Colour onColour,
                        juce::Colour offColour)
{
    if (bounds.isEmpty())
        return;

    // A non-finite position snaps to the side `on` selects; any other value is clamped into 0..1.
    position = std::isfinite (position) ? juce::jlimit (0.0f, 1.0f, position) : (on ? 1.0f : 0.0f);

    // The lever is designed in a 46.8-unit slot, 3.12 times as wide as it is tall.
    const auto slotW = std::min (0.55f * (float) bounds.getWidth(), 56.16f);
    const auto slotH = slotW / 3.12f;
    const auto slot = juce::Rectangle<float> (slotW, slotH).withCentre (bounds.toFloat().getCentre());
    const auto sx = slot.getX(), sy = slot.getY();
    drawCharcoalSlot (g, slot);

    // Design units to pixels: every lever measurement below is given in the 46.8-unit design and
    // multiplied by s.
    const auto s = slotW / 46.8f;
    // The lever's leftward shift. At position 1 it is 0.472222 x 46.8 = 22.1 design units, moving
    // the lever from x 24.3 to x 2.2 in the slot.
    const auto t = -0.472222f * position * slotW;
    const juce::Point<float> lever (sx + 24.3f * s + t, sy + 1.8f * s);
    const auto leverW = 20.2f * s, leverH = 11.4f * s;

    {
        juce::Graphics::ScopedSaveState saved (g);
        g.setColour (juce::Colours::black.withAlpha (0.055f));
        // Three shadow rings at 0.055 alpha each, 0.28 design units apart, nudged down 0.75 and
        // right 0.2. Where they overlap near the lever the shadow is darkest, and it fades
        // outward.
        for (const auto d : { 0.84f * s, 0.56f * s, 0.28f * s })
            g.fillRoundedRectangle (lever.x - d + 0.2f * s, lever.y - d + 0.75f * s, leverW + 2.0f * d,
                                    leverH + 2.0f * d, 5.7f * s);
    }

    if (thumbArt != nullptr)
        thumbArt->drawWithin (g, { sx + t, sy, slotW, slotH }, juce::RectanglePlacement::stretchToFit, 1.0f);

    if (material.isValid())
    {
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path face;
        // The face is inset 0.25 design units on every side and clipped to its rounded outline, so
        // the material's corners follow the lever's rounding.
        face.addRoundedRectangle (lever.x + 0.25f * s, lever.y + 0.25f * s, std::max (19.7f * s, 0.0f),
                                  std::max (10.9f * s, 0.0f), 5.45f * s);
        g.reduceClipRegion (face);
        g.setOpacity (1.0f);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (material, { lever.x, lever.y, leverW, leverH }, juce::RectanglePlacement::stretchToFit);
    }

    const auto height = (float) bounds.getHeight();
    // The left box runs from 0.8 to 4 units short of the slot and is lit when `on`. The right box
    // starts 3.2 past the slot and ends 0.8 short of the right edge, and is lit when not `on`.
    drawSwitchCaption (g, leftLabel, { 0.8f, 0.0f, sx - 4.0f, height }, juce::Justification::centredRight, font, on,
                       onColour, offColour);
    const auto rightX = sx + slotW + 3.2f;
    drawSwitchCaption (g, rightLabel, { rightX, 0.0f, (float) bounds.getWidth() - (sx + slotW) - 4.0f, height },
                       juce::Justification::centredLeft, font, ! on, onColour, offColour);
}
} // namespace tolve

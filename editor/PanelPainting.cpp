/*
 * Paints the panel's unchanging parts (face, texture, lock halo, knob shadows, logo, headings,
 * footer, frequency scale, dividers and captions) and caches them as layers rendered at a device
 * pixel scale. TolveContent::paint asks StaticPanel for a new layer whenever the physical pixel
 * scale changes, draws it scaled back to design units, and draws directly when no layer could be
 * made. The meters are painted on top every time, each inside its own clip. Layers are shared
 * between editors in a most-recently-used list, keyed by scale, logo and footer pixels, and
 * bounded in total bytes.
 */
#include "editor/PanelPainting.h"

#include "artwork/GraphiteArtwork.h"
#include "artwork/HalvedImages.h"
#include "artwork/PanelEngraving.h"
#include "controls/KnobGeometry.h"
#include "controls/LedPainters.h"
#include "controls/Palette.h"
#include "controls/TextMetrics.h"
#include "editor/PanelLayout.h"
#include "editor/TolveContent.h"
#include "editor/displays/StereoMeter.h"

#include <cmath>
#include <list>
#include <mutex>
#include <tuple>

namespace tolve
{
namespace
{
const juce::Colour lampAmber { 0xffffad36 };
const juce::Colour meterBlue { 0xff42b9ff };

// The frequency scale under the filter curve: ticks at 20 Hz ... 20 kHz and four engraved labels.
void drawFrequencyScale (juce::Graphics& g, const juce::Font& mono)
{
    using layout::rCurve;
    const auto x0 = (float) rCurve.getX() + 4.0f;
    const auto span = (float) rCurve.getWidth() - 8.0f;
    // Log scale over three decades. With rCurve at x 18 and width 111, x0 is 22 and span is 103,
    // so 20 Hz lands at 22, 20 kHz at 125, and 2 kHz two thirds along, at about 90.7.
    const auto tickX = [&] (float hz) { return x0 + std::log (hz / 20.0f) * span / std::log (1000.0f); };

    const juce::Colour light (0xffc6d0d2);
    for (const auto hz : { 20.0f, 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f, 20000.0f })
    {
        const auto x = tickX (hz);
        // The decade marks (20, 200, 2k and 20k) get the longer tick, down to 423.8; the rest stop
        // at 422.15.
        const auto decade = hz == 20.0f || hz == 200.0f || hz == 2000.0f || hz == 20000.0f;
        const auto y2 = decade ? 423.8f : 422.15f;
        // Four strokes per tick: a soft dark base, a sharp dark core, a light edge on the right
        // and a light foot along the bottom.
        g.setColour (juce::Colours::black.withAlpha (0.38f));
        g.drawLine (x, 419.7f, x, y2, 1.65f);
        g.setColour (juce::Colours::black.withAlpha (0.92f));
        g.drawLine (x - 0.15f, 419.7f, x - 0.15f, y2, 0.85f);
        g.setColour (light.withAlpha (0.38f));
        g.drawLine (x + 0.55f, 420.1f, x + 0.55f, y2 + 0.25f, 0.5f);
        g.setColour (light.withAlpha (0.25f));
        g.drawLine (x - 0.35f, y2 + 0.25f, x + 0.55f, y2 + 0.25f, 0.4f);
    }

    const auto font = mono.withHeight (7.5f);
    const auto baseline = mono.withHeight (10.0f).getAscent() + 423.0f;
    for (auto [text, hz] : { std::pair { "20 Hz", 20.0f }, std::pair { "200", 200.0f }, std::pair { "2k", 2000.0f },
                             std::pair { "20k", 20000.0f } })
    {
        const auto w = text::width (font, text);
        // Each label is centred on its tick but clamped inside the curve box. Any label wider than
        // 8 units would start left of 18 at the 20 Hz tick (22), so it starts at 18 instead.
        const auto left = juce::jlimit ((float) rCurve.getX(), (float) rCurve.getRight() - w, tickX (hz) - w / 2.0f);
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, left, baseline);
        juce::Path path;
        glyphs.createPath (path);

        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.fillPath (path, juce::AffineTransform::translation (0.1f, 0.25f));
        g.setColour (palette::label.withMultipliedBrightness (0.9f));
        g.fillPath (path);
        // The inner shadow is clipped to the glyph outlines, so it darkens only inside the
        // letters.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (path);
        g.setColour (juce::Colours::black.withAlpha (0.52f));
        g.fillPath (makeInnerShadowShape (path, 1.0f, { 0.15f, 0.22f }));
    }
}

void drawDividers (juce::Graphics& g)
{
    g.setColour (juce::Colours::black.withAlpha (0.62f));
    g.drawLine (18.8f, 342.0f, 476.2f, 342.0f, 0.65f);
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.drawLine (18.8f, 342.65f, 476.2f, 342.65f, 0.35f);
    g.setColour (juce::Colours::black.withAlpha (0.62f));
    g.drawLine (308.0f, 351.0f, 308.0f, 432.0f, 0.65f);
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.drawLine (308.65f, 351.0f, 308.65f, 432.0f, 0.35f);
}

// Each knob's soft shadow on the panel, centred where the knob is drawn.
void drawKnobShadows (juce::Graphics& g)
{
    using namespace layout;
    const auto& small = skin::graphite::panelShadow (false);
    const std::pair<juce::Rectangle<int>, juce::Point<float>> knobs[] {
        { rFeedback, {} },  { rWidth, {} },       { rMix, {} },         { rSat, satShift },
        { rRing, {} },      { rDuck, {} },        { rDuckAtt, {} },     { rDuckRel, {} },
        { rRes, resShift }, { rFreq, freqShift }, { rGain, gainShift },
    };
    for (const auto& [bounds, shift] : knobs)
    {
        // The shadow scales with the knob. A 43-unit knob gives r = 21.5 - 3.8 = 17.7 and a shadow
        // 79.65 units square.
        const auto r = (float) std::min (bounds.getWidth(), bounds.getHeight()) / 2.0f - 3.8f;
        const auto size = 4.5f * r;
        artwork::drawImageSmoothly (
            g, small, juce::Rectangle<float> (size, size).withCentre (bounds.toFloat().getCentre() + shift));
    }
    // The time knob takes the large shadow: 124 x 0.354089 x 4.5 is about 197.6 units square.
    const auto size = (float) rTime.getWidth() * 0.354089f * 4.5f;
    artwork::drawImageSmoothly (g, skin::graphite::panelShadow (true),
                                juce::Rectangle<float> (size, size).withCentre (rTime.toFloat().getCentre()));
}

// Static layers, most recently used first. Layers of up to 8 MB together are kept (the opening
// size and the largest one fit): reopening at a scale used before costs nothing, and a window
// resized by hand does not pile up layers.
struct KeptLayer
{
    // scale, logo and footer together identify a layer; a kept image is reused only when all three
    // match.
    float scale;
    const void* logo;
    const void* footer;
    juce::Image image;
};
std::mutex layerLock;
std::list<KeptLayer> keptLayers;
// The opening window at scale 1.2 needs 594 x 549 x 4, about 1.3 MB; the largest, at 2.4, needs
// 1188 x 1097 x 4, about 5.2 MB.
constexpr size_t layerBytesKept = 8 << 20;
// A layer above 4096 x 4096 pixels is refused, and the panel is then drawn directly.
constexpr int largestLayerPixels = 4096 * 4096;
} // namespace

juce::Path footerWordmark()
{
    // The fourth outline is fitted into a 100 x 12 box with its proportions kept, then moved so
    // its centre sits at (247.5, 445), the panel's horizontal middle.
    auto path = tolvePanelOutlines()[3];
    path.scaleToFit (197.5f, 439.0f, 100.0f, 12.0f, true);
    const auto centre = path.getBounds().getCentre();
    path.applyTransform (juce::AffineTransform::translation (247.5f - centre.x, 445.0f - centre.y));
    return path;
}

void drawPanelHeadings (juce::Graphics& g, float filterHeadingCentreY)
{
    const auto& outlines = tolvePanelOutlines();
    // Places each heading by its left edge, and either by its vertical centre or by its bottom at
    // y.
    const auto engrave = [&g] (juce::Path path, float left, float y, bool byCentre, bool amber) {
        const auto b = path.getBounds();
        path.applyTransform (
            juce::AffineTransform::translation (left - b.getX(), byCentre ? y - b.getCentreY() : y - b.getBottom()));
        drawTolveEngraving (g, path, amber, false);
    };
    engrave (outlines[0], 18.8f, 183.2f, false, false);
    engrave (outlines[1], 282.6f, 182.9f, false, true);
    engrave (outlines[2], 18.8f, filterHeadingCentreY, true, false);
}

void drawFooterBrand (juce::Graphics& g)
{
    drawRecessedPanelMark (g, footerWordmark(), juce::Colour (0xff858d91), 0.45f, 0.48f, 1.0f);
}

juce::String versionText() { return juce::String ("v") + JucePlugin_VersionString; }

void StaticPanel::draw (juce::Graphics& g) const
{
    using namespace layout;
    const juce::Rectangle<float> bounds (0.0f, 0.0f, (float) designWidth, (float) designHeight);
    const juce::Font monoFont (mono);

    // Saving the state keeps the opacity, resampling quality and fills set here from reaching the
    // caller's graphics.
    juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    juce::ColourGradient face (juce::Colour (0xff26292c), 0.0f, 0.0f, juce::Colour (0xff161819), 0.0f,
                               bounds.getHeight(), false);
    face.addColour (0.45, palette::panel);
    g.setGradientFill (face);
    g.fillRoundedRectangle (bounds, 8.0f);

    // The texture is clipped to the same 8-unit rounded outline as the face, so its corners stay
    // inside the panel.
    if (texture.isValid())
    {
        juce::Graphics::ScopedSaveState clipped (g);
        juce::Path rounded;
        rounded.addRoundedRectangle (bounds, 8.0f);
        g.reduceClipRegion (rounded);
        artwork::drawImageSmoothly (g, texture, bounds);
    }

    // The halo is a square twice swellSize on a side, centred on the lock button.
    const auto side = 2.0f * swellSize;
    artwork::drawImageSmoothly (g, swell,
                                juce::Rectangle<float> (side, side).withCentre (rLockBtn.toFloat().getCentre()));

    drawKnobShadows (g);

    if (logo != nullptr)
        logo->drawWithin (g, logoArea);

    g.setColour (juce::Colour (0xff697276));
    g.setFont (monoFont.withHeight (8.25f));
    g.drawText (versionText(), juce::Rectangle<float> (12.0f, 32.0f, 40.0f, 10.0f), juce::Justification::centredLeft,
                false);

    // The filter heading is centred between the divider at 342 and the top of the curve box: (369
    // + 342) / 2 = 355.5.
    drawPanelHeadings (g, ((float) rCurve.getY() + 342.0f) / 2.0f);

    // A footer mark with an image is drawn as made; otherwise the recessed wordmark is drawn
    // directly.
    if (footer.image.isValid())
        footer.draw (g);
    else
        drawFooterBrand (g);

    drawFrequencyScale (g, monoFont);
    drawDividers (g);

    // The captions sit below the meters, which never reach them.
    g.setColour (palette::label);
    g.setFont (monoFont.withHeight (10.0f).withExtraKerningFactor (0.035f));
    for (auto [text, x] : { std::pair { "IN", 307.4f }, std::pair { "OUT", 418.4f }, std::pair { "GAIN dB", 365.0f } })
        g.drawText (text, juce::Rectangle<float> (x, 423.0f, 90.0f, 10.0f), juce::Justification::centred, true);
}

juce::Image StaticPanel::layer (float scale) const
{
    // Pixel sizes round up: at scale 1.5, 742.5 x 685.5 becomes 743 x 686.
    const auto w = (int) std::ceil ((float) layout::designWidth * scale);
    const auto h = (int) std::ceil ((float) layout::designHeight * scale);
    // A zero, negative or NaN scale, or a size over the pixel limit, returns an invalid image, and
    // the caller then draws directly.
    if (! (scale > 0.0f) || w <= 0 || h <= 0 || (double) w * h > largestLayerPixels)
        return {};

    // The logo and footer pixels are part of the key, so a layer drawn with another finish is
    // never returned for this one.
    const void* logoKey = logo.get();
    const void* footerKey = footer.image.getPixelData();
    {
        const std::lock_guard<std::mutex> hold (layerLock);
        for (auto it = keptLayers.begin(); it != keptLayers.end(); ++it)
            if (it->scale == scale && it->logo == logoKey && it->footer == footerKey)
            {
                // A hit moves to the front of the list, which marks it as most recently used.
                keptLayers.splice (keptLayers.begin(), keptLayers, it);
                return it->image;
            }
    }

    // Rendered outside the lock, so a slow draw does not hold up other editors looking up their
    // layers.
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        draw (g);
    }
    const std::lock_guard<std::mutex> hold (layerLock);
    keptLayers.push_front ({ scale, logoKey, footerKey, image });
    size_t bytes = 0;
    // Walks from the newest layer to the oldest, adding up sizes. The newest layer is always kept,
    // even if it alone exceeds 8 MB. The running sum includes layers already erased, so once the
    // budget is passed, every older layer goes. For example, 5.2 MB, 1.3 MB and 2 MB keep the
    // first two (6.5 MB) and drop the third.
    for (auto it = keptLayers.begin(); it != keptLayers.end();)
    {
        bytes += (size_t) it->image.getWidth() * (size_t) it->image.getHeight() * 4;
        it = it == keptLayers.begin() || bytes <= layerBytesKept ? std::next (it) : keptLayers.erase (it);
    }
    return image;
}

void drawPanelLamp (juce::Graphics& g, juce::Point<float> centre, float level)
{
    skin::drawFramedLedToggle (g, centre, level, lampAmber);
}

void drawTimeKnobDot (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    skin::drawEmbeddedLed (g, centre, radius * 0.8181819f, 1.0f, true, lampAmber);
}

void drawTimeKnobLamps (juce::Graphics& g, juce::Rectangle<float> square)
{
    const auto w = square.getWidth();
    const auto radius = 0.054651f * w * 0.18f;
    // One unlit LED per detent. Detents are fractions of the knob's square, scaled by its width
    // from its top-left corner.
    for (const auto& detent : knobGeometry::detents)
        skin::drawEmbeddedLed (g, square.getTopLeft() + detent * w, radius, 0.0f, false, lampAmber);
}

//==============================================================================
void TolveContent::setLogoFinish (product_logo::PressedFinish finish, bool raisedAmber)
{
    const auto& brand = artwork.get()->brand (finish, raisedAmber);
    logoInlay = brand.logo;
    footerMark = brand.footer;
    // Zeroing the cached scale makes the next paint render a new layer with the new logo and
    // footer.
    panelCacheScale = 0.0f;
    repaint();
}

void TolveContent::paint (juce::Graphics& g)
{
    // Layers are cached per physical pixel scale, so a change of scale makes paint build a new
    // layer.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const StaticPanel parts { panelTexture, panelSwell, panelSwellSize, logoInlay, footerMark, lookAndFeel.monoRegular };
    if (scale != panelCacheScale)
    {
        panelCache = parts.layer (scale);
        panelCacheScale = scale;
    }

    if (panelCache.isValid())
    {
        // At the scale it was drawn for, the layer lands on whole device pixels and is copied as is.
        juce::Graphics::ScopedSaveState saved (g);
        // Scaling by 1 / scale maps the layer's pixels back onto design units.
        g.drawImageTransformed (panelCache, juce::AffineTransform::scale (1.0f / scale));
    }
    else
    {
        parts.draw (g);
    }

    // Each meter within its own reach: a tick repaints its lights alone, and a clip of one rectangle
    // costs far less to fill through than the window's list of dirty regions.
    const juce::Font monoFont (lookAndFeel.monoRegular);
    for (const auto& [reach, area, scaleOnRight, first] :
         { std::tuple { layout::inputMeterReach, layout::rInputMeter, true, 0 },
           std::tuple { layout::outputMeterReach, layout::rOutputMeter, false, 2 } })
    {
        // A meter whose reach lies outside the area being repainted is skipped.
        if (! g.clipRegionIntersects (reach))
            continue;
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (reach);
        // The first index picks meters 0 and 1 for the input and 2 and 3 for the output, the same
        // order the timer fills them in.
        drawStereoMeter (g, area, scaleOnRight, monoFont, { meters[(size_t) first], meters[(size_t) first + 1] },
                         meterBlue);
    }
}
} // namespace tolve

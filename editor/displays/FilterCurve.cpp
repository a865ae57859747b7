/*
 * Draws the filter screen: a cached layer under the trace, the response curve with a guide and
 * marker at the cutoff, then a cached layer over it. The setters clamp their input and pass it
 * through show, which repaints only on a change. paint builds one Response from the current fields
 * and samples it once per pixel column. It draws the under image, then the guide and trace clipped
 * to the plot, the marker, and finally the over image. Both images are dropped on resize or when
 * the display scale changes, and the next paint rebuilds them.
 */
#include "editor/displays/FilterCurve.h"

#include "controls/Palette.h"
#include "editor/displays/ScreenFrame.h"
#include "processor/FilterMaths.h"

#include <algorithm>
#include <cmath>

namespace tolve
{
namespace
{
constexpr float lowestHz = 20.0f, highestHz = 20000.0f;
constexpr float topDb = 18.0f, spanDb = 48.0f; // +18 dB at the top, -30 dB at the bottom
// Keeps log10 away from zero: a magnitude of 0 is plotted as -100 dB, far below the -30 dB bottom.
constexpr double floorMagnitude = 0.00001;     // -100 dB: a notch's zero or no response at all

// The response of the filter as the engine tunes it: to at most 0.49 of the rate.
struct Response
{
    int type;
    float sampleRate, cutoffGain, k;

    // The clamped cutoff's prewarped gain and the damping are worked out once, so each db call
    // needs only one prewarp, for its own frequency.
    Response (int filterType, float cutoff, float resonance, float rate)
        : type (filterType), sampleRate (rate),
          cutoffGain (filter::prewarpedGain (std::min (cutoff, filter::highestCutoff (rate)), rate)),
          k (filter::damping (resonance))
    {
    }

    float db (float hz) const
    {
        auto magnitude = 0.0;
        // The magnitude takes the frequency's prewarped gain over the cutoff's, so the ratio is 1
        // at the cutoff. At or above half the rate, magnitude stays 0 and the result is the -100
        // dB floor.
        if (hz < 0.5f * sampleRate)
            magnitude = filter::magnitude (type, (double) filter::prewarpedGain (hz, sampleRate) / cutoffGain, k);
        return (float) (20.0 * std::log10 (std::max (magnitude, floorMagnitude)));
    }
};

// Where the response is drawn: 20 Hz ... 20 kHz on a log axis across, topDb ... topDb - spanDb down.
struct Plot
{
    float x, y, w, h;

    // The log position across the plot. 20 Hz gives 0, 20 kHz gives w, and about 632 Hz (the
    // geometric mean) gives w / 2.
    float xOffset (float hz) const { return w * std::log (hz / lowestHz) / std::log (highestHz / lowestHz); }
    // The inverse of xOffset for a pixel column: column 0 is 20 Hz and column w is 20 kHz.
    float hzAt (int column) const { return lowestHz * std::pow (highestHz / lowestHz, (float) column / w); }
    // With the 48 dB span, h = 96 gives 2 px per dB, and 0 dB lands 18 dB down, at y + 36.
    float yOf (float db) const { return y + h * (topDb - db) / spanDb; }
    float bottom() const { return y + h; }
};

// The plot is inset by 4 from the screen's edges.
Plot plotIn (int w, int h) { return { 4.0f, 4.0f, (float) std::max (w - 8, 0), (float) std::max (h - 8, 0) }; }

void drawBackground (juce::Graphics& g, int w, int h)
{
    const auto fw = (float) w, fh = (float) h;
    juce::Graphics::ScopedSaveState saved (g);
    juce::Path face;
    face.addRoundedRectangle (1.0f, 1.0f, std::max (fw - 2.0f, 0.0f), std::max (fh - 2.0f, 0.0f), 4.0f);
    g.reduceClipRegion (face);

    // Radial: the lighter colour sits just below the centre, and the darker one is reached at the
    // top-left corner's distance.
    juce::ColourGradient glow (juce::Colour (0xff31291f), 0.5f * fw, 0.52f * fh, juce::Colour (0xff151310), 0.0f, 0.0f,
                               true);
    glow.addColour (0.55, juce::Colour (0xff241f1a));
    g.setGradientFill (glow);
    g.fillRect (0.0f, 0.0f, fw, fh);

    if (h >= 3)
    {
        g.setColour (juce::Colours::black.withAlpha (0.1f));
        for (int i = 0;; ++i)
        {
            const auto v = 1.0f + 1.25f * (float) i;
            if (v >= fh - 1.0f)
                break;
            g.drawLine (1.0f, v, fw - 1.0f, v, 0.2f);
        }
    }
}

void drawGrid (juce::Graphics& g, const Plot& plot)
{
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    // The quarter lines of the 18 ... -30 dB range fall at +6, -6 and -18 dB. Their y is truncated
    // to whole pixels.
    for (const auto quarter : { 0.25f, 0.5f, 0.75f })
        g.drawHorizontalLine ((int) plot.y + (int) (quarter * plot.h), plot.x, plot.x + plot.w);
}

// A glowing trace: wide faint strokes under a narrow bright one.
void drawTrace (juce::Graphics& g, const juce::Path& curve)
{
    // The strokes are drawn widest and faintest first, so the narrow bright core sits on top of
    // its halo.
    const struct
    {
        juce::Colour colour;
        float width;
    } strokes[] = { { palette::amber.withAlpha (0.055f), 5.0f },
                    { palette::amber.withAlpha (0.14f), 2.8f },
                    { palette::amber.withAlpha (0.95f), 1.05f },
                    { juce::Colour (0xffefd5b3).withAlpha (0.78f), 0.4f } };
    for (const auto& s : strokes)
    {
        g.setColour (s.colour);
        g.strokePath (curve, juce::PathStrokeType (s.width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

// A 0.7 px column centred on the cutoff, transparent at the plot's top and bottom and brightest at
// its middle.
void drawGuide (juce::Graphics& g, const Plot& plot, float cx)
{
    juce::ColourGradient fade (palette::amber.withAlpha (0.0f), 0.0f, plot.y, palette::amber.withAlpha (0.0f), 0.0f,
                               plot.bottom(), false);
    fade.addColour (0.15, palette::amber.withAlpha (0.16f));
    fade.addColour (0.5, palette::amber.withAlpha (0.28f));
    fade.addColour (0.85, palette::amber.withAlpha (0.16f));
    g.setGradientFill (fade);
    g.fillRect (juce::Rectangle<float> (cx - 0.35f, plot.y, 0.7f, plot.h));
}

// A dot on the cutoff's response, or an arrowhead at the edge it went past.
void drawMarker (juce::Graphics& g, const Plot& plot, float cx, float cy)
{
    // Inside the plot the marker is a set of concentric rings, drawn largest first. y grows
    // downward, so cy past the bottom means a response under -30 dB.
    if (cy >= plot.y && cy <= plot.bottom())
    {
        const struct
        {
            juce::Colour colour;
            float diameter;
        } rings[] = { { palette::amber.withAlpha (0.1f), 6.6f },
                      { palette::amber.withAlpha (0.24f), 4.2f },
                      { juce::Colour (0xffffdf9e).withAlpha (0.95f), 2.2f } };
        for (const auto& r : rings)
        {
            g.setColour (r.colour);
            g.fillEllipse (cx - 0.5f * r.diameter, cy - 0.5f * r.diameter, r.diameter, r.diameter);
        }
        return;
    }
    const bool below = cy > plot.bottom();
    // The tip sits half a pixel inside the edge it points at, and the wings sit 2 px back towards
    // the plot. The V therefore points out through that edge.
    const auto tip = below ? plot.bottom() - 0.5f : plot.y + 0.5f;
    const auto back = below ? tip - 2.0f : tip + 2.0f;
    juce::Path arrow;
    arrow.startNewSubPath (cx - 1.8f, back);
    arrow.lineTo (cx, tip);
    arrow.lineTo (cx + 1.8f, back);
    g.setColour (palette::amber.withAlpha (0.75f));
    g.strokePath (arrow, juce::PathStrokeType (0.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

// Neither the component nor any child takes clicks, so the mouse reaches whatever lies below.
FilterCurve::FilterCurve() { setInterceptsMouseClicks (false, false); }

template <typename T> void FilterCurve::show (T& field, T value)
{
    // Repaints only on a real change, so the editor's timer can call the setters every tick
    // without redrawing.
    if (field == value)
        return;
    field = value;
    repaint();
}

// NaN keeps what is shown; anything else out of range is held to the range.
void FilterCurve::setCutoff (float hz)
{
    // Negated NaN test: NaN is dropped before clamp. Finite values outside the range are held to
    // it, so 25000 is shown as 20000 and 5 as 20.
    if (! std::isnan (hz))
        show (displayCutoffHz, std::clamp (hz, lowestHz, highestHz));
}

void FilterCurve::setResonance (float r)
{
    if (! std::isnan (r))
        show (resonance, std::clamp (r, 0.0f, 1.0f));
}

void FilterCurve::setType (int filterType)
{
    // Every value other than low-pass or notch, including out-of-range ones, is shown as the
    // high-pass.
    show (type, filterType == filter::lowPass || filterType == filter::notch ? filterType : (int) filter::highPass);
}

void FilterCurve::setSampleRate (float hz)
{
    // The bounds are far beyond any real rate and keep pi f / rate clear of float underflow.
    if (std::isfinite (hz) && hz > 0.0f)
        show (sampleRate, std::clamp (hz, 1.0f, 1.0e9f));
}

// Builds a fresh Response from the current fields on each call, so the result always matches what
// paint would draw.
float FilterCurve::gainDbAt (float hz) const { return Response (type, displayCutoffHz, resonance, sampleRate).db (hz); }

void FilterCurve::resized()
{
    // Empty images make drawLayer rebuild both layers at the new size on the next paint.
    under = {};
    over = {};
}

void FilterCurve::drawLayer (juce::Graphics& g, juce::Image& layer, bool underTrace)
{
    const auto w = getWidth(), h = getHeight();
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Written as a negated range test so that NaN also returns early, and nothing is drawn.
    if (! (scale > 0.0f && scale < 64.0f)) // a degenerate transform, or a scale no display has
        return;
    // A scale change drops both images, not only the one being drawn, so the other is rebuilt too.
    // layerScale starts at 0, which never passes the test above, so the first paint always records
    // the scale.
    if (scale != layerScale)
    {
        under = {};
        over = {};
        layerScale = scale;
    }
    if (! layer.isValid())
    {
        // Sized in whole device pixels, rounded up and at least 1: a 200 x 60 component at scale
        // 1.5 gives 300 x 90. The image is cleared to transparent first.
        layer = juce::Image (juce::Image::ARGB, std::max (1, (int) std::ceil ((float) w * scale)),
                             std::max (1, (int) std::ceil ((float) h * scale)), true, juce::SoftwareImageType());
        juce::Graphics lg (layer);
        // Drawing goes through this scale, so the helpers work in component coordinates while
        // filling device pixels.
        lg.addTransform (juce::AffineTransform::scale (scale));
        const auto bounds = getLocalBounds().toFloat();
        if (underTrace)
        {
            drawScreenRecess (lg, bounds, 5.0f);
            drawBackground (lg, w, h);
            drawGrid (lg, plotIn (w, h));
        }
        else
        {
            drawScreenGlass (lg, bounds, 5.0f);
            drawScreenInnerRim (lg, bounds, 5.0f, 1.0f);
            drawScreenRimEdge (lg, bounds, 5.0f, juce::Colour (0xff505656));
        }
    }
    // One device pixel per layer pixel: the nearest placement blits it unresampled.
    juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // Scaling back by 1 / scale maps each layer pixel onto one device pixel.
    g.drawImageTransformed (layer, juce::AffineTransform::scale (1.0f / scale));
}

void FilterCurve::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    drawLayer (g, under, true);

    const auto plot = plotIn (w, h);

    const Response response (type, displayCutoffHz, resonance, sampleRate);
    const auto xc = plot.xOffset (displayCutoffHz);
    const auto cutoffY = plot.yOf (response.db (displayCutoffHz));

    // One point per pixel column, and the cutoff's own point between two columns, so that the
    // trace passes exactly through the marker.
    juce::Path curve;
    // The path starts at the 20 Hz point. The loop adds columns 1 up to the whole width, each at
    // the frequency hzAt gives for it.
    curve.startNewSubPath (plot.x, plot.yOf (response.db (lowestHz)));
    for (int i = 1; i <= (int) plot.w; ++i)
    {
        // Strict bounds: with xc = 57.3 the cutoff point goes between columns 57 and 58. With a
        // whole-number xc, the column point itself is the cutoff, so nothing extra is added.
        if (xc > (float) (i - 1) && xc < (float) i)
            curve.lineTo (plot.x + xc, cutoffY);
        curve.lineTo (plot.x + (float) i, plot.yOf (response.db (plot.hzAt (i))));
    }

    {
        juce::Graphics::ScopedSaveState saved (g);
        // Trace and guide are clipped to the plot, so a response beyond +18 or -30 dB is cut at
        // the edge. The marker comes after the restore, so its outer ring is not cut off at the
        // plot's edges.
        g.reduceClipRegion (juce::Rectangle<float> (plot.x, plot.y, plot.w, plot.h).toNearestInt());
        drawGuide (g, plot, plot.x + xc);
        drawTrace (g, curve);
    }
    drawMarker (g, plot, plot.x + xc, cutoffY);
    // The over layer is drawn last, so glass, rim shadows and edge lie on top of everything.
    drawLayer (g, over, false);
}
} // namespace tolve

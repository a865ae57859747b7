/*
 * Paints the main buffer screen from a BufferFeed. Each vertical blank calls refresh(), which
 * reads a new feed when there is a processor. show() stores the feed and marks it stale only if
 * drawnAlike finds a visible difference. paint() has three parts: a cached under layer with the
 * recess and grid, the bars drawn live with time-smoothed heights in columnLevels, and a cached
 * over layer with the rim, glass and words. Only the strips of the over layer whose words changed
 * are repainted. stale, barsMoving and paintedText decide whether a repaint is needed, and paint
 * resets them.
 */
#include "editor/displays/BufferVisualizer.h"

#include "controls/Palette.h"
#include "controls/TextMetrics.h"
#include "controls/TolveLookAndFeel.h"
#include "editor/displays/DotMatrixText.h"
#include "editor/displays/ScreenFrame.h"
#include "processor/Parameters.h"

#include <cmath>
#include <cstring>

namespace
{
namespace palette = tolve::palette;

// The plot's top-left corner. paint keeps the plot 20 px narrower and 55 px shorter than the
// component, which leaves 10 px on each side, 24 px above and 31 px below for the axis and the
// bottom strip.
constexpr int plotLeft = 10, plotTop = 24;
const juce::Colour barGrey { 0xff9ba1a6 };
const juce::Colour hotWhite { 0xffffdf9e };

// Compares bytes, not values, so a NaN counts as equal to the same NaN and a stale NaN in the feed
// does not force a paint on every blank.
bool sameBits (const void* a, const void* b, size_t size) { return std::memcmp (a, b, size) == 0; }

template <typename T> bool sameBits (T a, T b) { return sameBits (&a, &b, sizeof (T)); }

// Whether two feeds give the same picture. Where the write position lies only shows while the
// playhead does, so a stopped host's advancing picture costs no paint.
bool drawnAlike (const tolve::BufferFeed& a, const tolve::BufferFeed& b)
{
    // The same test drawColumns uses for `active`, so the offset is ignored exactly when no
    // playhead is drawn.
    const auto playhead = [] (const tolve::BufferFeed& f) { return f.hostPlaying && ! f.bypass; };
    // The offset clause lets the write position differ only while neither feed shows a playhead.
    // Every other visible field must match.
    return sameBits (a.waveform.peaks, b.waveform.peaks, sizeof (a.waveform.peaks))
           && a.waveform.loopLength == b.waveform.loopLength
           && (a.waveform.offset == b.waveform.offset || (! playhead (a) && ! playhead (b)))
           && sameBits (a.lockAmount, b.lockAmount) && a.hostPlaying == b.hostPlaying && sameBits (a.hostBpm, b.hostBpm)
           && a.lock == b.lock && a.sync == b.sync && a.bypass == b.bypass
           && sameBits (a.lockTimeOffset, b.lockTimeOffset) && a.division == b.division
           && sameBits (a.delayMs, b.delayMs) && sameBits (a.tailSeconds, b.tailSeconds);
}

float unitRange (float v) { return v > 0.0f ? std::min (v, 1.0f) : 0.0f; } // NaN gives 0

juce::Font mono (const tolve::LookAndFeel& lf, float height) { return juce::Font (lf.monoRegular).withHeight (height); }
juce::Font medium (const tolve::LookAndFeel& lf, float height)
{
    return juce::Font (lf.monoMedium).withHeight (height);
}

// Axis numbers: one decimal below 100 ms, whole numbers above.
juce::String axisNumber (float ms, bool shortTime)
{
    // shortTime is chosen from the whole time, so all labels share one style. A 90 ms time gives
    // 30.0, 60.0 and 90.0; a 375 ms time gives 125, 250 and 375.
    return shortTime ? juce::String (ms, 1) : juce::String (juce::roundToInt (ms));
}

// "1/16." reads 1/16 D and "1/8T" 1/8 T in dots.
juce::String modeWord (const juce::String& division)
{
    if (division.endsWithChar ('.'))
        return division.dropLastCharacters (1) + " D";
    if (division.endsWithChar ('T'))
        return division.dropLastCharacters (1) + " T";
    // Any other name, such as a straight division, is shown unchanged.
    return division;
}

// Draws four vertical lines (k = 0 to 3 includes both edges) at thirds of the plot, plus a fainter
// horizontal centre line. With w = 300 the lines sit at x = 10, 110, 210 and 310.
void drawGrid (juce::Graphics& g, int w, int h)
{
    const auto right = (float) (plotLeft + w), bottom = (float) (plotTop + h);
    g.setColour (palette::label.withAlpha (0.1f));
    for (int k = 0; k <= 3; ++k)
    {
        const auto x = (float) plotLeft + (float) k * (float) w / 3.0f;
        g.drawLine (x, (float) plotTop, x, bottom, 0.5f);
    }
    const auto centre = (float) (plotTop + h / 2);
    g.setColour (palette::label.withAlpha (0.07f));
    g.drawLine ((float) plotLeft, centre, right, centre, 1.0f);
}

// Draws an L-shaped bracket, 5 px wide and 6 px tall, at each plot corner. The brackets are
// brighter while locked, which is why a lock change clears the whole over layer.
void drawCornerMarks (juce::Graphics& g, int w, int h, bool lock)
{
    const auto l = (float) plotLeft, t = (float) plotTop, r = (float) (plotLeft + w), b = (float) (plotTop + h);
    juce::Path marks;
    const auto mark = [&marks] (float x0, float y0, float x1, float y1, float x2, float y2) {
        marks.startNewSubPath (x0, y0);
        marks.lineTo (x1, y1);
        marks.lineTo (x2, y2);
    };
    mark (l + 5, t, l, t, l, t + 6);
    mark (r - 5, t, r, t, r, t + 6);
    mark (l, b - 6, l, b, l + 5, b);
    mark (r, b - 6, r, b, r - 5, b);
    g.setColour (palette::amber.withAlpha (lock ? 0.45f : 0.18f));
    g.strokePath (marks, juce::PathStrokeType (0.7f));
}

} // namespace

// Reads the feed once here so that the first paint has real data before any vertical blank
// arrives.
BufferVisualizer::BufferVisualizer (DelayProcessor& p, tolve::LookAndFeel& lf) : BufferVisualizer (&p, lf)
{
    show (tolve::BufferFeed::read (p));
}

// No processor, so refresh only repaints for moving bars or a changed adjustment text.
BufferVisualizer::BufferVisualizer (tolve::LookAndFeel& lf) : BufferVisualizer (nullptr, lf) {}

BufferVisualizer::BufferVisualizer (DelayProcessor* p, tolve::LookAndFeel& lf)
    : processor (p), lookAndFeel (lf), vblank (this, [this] { refresh(); })
{
    // Neither this component nor its children take clicks, so clicks reach whatever lies beneath.
    setInterceptsMouseClicks (false, false);
}

void BufferVisualizer::show (const tolve::BufferFeed& next)
{
    // An identical picture leaves `stale` unchanged, so a repeated feed costs no paint.
    if (drawnAlike (feed, next))
        return;
    feed = next;
    stale = true;
}

void BufferVisualizer::refresh()
{
    if (processor != nullptr)
        show (tolve::BufferFeed::read (*processor));
    if (needsRepaint())
        repaint();
}

// The editor writes adjustmentText directly instead of through show(), so it is compared with the
// text from the last paint.
bool BufferVisualizer::needsRepaint() const { return stale || barsMoving || adjustmentText != paintedText; }

// Returns the delay, stretched by the lock offset while locked. Delay 400 ms with offset +50 %
// gives 600 ms; offset -100 % gives 0, which is clamped to 1 ms. The result always lies between 1
// and 4000 ms.
float BufferVisualizer::shownTimeMs (bool& lockTimeShifted) const
{
    // Values a healthy engine never sends are read as it reads damaged parameters.
    const auto delay = tolve::ranges::delayMs.sanitise (feed.delayMs);
    const auto offset = tolve::ranges::lockTimeOffset.sanitise (feed.lockTimeOffset);
    // The out-parameter tells texts() whether to show "LOCK" and emphasis in place of the
    // division.
    lockTimeShifted = feed.lock && offset != 0.0f;
    if (! lockTimeShifted)
        return delay;
    return juce::jlimit (1.0f, 4000.0f, delay * (1.0f + 0.01f * offset));
}

BufferVisualizer::Texts BufferVisualizer::texts() const
{
    Texts l;
    bool lockTimeShifted = false;
    const auto t = shownTimeMs (lockTimeShifted);

    l.lock = feed.lock;
    l.sync = feed.sync;
    l.bypass = feed.bypass;
    // Lit while not bypassed and either locked or with the host playing. drawTexts colours the
    // status from this.
    l.lit = ! feed.bypass && (feed.lock || feed.hostPlaying);
    l.status = feed.lock ? "LOCKED" : "LIVE";

    // For example, t = 90 gives "0 ms", "30.0", "60.0" and "90.0 ms".
    const bool shortTime = t < 100.0f;
    l.axis[0] = "0 ms";
    l.axis[1] = axisNumber (t / 3.0f, shortTime);
    l.axis[2] = axisNumber (2.0f * t / 3.0f, shortTime);
    l.axis[3] = axisNumber (t, shortTime) + " ms";

    // Emphasis lights the mode word, tempo and SYNC in amber, or in label colour, and drops to
    // muted whenever bypassed.
    l.emphasis = (feed.sync || lockTimeShifted) && ! feed.bypass;
    l.mode = lockTimeShifted ? juce::String ("LOCK") : modeWord (feed.division);
    // Sync shows whole milliseconds and free time one decimal: 375 gives "375 ms" or "375.0 ms".
    l.time = (feed.sync ? juce::String (juce::roundToInt (t)) : juce::String (t, 1)) + " ms";
    const auto bpm = feed.hostBpm;
    // A missing, zero, negative or non-finite tempo shows as dashes, not a number.
    l.tempo = (std::isfinite (bpm) && bpm > 0.0 ? juce::String (bpm, 1) : juce::String ("---")) + " BPM";
    l.adjustment = adjustmentText;

    const auto tail = feed.tailSeconds;
    // Only positive infinity takes the infinite symbol, which drawTexts paints amber. A finite,
    // non-negative tail shows with a prefix and one decimal (2.46 gives "2.5 s"). A negative or
    // NaN tail shows "--".
    l.decayInfinite = std::isinf (tail) && tail > 0.0;
    if (l.decayInfinite)
        l.decay = juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x9e"));
    else if (std::isfinite (tail) && tail >= 0.0)
        l.decay = juce::String (juce::CharPointer_UTF8 ("\xe2\x89\x88 ")) + juce::String (tail, 1) + " s";
    else
        l.decay = "--";
    return l;
}

void BufferVisualizer::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    const auto bounds = getLocalBounds().toFloat();
    const auto area = getLocalBounds();
    // For example, 480 × 160 gives a 460 × 105 plot. Below 21 × 56 there is no plot, so no grid,
    // bars or corner marks are drawn.
    const int plotW = w - 20, plotH = h - 55;
    const bool plot = plotW > 0 && plotH > 0;

    // Nothing here clears the under layer, so the cache repaints it only when the area or the
    // pixel scale changes.
    under.draw (g, area, cachesStaticLayers, [&] (juce::Graphics& layer) {
        tolve::drawScreenRecess (layer, bounds, 5.0f);
        if (plot)
            drawGrid (layer, plotW, plotH);
    });

    // Short-circuiting means drawBars runs only with a positive loop length and a plot. That also
    // keeps drawColumns' modulo from ever seeing a zero length. drawBars returns true once every
    // bar has fallen to near zero.
    const bool quiet = feed.waveform.loopLength <= 0 || ! plot || drawBars (g, plotW, plotH);
    // drawBars did not run, so reset barsMoving here. Otherwise an old true value would keep
    // refresh repainting forever.
    if (feed.waveform.loopLength <= 0 || ! plot)
        barsMoving = false;

    if (quiet)
    {
        // A 120 × 18 box centred in the plot, drawn over whatever bars are left.
        const juce::Rectangle<int> box (plotLeft + (plotW - 120) / 2, plotTop + (plotH - 18) / 2, 120, 18);
        g.setColour (palette::well);
        g.fillRect (box);
        g.setColour (palette::label);
        g.setFont (mono (lookAndFeel, 9.0f));
        g.drawText ("BUFFER EMPTY", box, juce::Justification::centred, false);
    }

    // Everything over the bars changes only with the lock and the words, each in its own strip.
    const auto now = texts();
    const auto& was = textsShown;
    // The corner marks at all four corners change with the lock, so the whole over layer must be
    // repainted.
    if (now.lock != was.lock)
        over.clear();
    // The header strip, y 3 to 19: status word, dot and colour.
    if (now.status != was.status || now.lit != was.lit || now.bypass != was.bypass)
        over.clear ({ 0, 3, w, 16 });
    // The axis strip, y from h-31 for 12 px, matching axisTop in drawTexts.
    if (now.axis[0] != was.axis[0] || now.axis[1] != was.axis[1] || now.axis[2] != was.axis[2]
        || now.axis[3] != was.axis[3])
        over.clear ({ 0, h - 31, w, 12 });
    // The bottom strip, the last 18 px, holding every bottom word and its colour.
    if (now.mode != was.mode || now.emphasis != was.emphasis || now.time != was.time || now.tempo != was.tempo
        || now.sync != was.sync || now.bypass != was.bypass || now.adjustment != was.adjustment
        || now.decay != was.decay || now.decayInfinite != was.decayInfinite)
        over.clear ({ 0, h - 18, w, 18 });
    // Assigned before draw because the painter lambda reads textsShown, including when it is rerun
    // clipped to a cleared strip.
    textsShown = now;
    over.draw (g, area, cachesStaticLayers, [&] (juce::Graphics& layer) {
        if (plot)
            drawCornerMarks (layer, plotW, plotH, textsShown.lock);
        tolve::drawScreenGlass (layer, bounds, 5.0f);
        tolve::drawScreenInnerRim (layer, bounds, 5.0f, 1.0f);
        drawTexts (layer, textsShown);
        tolve::drawScreenRimEdge (layer, bounds, 5.0f, palette::outline);
    });

    // Cleared only after drawing, so needsRepaint stays false until a feed, the text or moving
    // bars ask again.
    stale = false;
    paintedText = adjustmentText;
}

bool BufferVisualizer::drawBars (juce::Graphics& g, int plotW, int plotH)
{
    // Uses the real time between paints, so the smoothing speed does not depend on the paint rate.
    // lastPaintMs starts at 0, so the first gap clamps to 100.
    const auto now = clock();
    const auto dt = juce::jlimit (1.0, 100.0, now - lastPaintMs); // also the first paint: 100
    lastPaintMs = now;
    // At 60 Hz (dt ≈ 16.7 ms), rise ≈ 0.25 and fall ≈ 0.79. A bar closes about 75 % of the gap per
    // frame going up and about 21 % going down.
    const auto rise = (float) std::exp (-dt / 12.0), fall = (float) std::exp (-dt / 70.0);

    // One bar every 2 px. The +1 leaves room for odd widths: plotW 461 draws 231 bars. Resizing
    // zeroes every level, so the bars regrow from nothing.
    const auto columns = (size_t) (plotW / 2 + 1);
    if (columnLevels.size() != columns)
        columnLevels.assign (columns, 0.0f);

    bool quiet = true, moving = false;
    for (int x = 0, c = 0; x < plotW; x += 2, ++c)
    {
        // Spreads the snapshot's columns evenly over the plot width.
        const auto bin = std::min (x * tolve::WaveformSnapshot::numColumns / plotW, 227);
        const auto peak = feed.waveform.peaks[bin];
        // A power curve lifts quiet peaks: peak 0.25 gives 1.6 × 0.379 ≈ 0.61. Peaks above about
        // 0.51 reach the cap of 1.
        const auto target = peak > 0.0f ? std::min (1.6f * std::pow (peak, 0.7f), 1.0f) : 0.0f; // NaN reads 0
        auto& level = columnLevels[(size_t) c];
        // Exponential approach to the target, fast coefficient when rising and slow when falling.
        level = target + (level - target) * (target > level ? rise : fall);
        quiet = quiet && level <= 0.001f;
        // One bar still off its target keeps barsMoving true, so refresh keeps repainting until
        // all bars settle.
        moving = moving || std::abs (level - target) > 1.0e-4f;
    }
    barsMoving = moving;

    // The saved state restores the clip so the over layer can draw outside the plot.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (plotLeft, plotTop, plotW, plotH);
    drawColumns (g, plotW, plotH, quiet);
    return quiet;
}

void BufferVisualizer::drawColumns (juce::Graphics& g, int plotW, int plotH, bool quiet) const
{
    const auto& snapshot = feed.waveform;
    // Fades the bars from grey to amber as the lock crossfade goes from 0 to 1. Values outside
    // that range or NaN are clamped.
    const auto lockAmount = unitRange (feed.lockAmount);
    const auto barColour = barGrey.withAlpha (0.55f).interpolatedWith (palette::amber.withAlpha (0.65f), lockAmount);
    const auto hotColour = palette::amber.withAlpha (0.95f);

    const bool active = feed.hostPlaying && ! feed.bypass;
    const auto length = snapshot.loopLength;
    // Wraps the offset into 0 to length-1 even when negative: -10 with length 100 gives 90, so the
    // playhead sits at 90 % of the width.
    const auto offset = ((snapshot.offset % length) + length) % length;
    const auto playhead = (float) offset / (float) length * (float) plotW;
    const auto width = (float) plotW, halfWidth = 0.5f * width;
    const auto height = (float) plotH;
    const auto centre = (float) (plotTop + plotH / 2);

    for (int x = 0, c = 0; x < plotW; x += 2, ++c)
    {
        const auto v = columnLevels[(size_t) c];
        const auto hh = std::max (v * height * 0.5f, 0.6f);
        const auto top = centre - hh;

        auto glow = 0.0f;
        if (active)
        {
            // Signed distance from the playhead to the bar's centre (bars are 1.4 px wide). It is
            // wrapped into ±half the width so the glow carries across the loop's ends.
            auto d = playhead - ((float) x + 0.7f);
            if (d < -halfWidth)
                d += width;
            if (d > halfWidth)
                d -= width;
            // A Gaussian around the playhead plus a trail on bars the playhead has passed. At d =
            // 10: exp(-3.1) ≈ 0.044, plus 0.68 × 0.555 × 0.918 ≈ 0.35, total about 0.39.
            glow = std::exp (-d * d / 32.0f);
            if (d > 0.0f) // behind the playhead: the trail
                glow += 0.68f * std::exp (-d / 17.0f) * (1.0f - std::exp (-0.25f * d));
            glow = std::min (glow, 1.0f);
        }

        // Weighted by the bar's level so empty bars stay dark. Any level of about 0.056 or more
        // allows full glow.
        const auto intensity = std::min (18.0f * v, 1.0f) * glow;
        const auto colour = barColour.interpolatedWith (hotColour, intensity);
        const auto bx = (float) (x + plotLeft);
        // Halos are skipped for barely lit bars, which saves two rounded fills per bar.
        const bool halo = intensity > 0.005f;

        if (halo)
        {
            g.setColour (palette::amber.withAlpha (0.045f * intensity));
            g.fillRoundedRectangle (bx - 3.0f, top - 4.0f, 7.4f, 2.0f * hh + 8.0f, 3.5f);
            g.setColour (palette::amber.withAlpha (0.11f * intensity));
            g.fillRoundedRectangle (bx - 1.5f, top - 2.0f, 4.4f, 2.0f * hh + 4.0f, 2.0f);
        }
        // A soft body behind each bar that thickens with the lock and the glow.
        g.setColour (colour.withAlpha (0.06f + 0.16f * lockAmount + 0.1f * intensity));
        g.fillRect (bx - 1.0f, top - 1.5f, 3.4f, 2.0f * hh + 3.0f);
        // Whitens with the cube of intensity, so only the hottest bars turn white: intensity 0.5
        // gives only 0.075.
        g.setColour (colour.interpolatedWith (hotWhite, 0.6f * intensity * intensity * intensity));
        g.fillRoundedRectangle (bx, top, 1.4f, 2.0f * hh, 0.65f);
    }

    // No playhead while stopped or bypassed, or when every bar is near zero.
    if (! active || quiet)
        return;
    // Three strips from widest and faintest to narrowest and brightest. Each fades to transparent
    // at the top and bottom of the plot.
    const struct
    {
        float width;
        juce::Colour colour;
    } strips[] = { { 6.0f, palette::amber.withAlpha (0.065f) },
                   { 2.6f, palette::amber.withAlpha (0.18f) },
                   { 0.8f, hotWhite.withAlpha (0.68f) } };
    const auto x = playhead + (float) plotLeft;
    const auto top = (float) plotTop, bottom = (float) (plotTop + plotH);
    for (const auto& s : strips)
    {
        auto gradient = juce::ColourGradient::vertical (s.colour.withAlpha (0.0f), top, s.colour.withAlpha (0.0f),
                                                        bottom);
        const auto faded = s.colour.withMultipliedAlpha (0.55f);
        gradient.addColour (0.12, faded);
        gradient.addColour (0.5, s.colour);
        gradient.addColour (0.88, faded);
        g.setGradientFill (gradient);
        g.fillRoundedRectangle (x - 0.5f * s.width, top, s.width, bottom - top, 0.5f * s.width);
    }
}

void BufferVisualizer::drawTexts (juce::Graphics& g, const Texts& l) const
{
    // Most positions are fixed in pixels. Only the axis labels, the status word and the decay
    // field follow the component's size.
    const auto w = getWidth(), h = getHeight();
    const auto plotW = w - 20;
    const auto& lf = lookAndFeel;

    // Header.
    g.setFont (mono (lf, 8.5f));
    g.setColour (palette::label);
    g.drawText ("BUFFER", juce::Rectangle<float> (9, 5, 52, 12), juce::Justification::centredLeft, false);
    g.setColour (palette::muted);
    g.drawText ("ONE REPEAT", juce::Rectangle<float> (66, 5, 85, 12), juce::Justification::centredLeft, false);

    const auto right = (float) w;
    // Bypass mutes the status whatever else holds. Otherwise locked is amber, lit is green, and
    // anything else is muted.
    const auto statusColour = l.bypass ? palette::muted
                                       : (l.lock ? palette::amber : (l.lit ? palette::ledGreen : palette::muted));
    const auto units = (float) tolve::dotMatrixWidth (l.status);
    g.setColour (statusColour);
    // The word ends at right-9 (area right-49 plus 40), so it starts 0.75 × units before that. The
    // dot sits 5.5 px further left. "LIVE" is 23 units, about 17 px.
    g.fillEllipse (right - 14.5f - 0.75f * units, 9.8f, 2.4f, 2.4f);
    tolve::drawDotMatrixText (g, l.status, { right - 49.0f, 5.0f, 40.0f, 12.0f }, statusColour, l.lit, true, 0.75f);

    // Time axis.
    g.setFont (mono (lf, 7.0f));
    g.setColour (palette::label);
    const auto axisTop = (float) (h - 31);
    g.drawText (l.axis[0], juce::Rectangle<float> (10.0f, axisTop, 64.0f, 12.0f), juce::Justification::centredLeft, true);
    // The 64 px box starts 22 px before the third, so its centre lands at plotLeft + plotW/3, on
    // the grid line.
    g.drawText (l.axis[1], juce::Rectangle<float> ((float) (juce::roundToInt (plotW / 3.0) - 22), axisTop, 64.0f, 12.0f),
                juce::Justification::centred, true);
    g.drawText (l.axis[2],
                juce::Rectangle<float> ((float) (juce::roundToInt (2.0 * plotW / 3.0) - 22), axisTop, 64.0f, 12.0f),
                juce::Justification::centred, true);
    // Right-aligned so the last label ends at plotW + 10, the plot's right edge.
    g.drawText (l.axis[3], juce::Rectangle<float> ((float) (plotW - 54), axisTop, 64.0f, 12.0f),
                juce::Justification::centredRight, true);
    g.setColour (palette::outline);
    // The rule across the top of the bottom strip, inset 9 px on each side.
    g.fillRect (9.0f, (float) (h - 18), right - 18.0f, 1.0f);

    // Bottom strip.
    const auto top = (float) (h - 16);
    const auto strip = [top] (float x, float width) { return juce::Rectangle<float> (x, top, width, 14.0f); };
    tolve::drawDotMatrixText (g, l.mode, strip (9, 46), l.emphasis ? palette::amber : palette::muted, l.emphasis, false,
                              0.75f);
    g.setColour (palette::outline);
    g.fillRect (55.0f, top + 3.0f, 1.0f, 9.0f);

    g.setFont (medium (lf, 10.0f));
    g.setColour (palette::ink);
    g.drawText (l.time, strip (65, 99), juce::Justification::centredLeft, true);

    g.setFont (mono (lf, 8.5f));
    g.setColour (l.emphasis ? palette::label : palette::muted);
    g.drawText (l.tempo, strip (170, 99), juce::Justification::centred, true);
    g.setColour (l.emphasis ? palette::amber : palette::muted);
    g.drawText ("SYNC", strip (269, 35), juce::Justification::centred, true);
    g.setColour (l.bypass || l.sync ? palette::muted : palette::label);
    g.drawText ("MS", strip (309, 20), juce::Justification::centred, true);

    g.setFont (medium (lf, 10.0f));
    g.setColour (palette::ink);
    g.drawText (l.adjustment, strip (333, 63), juce::Justification::centred, false);

    // Decay: the value keeps its width, the caption takes what is left.
    const auto font = mono (lf, 8.5f);
    g.setFont (font);
    // The decay field runs from x = 401 to 9 px before the right edge. With w = 480 that is 70 px,
    // and a 40 px value leaves a 5 px gap and 25 px for the caption.
    const auto available = (float) (w - 410);
    const auto valueWidth = std::min (std::ceil (tolve::text::width (font, l.decay)) + 2.0f, available);
    const auto gap = std::min (available - valueWidth, 5.0f);
    const auto captionWidth = available - valueWidth - gap;
    // On narrow screens the caption disappears first. The value disappears only when nothing is
    // left.
    if (captionWidth > 0.0f)
    {
        g.setColour (palette::label);
        g.drawText ("DECAY", strip (401, captionWidth), juce::Justification::centredRight, true);
    }
    if (valueWidth > 0.0f)
    {
        g.setColour (l.decayInfinite ? palette::amber : palette::ink);
        g.drawText (l.decay, strip (right - valueWidth - 9.0f, valueWidth), juce::Justification::centredRight, true);
    }
}

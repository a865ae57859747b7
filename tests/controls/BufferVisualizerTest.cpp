/*
 * Checks the buffer screen from several sides: the texts it derives from a BufferFeed, bar levels
 * animated by a hand-moved clock, when it asks to repaint, the colours a user sees, cached layers
 * against direct drawing, damaged feeds at odd sizes, and a real DelayProcessor as the source. The
 * Screen helper injects the clock and paints onto a panel-coloured image, and each paint advances
 * the bars by the clock time since the previous paint. Feeds are built with `flat`, and images are
 * judged with the small colour helpers below.
 */
#include "controls/Palette.h"
#include "controls/TolveLookAndFeel.h"
#include "editor/displays/BufferVisualizer.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace
{
// NaN and infinity values used to build damaged feeds.
constexpr float nanF = std::numeric_limits<float>::quiet_NaN();
constexpr float infF = std::numeric_limits<float>::infinity();
constexpr double nanD = std::numeric_limits<double>::quiet_NaN();
constexpr double infD = std::numeric_limits<double>::infinity();

// The decay text expected for an endless tail; decayInfinite is checked against equality with it.
const juce::String infinity = juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x9e"));
// The prefix expected before an approximate decay such as "2.9 s".
const juce::String about = juce::String (juce::CharPointer_UTF8 ("\xe2\x89\x88 "));

// A snapshot whose every column has the same peak, with an 18000-sample loop and offset 0 unless
// given.
tolve::WaveformSnapshot flat (float peak, int loopLength = 18000, int offset = 0)
{
    tolve::WaveformSnapshot s;
    std::fill (std::begin (s.peaks), std::end (s.peaks), peak);
    s.loopLength = loopLength;
    s.offset = offset;
    return s;
}

// A screen of the panel's size with a clock the test moves by hand.
struct Screen
{
    BufferVisualizer screen;
    // The clock in milliseconds handed to the screen; tests move it before painting to set the
    // frame time.
    double now = 1000.0;

    explicit Screen (tolve::LookAndFeel& lf, int w = 475, int h = 110) : screen (lf)
    {
        screen.setSize (w, h);
        // The lambda captures this, so a Screen must not be copied or moved, or the copy's clock
        // would read the old object.
        screen.clock = [this] { return now; };
    }

    juce::Image paint (float scale = 1.0f)
    {
        // The image is at least 1 x 1, so a zero-sized screen still paints into a valid image.
        juce::Image image (juce::Image::ARGB, std::max (1, juce::roundToInt ((float) screen.getWidth() * scale)),
                           std::max (1, juce::roundToInt ((float) screen.getHeight() * scale)), true,
                           juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        // The panel colour goes down first so the screen draws over it as it would in the editor,
        // and dark pixels read as the panel rather than as transparency.
        g.fillAll (tolve::palette::panel);
        screen.paint (g);
        return image;
    }

    // Paints until the bars have reached their heights.
    void settle()
    {
        // Twenty paints 100 ms apart: each step counts as the 100 ms maximum frame time, many
        // times the 70 ms fall constant, so the bars end at their targets.
        for (int i = 0; i < 20; ++i)
        {
            now += 100.0;
            paint();
        }
    }
};

// The sum of red, green and blue, 0 ... 765.
int brightness (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); }

// The most colourful pixel of an area, for telling amber, green and grey apart.
juce::Colour mostColourful (const juce::Image& image, juce::Rectangle<int> area)
{
    juce::Colour best;
    int bestSpread = -1;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // Spread is max minus min channel plus an eighth of the brightness, so among equally
            // tinted pixels the brighter wins and an all-grey area still yields its brightest
            // pixel. Example: (233, 161, 59) scores 174 + 453 / 8 = 230.
            const auto spread = std::max ({ c.getRed(), c.getGreen(), c.getBlue() })
                                - std::min ({ c.getRed(), c.getGreen(), c.getBlue() }) + brightness (c) / 8;
            if (spread > bestSpread)
            {
                bestSpread = spread;
                best = c;
            }
        }
    return best;
}

enum class Hue
{
    amber,
    green,
    grey
};

Hue hueOf (juce::Colour c)
{
    // Amber needs red 16 or more above green and green 31 or more above blue, e.g. (233, 161, 59);
    // green needs green 31 or more above red; anything else counts as grey.
    if (c.getRed() > c.getGreen() + 15 && c.getGreen() > c.getBlue() + 30)
        return Hue::amber;
    if (c.getGreen() > c.getRed() + 30)
        return Hue::green;
    return Hue::grey;
}

int largestDifference (const juce::Image& a, const juce::Image& b)
{
    // The worst channel difference over red, green and blue only; alpha is ignored, and both
    // images are read at a's size.
    int worst = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            worst = std::max ({ worst, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                std::abs (p.getBlue() - q.getBlue()) });
        }
    return worst;
}
} // namespace

// The words of the screen for the states the text names, and for values no healthy engine sends.
TEST (BufferVisualizer, Texts)
{
    juce::ScopedJuceInitialiser_GUI init;
    tolve::LookAndFeel lf;
    // Each case starts from a default feed with a 2.94 s tail, shown as about 2.9 s, and applies
    // its own change.
    const auto feed = [] (auto change) {
        tolve::BufferFeed f;
        f.tailSeconds = 2.94;
        change (f);
        return f;
    };
    const struct
    {
        const char* what;
        tolve::BufferFeed feed;
        const char* status;
        const char* axis[4];
        const char* mode;
        const char* time;
        const char* tempo;
        juce::String decay;
        bool emphasis;
    } cases[] = {
        { "synced, the defaults",
          feed ([] (auto&) {}),
          "LIVE",
          { "0 ms", "125", "250", "375 ms" },
          "1/8 D",
          "375 ms",
          "120.0 BPM",
          about + "2.9 s",
          true },
        { "locked 10 % longer at 400 ms",
          feed ([] (auto& f) {
              // 10 % over 400 ms gives 440 ms; the axis thirds 146.7 and 293.3 round to "147" and
              // "293".
              f.lock = true;
              f.sync = false;
              f.delayMs = 400.0f;
              f.lockTimeOffset = 10.0f;
              f.tailSeconds = infD;
          }),
          "LOCKED",
          { "0 ms", "147", "293", "440 ms" },
          "LOCK",
          "440.0 ms",
          "120.0 BPM",
          infinity,
          true },
        { "locked without an offset",
          feed ([] (auto& f) {
              f.lock = true;
              f.sync = false;
              f.division = "1/4";
              f.delayMs = 300.0f;
          }),
          "LOCKED",
          { "0 ms", "100", "200", "300 ms" },
          "1/4",
          "300.0 ms",
          "120.0 BPM",
          about + "2.9 s",
          false },
        { "90 ms free",
          feed ([] (auto& f) {
              // Below 100 ms the axis keeps one decimal, so the 90 ms thirds read "30.0" and
              // "60.0".
              f.sync = false;
              f.delayMs = 90.0f;
              f.division = "1/8T";
          }),
          "LIVE",
          { "0 ms", "30.0", "60.0", "90.0 ms" },
          "1/8 T",
          "90.0 ms",
          "120.0 BPM",
          about + "2.9 s",
          false },
        { "a dotted sixteenth at 97.5 BPM",
          feed ([] (auto& f) {
              f.division = "1/16.";
              f.hostBpm = 97.5;
              f.delayMs = 115.38461f;
          }),
          "LIVE",
          { "0 ms", "38", "77", "115 ms" },
          "1/16 D",
          "115 ms",
          "97.5 BPM",
          about + "2.9 s",
          true },
        { "the shortest loop",
          feed ([] (auto& f) {
              f.lock = true;
              f.sync = false;
              f.delayMs = 1.0f;
              f.lockTimeOffset = -25.0f;
          }),
          "LOCKED",
          { "0 ms", "0.3", "0.7", "1.0 ms" },
          "LOCK",
          "1.0 ms",
          "120.0 BPM",
          about + "2.9 s",
          true },
        { "bypassed",
          feed ([] (auto& f) { f.bypass = true; }),
          "LIVE",
          { "0 ms", "125", "250", "375 ms" },
          "1/8 D",
          "375 ms",
          "120.0 BPM",
          about + "2.9 s",
          false },
        { "no tempo yet, damaged numbers",
          feed ([] (auto& f) {
              // A zero tempo shows "--- BPM" and a NaN tail "--", while the NaN delay still leaves
              // the 375 ms texts of the defaults.
              f.hostBpm = 0.0;
              f.delayMs = nanF;
              f.tailSeconds = nanD;
          }),
          "LIVE",
          { "0 ms", "125", "250", "375 ms" },
          "1/8 D",
          "375 ms",
          "--- BPM",
          "--",
          true },
        { "more damage",
          feed ([] (auto& f) {
              f.hostBpm = nanD;
              f.lock = true;
              f.lockTimeOffset = nanF;
              f.delayMs = infF;
              f.tailSeconds = -1.0;
          }),
          "LOCKED",
          { "0 ms", "125", "250", "375 ms" },
          "1/8 D",
          "375 ms",
          "--- BPM",
          "--",
          true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        BufferVisualizer screen (lf);
        // Each case uses a fresh screen, so no text carries over from an earlier feed.
        screen.show (c.feed);
        const auto t = screen.texts();
        EXPECT_EQ (t.status, c.status);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (t.axis[i], c.axis[i]) << i;
        EXPECT_EQ (t.mode, c.mode);
        EXPECT_EQ (t.time, c.time);
        EXPECT_EQ (t.tempo, c.tempo);
        EXPECT_EQ (t.decay, c.decay);
        EXPECT_EQ (t.emphasis, c.emphasis);
        EXPECT_EQ (t.decayInfinite, c.decay == infinity);
    }
}

// Bars rise with a 12 ms time constant and fall with 70 ms, from the frame time limited to
// 1 ... 100 ms; a column's target is 1.6 x peak^0.7, at most 1. Expected heights worked out by hand.
TEST (BufferVisualizer, BarsRiseAndFallAtTheirRates)
{
    juce::ScopedJuceInitialiser_GUI init;
    tolve::LookAndFeel lf;
    Screen s (lf);
    const struct
    {
        float peak;
        double advanceMs;
        float level;
    } steps[] = {
        { 0.5f, 0.0, 0.9846788f },    // the first paint counts as 100 ms: up nearly at once
        { 0.1f, 16.0, 0.8487097f },   // falling slowly
        { 0.1f, 0.5, 0.8411997f },    // a frame time below 1 ms counts as 1
        { 0.5f, 16.0, 0.9470324f },   // rising again
        { 0.0f, 1000.0, 0.2269573f }, // a long gap counts as 100 ms
        { nanF, 16.0, 0.1805830f },   // a damaged peak is silence
        { infF, 16.0, 0.7840040f },   // and an infinite one full height
    };
    // Worked first two steps: the target is 1.6 x 0.5^0.7 = 0.98492, reached from 0 over 100 ms as
    // 0.98492 x (1 - e^(-100/12)) = 0.98468; then the target 1.6 x 0.1^0.7 = 0.31925 is approached
    // with factor e^(-16/70) = 0.79567, giving 0.31925 + 0.66543 x 0.79567 = 0.84871.
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.level);
        s.screen.show ({ flat (step.peak) });
        s.now += step.advanceMs;
        s.paint();
        const auto& levels = s.screen.getColumnLevels();
        // Width 475 gives 455 / 2 + 1 = 228 columns, from 455 pixels (the width less 20) at one
        // column per two pixels.
        ASSERT_EQ (levels.size(), 455u / 2 + 1);
        for (const auto v : levels)
            ASSERT_NEAR (v, step.level, 2e-6f);
    }

    // A resize starts the bars again from the centre line.
    s.screen.setSize (300, 110);
    s.now += 16.0;
    s.paint();
    EXPECT_EQ (s.screen.getColumnLevels().size(), 280u / 2 + 1);
    // After the resize the 280 / 2 + 1 = 141 columns start from 0 and rise toward the infinite
    // peak's capped target of 1, covering 1 - e^(-16/12) in one 16 ms frame.
    EXPECT_NEAR (s.screen.getColumnLevels()[0], 1.0f - std::exp (-16.0f / 12.0f), 1e-6f);
}

// After the bars settle, only what changes the picture asks for a paint.
TEST (BufferVisualizer, RepaintsOnlyWhenThePictureChanges)
{
    juce::ScopedJuceInitialiser_GUI init;
    tolve::LookAndFeel lf;
    tolve::BufferFeed playing;
    playing.waveform = flat (0.3f, 18000, 100);
    // One NaN column checks that a damaged peak still lets the screen settle and stop asking for
    // paints.
    playing.waveform.peaks[7] = nanF;
    auto stopped = playing;
    stopped.hostPlaying = false;
    auto bypassed = playing;
    bypassed.bypass = true;

    const struct
    {
        const char* what;
        tolve::BufferFeed from;
        std::function<void (tolve::BufferFeed&, juce::String&)> change;
        bool repaints;
    } cases[] = {
        { "nothing new", playing, [] (auto&, auto&) {}, false },
        { "the playhead moves", playing, [] (auto& f, auto&) { f.waveform.offset += 300; }, true },
        { "a stopped host's window moves", stopped, [] (auto& f, auto&) { f.waveform.offset += 300; }, false },
        { "a bypassed loop's window moves", bypassed, [] (auto& f, auto&) { f.waveform.offset += 300; }, false },
        { "the host starts", stopped, [] (auto& f, auto&) { f.hostPlaying = true; }, true },
        { "a column changes", stopped, [] (auto& f, auto&) { f.waveform.peaks[100] = 0.31f; }, true },
        { "the loop length changes", stopped, [] (auto& f, auto&) { f.waveform.loopLength = 17999; }, true },
        { "lock", playing, [] (auto& f, auto&) { f.lock = true; }, true },
        { "the crossfade", playing, [] (auto& f, auto&) { f.lockAmount = 0.5f; }, true },
        { "the tempo", playing, [] (auto& f, auto&) { f.hostBpm = 121.0; }, true },
        { "the division", playing, [] (auto& f, auto&) { f.division = "1/4"; }, true },
        { "the decay", playing, [] (auto& f, auto&) { f.tailSeconds = 3.0; }, true },
        { "the readout", playing, [] (auto&, auto& text) { text = "FB 41%"; }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Screen s (lf);
        s.screen.show (c.from);
        EXPECT_TRUE (s.screen.needsRepaint());
        s.settle();
        ASSERT_FALSE (s.screen.needsRepaint());

        auto next = c.from;
        // The change gets a copy of the feed and the screen's adjustmentText, so the readout case
        // can alter the text without touching the feed.
        c.change (next, s.screen.adjustmentText);
        s.screen.show (next);
        EXPECT_EQ (s.screen.needsRepaint(), c.repaints);
    }

    // New heights keep the screen painting until the bars arrive, then it rests.
    Screen s (lf);
    s.screen.show (stopped);
    s.settle();
    auto louder = stopped;
    louder.waveform = flat (0.8f);
    s.screen.show (louder);
    int paints = 0;
    // The 1000-paint cap ends the loop if the bars never settle; at 16.7 ms per paint, 4 to 59
    // paints means they arrive in roughly 70 ms to 1 s.
    while (s.screen.needsRepaint() && paints < 1000)
    {
        s.now += 16.7;
        s.paint();
        ++paints;
    }
    EXPECT_GT (paints, 3);
    EXPECT_LT (paints, 60);
}

// Colours and marks at the places the text gives them, at 1x.
TEST (BufferVisualizer, WhatTheUserSees)
{
    juce::ScopedJuceInitialiser_GUI init;
    tolve::LookAndFeel lf;
    const auto draw = [&lf] (const tolve::BufferFeed& f) {
        Screen s (lf);
        s.screen.show (f);
        s.settle();
        return s.paint();
    };
    // The status box sits in the top-right corner, 52 x 14 from x = 415, y = 4; emptyBox is where
    // the empty-buffer words appear.
    const juce::Rectangle<int> status (475 - 60, 4, 52, 14), emptyBox (177, 42, 120, 18);
    const auto textIn = [] (const juce::Image& image, juce::Rectangle<int> box) {
        int lit = 0;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                lit += brightness (image.getPixelAt (x, y)) > 240 ? 1 : 0;
        return lit;
    };

    // Quiet bars (peaks 0.05) and the playhead in the middle of the loop: x = 10 + 455 / 2.
    tolve::BufferFeed live;
    live.waveform = flat (0.05f, 18000, 9000);
    const auto playing = draw (live);
    // x = 237 is the playhead column for an offset of half the loop, 10 + 455 / 2; its glow shows
    // as red above 80.
    EXPECT_GT (playing.getPixelAt (237, 38).getRed(), 80);
    EXPECT_EQ (hueOf (mostColourful (playing, status)), Hue::green);

    auto stopped = live;
    stopped.hostPlaying = false;
    const auto still = draw (stopped);
    EXPECT_LT (still.getPixelAt (237, 38).getRed(), 40);
    EXPECT_EQ (hueOf (mostColourful (still, status)), Hue::grey);

    auto bypassed = live;
    bypassed.bypass = true;
    bypassed.lock = true;
    const auto off = draw (bypassed);
    EXPECT_LT (off.getPixelAt (237, 38).getRed(), 40);
    EXPECT_EQ (hueOf (mostColourful (off, status)), Hue::grey);

    auto locked = stopped;
    locked.lock = true;
    locked.lockAmount = 1.0f;
    const auto frozen = draw (locked);
    EXPECT_EQ (hueOf (mostColourful (frozen, status)), Hue::amber);
    // Row 51 crosses the bars; with the lock fully in, they take the amber hue, while the unlocked
    // stopped picture stays grey.
    EXPECT_EQ (hueOf (frozen.getPixelAt (100, 51)), Hue::amber); // the bars turn amber
    EXPECT_EQ (hueOf (still.getPixelAt (100, 51)), Hue::grey);

    // A playhead at the right end lights the first columns too: the glow wraps round.
    auto nearEnd = live;
    // An offset of 17820 is 99 % of the 18000-sample loop, so the playhead sits at the right end,
    // and its glow must warm column 10 but leave the middle at 230 unchanged.
    nearEnd.waveform.offset = 17820;
    const auto wrapped = draw (nearEnd);
    const auto warmth = [] (juce::Colour c) { return c.getRed() - c.getBlue(); };
    EXPECT_GT (warmth (wrapped.getPixelAt (10, 51)), warmth (still.getPixelAt (10, 51)) + 40);
    EXPECT_LT (std::abs (warmth (wrapped.getPixelAt (230, 51)) - warmth (still.getPixelAt (230, 51))), 3);

    // No picture yet, or only silence: "BUFFER EMPTY" and no playhead.
    for (const auto& empty : { tolve::BufferFeed {}, [&] {
                                  auto f = live;
                                  f.waveform = flat (0.0f, 18000, 9000);
                                  return f;
                              }() })
    {
        // Both the default feed with no picture and an all-silent one must show the empty-buffer
        // words and no playhead glow.
        const auto image = draw (empty);
        EXPECT_GT (textIn (image, emptyBox), 20);
        EXPECT_LT (image.getPixelAt (237, 38).getRed(), 40);
    }
}

// The cached layers change no pixel a user could tell apart from drawing everything each time,
// also after words, the lock or the size change and only parts of the cache are painted again.
TEST (BufferVisualizer, CachedLayersLookTheSame)
{
    juce::ScopedJuceInitialiser_GUI init;
    tolve::LookAndFeel lf;
    tolve::BufferFeed f;
    f.waveform = flat (0.2f, 18000, 5000);
    f.lockAmount = 0.7f;
    const std::function<void (tolve::BufferFeed&, BufferVisualizer&)> changes[] = {
        [] (auto&, auto&) {},
        [] (auto&, auto& screen) { screen.adjustmentText = "+10.0%"; },
        [] (auto& feed, auto&) { feed.delayMs = 90.0f; },
        [] (auto& feed, auto&) { feed.hostPlaying = false; },
        [] (auto& feed, auto&) { feed.lock = true; },
        [] (auto& feed, auto&) {
            feed.sync = false;
            feed.tailSeconds = 4.0;
        },
        [] (auto&, auto& screen) { screen.setSize (400, 100); },
        [] (auto& feed, auto&) { feed.bypass = true; },
    };
    for (const float scale : { 1.0f, 2.0f, 1.5f })
    {
        Screen cached (lf), direct (lf);
        // The second screen draws every layer each time, giving the reference the cached screen
        // must match.
        direct.screen.cachesStaticLayers = false;
        auto feed = f;
        for (size_t i = 0; i < std::size (changes); ++i)
        {
            SCOPED_TRACE (juce::String (scale) + "x, change " + juce::String ((int) i));
            for (auto* s : { &cached, &direct })
            {
                // Both screens get the same change on a copy of the shared feed, and their clocks
                // move together, so their animations stay in step.
                auto next = feed;
                changes[i](next, s->screen);
                s->screen.show (next);
                s->now += 16.0;
            }
            // The shared feed then keeps the change, so each later change builds on all earlier
            // ones; screen-only changes are applied to the cached screen again.
            changes[i](feed, cached.screen);
            // At most 3 levels of difference on any channel, at 1x, 2x and the non-integer 1.5x.
            EXPECT_LE (largestDifference (cached.paint (scale), direct.paint (scale)), 3);
        }
    }
}

// Any feed at any size draws without asserting or looping, and the bars stay within 0 ... 1.
TEST (BufferVisualizer, AnyFeedAtAnySize)
{
    juce::ScopedJuceInitialiser_GUI init;
    tolve::LookAndFeel lf;
    const std::function<void (tolve::BufferFeed&)> damage[] = {
        [] (auto& f) { f.waveform.loopLength = 0; },
        [] (auto& f) { f.waveform.loopLength = -5; },
        [] (auto& f) { f.waveform.loopLength = 1; },
        [] (auto& f) { f.waveform.offset = -7; },
        [] (auto& f) { f.waveform.offset = INT_MAX; },
        [] (auto& f) { f.waveform.offset = INT_MIN; },
        [] (auto& f) { std::fill (std::begin (f.waveform.peaks), std::end (f.waveform.peaks), nanF); },
        [] (auto& f) { std::fill (std::begin (f.waveform.peaks), std::end (f.waveform.peaks), infF); },
        [] (auto& f) { std::fill (std::begin (f.waveform.peaks), std::end (f.waveform.peaks), -1.0f); },
        [] (auto& f) { f.waveform.peaks[0] = 1.0e30f; },
        [] (auto& f) { f.lockAmount = nanF; },
        [] (auto& f) { f.lockAmount = -3.0f; },
        [] (auto& f) { f.lockAmount = infF; },
        [] (auto& f) { f.hostBpm = -120.0; },
        [] (auto& f) { f.hostBpm = infD; },
        [] (auto& f) { f.delayMs = 0.0f; },
        [] (auto& f) { f.delayMs = -1.0f; },
        [] (auto& f) { f.delayMs = 1.0e9f; },
        [] (auto& f) {
            f.lock = true;
            f.lockTimeOffset = infF;
        },
        [] (auto& f) { f.tailSeconds = -infD; },
        [] (auto& f) { f.tailSeconds = 1.0e300; },
        [] (auto& f) { f.division = ""; },
        [] (auto& f) { f.division = juce::String (juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9.")); },
    };
    // Sizes are width by height, including empty, single-pixel, very small and wide screens.
    const juce::Rectangle<int> sizes[] = { { 475, 110 }, { 0, 0 },    { 1, 1 },     { 20, 55 },
                                           { 21, 57 },   { 300, 80 }, { 1200, 220 } };
    for (const auto& size : sizes)
        for (size_t d = 0; d < std::size (damage); ++d)
        {
            SCOPED_TRACE (juce::String (size.getWidth()) + " x " + juce::String (size.getHeight()) + ", case "
                          + juce::String ((int) d));
            Screen s (lf, size.getWidth(), size.getHeight());
            tolve::BufferFeed f;
            f.waveform = flat (0.4f, 18000, 100);
            damage[d](f);
            s.screen.show (f);
            // A 1x paint, then a 2x paint 16 ms later, covers both the first paint and a later one
            // at another scale.
            s.paint (1.0f);
            s.now += 16.0;
            s.paint (2.0f);
            for (const auto v : s.screen.getColumnLevels())
                ASSERT_TRUE (v >= 0.0f && v <= 1.0f) << v;
            const auto t = s.screen.texts();
            // No text may spell out a NaN or infinite value.
            for (const auto& text : { t.axis[0], t.axis[1], t.axis[2], t.axis[3], t.time, t.tempo, t.decay })
            {
                EXPECT_FALSE (text.containsIgnoreCase ("nan")) << text;
                EXPECT_FALSE (text.containsIgnoreCase ("inf")) << text;
            }
        }
}

// With a processor, the screen reads the UI feed: the newest picture and the values beside it.
TEST (BufferVisualizer, ReadsTheProcessorsFeed)
{
    juce::ScopedJuceInitialiser_GUI init;
    DelayProcessor processor;
    // 4800 samples at 48 kHz are 100 ms per block, so five blocks give 500 ms of audio, a little
    // more than one 400 ms loop.
    processor.setRateAndBufferSizeDetails (48000.0, 4800);
    processor.prepareToPlay (48000.0, 4800);
    const auto set = [&] (const char* id, float value) {
        auto* p = processor.parameters.getParameter (id);
        // convertTo0to1 maps the plain value into the parameter's normalised range before it is
        // set.
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    };
    set ("sync", 0.0f);
    set ("delayMs", 400.0f);
    set ("division", 1.0f);

    tolve::LookAndFeel lf;
    BufferVisualizer screen (processor, lf);
    screen.setSize (475, 110);
    // Before any block is processed, the shown feed has no loop.
    EXPECT_EQ (screen.shown().waveform.loopLength, 0); // nothing processed yet

    // A little over one loop of a tone: the picture ends where the loop began.
    juce::AudioBuffer<float> block (2, 4800);
    juce::MidiBuffer midi;
    for (int n = 0; n < 5; ++n)
    {
        for (int i = 0; i < 4800; ++i)
        {
            // A sine of amplitude 0.5, advancing 0.01 radians per sample, on the left channel
            // only; the right stays silent.
            block.setSample (0, i, 0.5f * std::sin (0.01f * (float) i));
            block.setSample (1, i, 0.0f);
        }
        processor.processBlock (block, midi);
    }

    // refresh reads the processor's newest feed into what the screen shows and derives its texts
    // from it.
    screen.refresh();
    const auto& shown = screen.shown();
    EXPECT_GT (shown.waveform.loopLength, 0);
    EXPECT_GT (*std::max_element (std::begin (shown.waveform.peaks), std::end (shown.waveform.peaks)), 0.1f);
    EXPECT_FALSE (shown.sync);
    EXPECT_FALSE (shown.lock);
    EXPECT_FLOAT_EQ (shown.delayMs, 400.0f);
    EXPECT_EQ (shown.division, "1/8T");
    EXPECT_TRUE (std::isfinite (shown.tailSeconds));
    EXPECT_EQ (screen.texts().time, "400.0 ms");

    set ("lock", 1.0f);
    screen.refresh();
    EXPECT_TRUE (screen.shown().lock);
    // Locking makes the tail endless, so the decay text turns to the infinity sign.
    EXPECT_TRUE (std::isinf (screen.shown().tailSeconds));
    EXPECT_EQ (screen.texts().status, "LOCKED");
}

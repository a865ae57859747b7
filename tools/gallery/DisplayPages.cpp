// Gallery pages for the screen: the buffer display in each state it can be in, the level meters,
// the dot-matrix lettering, each at 1x and 2x.

#include "Gallery.h"

#include "controls/Palette.h"
#include "controls/TolveLookAndFeel.h"
#include "editor/displays/BufferVisualizer.h"
#include "editor/displays/DotMatrixText.h"
#include "editor/displays/StereoMeter.h"

#include <cmath>
#include <limits>

namespace
{
// Four plucked notes a quarter of the loop apart, each ringing down with a little wobble.
tolve::WaveformSnapshot plucks (float loudness)
{
    // Each group of 57 columns is one note: since counts columns from the note's start, and note
    // sets its level at 0.9 minus 0.18 per note (0.9, 0.72, 0.54, 0.36).
    tolve::WaveformSnapshot s;
    s.loopLength = 18000;
    for (int i = 0; i < tolve::WaveformSnapshot::numColumns; ++i)
    {
        const auto since = i % 57;
        const auto note = i / 57;
        // The ring falls by a factor of e every 22 columns and is scaled by a wobble between 0.55
        // and 1. At i = 0 the ring is 0.55, so with loudness 0.5 the first peak is 0.5 × 0.9 ×
        // 0.55 = 0.2475.
        const auto ring = std::exp (-(float) since / 22.0f) * (0.55f + 0.45f * std::abs (std::sin (0.9f * (float) i)));
        s.peaks[i] = loudness * (0.9f - 0.18f * (float) note) * ring;
    }
    return s;
}

// The baseline feed is a playing host at 120 BPM, synced, with a half-loudness waveform. Every
// entry in screens() starts from a copy of it and changes a few fields.
tolve::BufferFeed liveFeed()
{
    tolve::BufferFeed f;
    f.waveform = plucks (0.5f);
    // Integer arithmetic gives 18000 × 7 / 10 = 12600, seven tenths into the loop.
    f.waveform.offset = 18000 * 7 / 10;
    f.hostPlaying = true;
    f.hostBpm = 120.0;
    f.sync = true;
    f.division = "1/8.";
    // 375 ms is a dotted eighth at 120 BPM: a quarter is 500 ms, an eighth is 250 ms, and the dot
    // adds half again.
    f.delayMs = 375.0f;
    f.tailSeconds = 2.9;
    return f;
}

// name goes into the picture's file name. readout is handed to the screen's adjustmentText and is
// empty for states with no readout.
struct Screen
{
    const char* name;
    tolve::BufferFeed feed;
    juce::String readout;
};

std::vector<Screen> screens()
{
    std::vector<Screen> all;
    all.push_back ({ "live", liveFeed(), "FB 40%" });

    auto locked = liveFeed();
    locked.lock = true;
    locked.lockAmount = 1.0f;
    locked.lockTimeOffset = 10.0f;
    locked.sync = false;
    locked.delayMs = 400.0f;
    locked.tailSeconds = std::numeric_limits<double>::infinity();
    locked.waveform.offset = 18000 / 20; // near the left: the trail wraps round to the right
    all.push_back ({ "locked", locked, "+10.0%" });

    auto bypassed = liveFeed();
    bypassed.bypass = true;
    all.push_back ({ "bypassed", bypassed, "" });

    auto stopped = liveFeed();
    stopped.hostPlaying = false;
    stopped.sync = false;
    stopped.delayMs = 90.0f;
    stopped.division = "1/8T";
    all.push_back ({ "stopped_short", stopped, "90.0 ms" });

    auto empty = liveFeed();
    empty.waveform = {};
    all.push_back ({ "empty", empty, "" });

    auto damaged = liveFeed();
    // Non-finite values go into two columns and into tempo, delay and tail, together with a
    // negative offset.
    damaged.waveform.peaks[40] = std::numeric_limits<float>::quiet_NaN();
    damaged.waveform.peaks[41] = std::numeric_limits<float>::infinity();
    damaged.waveform.offset = -5;
    damaged.hostBpm = std::numeric_limits<double>::quiet_NaN();
    damaged.delayMs = std::numeric_limits<float>::infinity();
    damaged.tailSeconds = std::numeric_limits<double>::quiet_NaN();
    all.push_back ({ "damaged_input", damaged, "" });
    return all;
}

// Each feed gets a fresh BufferVisualizer, so no state carries over between feeds. Only the 1x and
// 2x pictures of one feed share a screen.
const gallery::Page screenPage ("screen", [] {
    tolve::LookAndFeel lf;
    std::vector<gallery::Picture> pictures;
    for (const auto& s : screens())
    {
        BufferVisualizer screen (lf);
        screen.setSize (475, 110);
        screen.adjustmentText = s.readout;
        screen.show (s.feed);
        double now = 1000.0;
        // Each call adds 100 to now and returns it, so the first frame reads 1100 and every
        // snapshot sees time move on. now is captured by reference.
        screen.clock = [&now] { return now += 100.0; };
        for (const float scale : { 1.0f, 2.0f })
        {
            // A few frames first, so the bars have risen to their heights.
            for (int frame = 0; frame < 4; ++frame)
                gallery::snapshot (screen, scale, tolve::palette::panel);
            // The result is names such as screen_live_1x or screen_damaged_input_2x. Only the
            // snapshot taken after the four warm-up frames is kept.
            pictures.push_back ({ juce::String ("screen_") + s.name + "_" + juce::String ((int) scale) + "x",
                                  gallery::snapshot (screen, scale, tolve::palette::panel) });
        }
    }

    // In its place on the panel at the window's opening size (1.2x): the screen's origin then falls
    // between device pixels, and its cached layers must still line up with the bars.
    BufferVisualizer screen (lf);
    screen.setSize (475, 110);
    screen.show (liveFeed());
    double now = 1000.0;
    screen.clock = [&now] { return now += 100.0; };
    juce::Image panel;
    for (int frame = 0; frame < 5; ++frame)
    {
        // Each frame gets a fresh cleared image, so only the fifth frame's painting is kept. The
        // first four take the screen through earlier frames.
        panel = juce::Image (juce::Image::ARGB, 594, 200, true);
        juce::Graphics g (panel);
        g.fillAll (tolve::palette::panel);
        // The translation is scaled too, so the screen's origin lands at (12, 57.6). Its 475 × 110
        // area covers 570 × 132 pixels and ends at x 582 and y 189.6, inside the 594 × 200 image.
        g.addTransform (juce::AffineTransform::translation (10.0f, 48.0f).scaled (1.2f));
        screen.paint (g);
    }
    pictures.push_back ({ "screen_live_in_panel_1.2x", panel });
    return pictures;
});

// Input and output meters as the panel lays them out, at several levels.
const gallery::Page meterPage ("meters", [] {
    tolve::LookAndFeel lf;
    const struct
    {
        const char* name;
        std::array<tolve::MeterChannel, 2> in, out;
    } states[] = {
        { "silent", {}, {} },
        { "quiet",
          { { { 0.01f, 0.02f, 0.5f, 0.0f }, { 0.008f, 0.015f, 0.5f, 0.0f } } },
          { { { 0.02f, 0.03f, 0.5f, 0.0f }, { 0.018f, 0.03f, 0.5f, 0.0f } } } },
        { "moderate",
          { { { 0.25f, 0.35f, 0.5f, 0.0f }, { 0.2f, 0.3f, 0.5f, 0.0f } } },
          { { { 0.5f, 0.55f, 0.5f, 0.0f }, { 0.45f, 0.5f, 0.5f, 0.0f } } } },
        { "clipping",
          { { { 1.0f, 1.0f, 1.0f, 1.5f }, { 0.8f, 0.95f, 1.0f, 0.0f } } },
          { { { 0.7f, 1.2f, 1.0f, 1.0f }, { 0.9f, 1.0f, 1.0f, 1.0f } } } },
    };
    std::vector<gallery::Picture> pictures;
    for (const auto& s : states)
        for (const float scale : { 1.0f, 2.0f })
        {
            // The strip of the panel from x 300 to 495, y 345 to 435.
            juce::Image image (juce::Image::ARGB, juce::roundToInt (195 * scale), juce::roundToInt (90 * scale), true);
            juce::Graphics g (image);
            g.fillAll (tolve::palette::panel);
            // The transform shifts panel coordinates so that (300, 345) becomes the image's
            // corner, then scales. The input meter at x 344 lands at 44 pixels at 1x and 88 at 2x.
            g.addTransform (juce::AffineTransform::translation (-300.0f, -345.0f).scaled (scale));
            const auto font = juce::Font (lf.monoRegular);
            tolve::drawStereoMeter (g, { 344.0f, 361.0f, 16.8f, 59.0f }, true, font, s.in, juce::Colour (0xff42b9ff));
            tolve::drawStereoMeter (g, { 455.0f, 361.0f, 16.8f, 59.0f }, false, font, s.out, juce::Colour (0xff42b9ff));
            pictures.push_back ({ juce::String ("meters_") + s.name + "_" + juce::String ((int) scale) + "x", image });
        }
    return pictures;
});

const gallery::Page dotMatrixPage ("dotmatrix", [] {
    std::vector<gallery::Picture> pictures;
    // Each word is drawn twice side by side, with different colours and flag settings, at 1x, 2x
    // and 8x.
    const char* words[] = { "LOCKED", "LIVE", "LOCK", "1/8 T", "1/16 D", "1/4", "0123456789", "lower?" };
    for (const float scale : { 1.0f, 2.0f, 8.0f })
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt (120 * scale), juce::roundToInt (140 * scale), true);
        juce::Graphics g (image);
        g.fillAll (tolve::palette::well);
        g.addTransform (juce::AffineTransform::scale (scale));
        // Rows step by 16 from y 4, so the eighth word sits at 116 and its 12-high box ends at
        // 128, inside the 140-high image. At 8x the image is 960 × 1120.
        float y = 4.0f;
        for (const auto* word : words)
        {
            tolve::drawDotMatrixText (g, word, { 6.0f, y, 50.0f, 12.0f }, tolve::palette::amber, true, false, 0.75f);
            tolve::drawDotMatrixText (g, word, { 62.0f, y, 50.0f, 12.0f }, tolve::palette::muted, false, true, 0.75f);
            y += 16.0f;
        }
        pictures.push_back ({ "dotmatrix_" + juce::String ((int) scale) + "x", image });
    }
    return pictures;
});
} // namespace

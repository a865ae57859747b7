// The buffer screen's refresh: ms per paint at the panel's 1.2x and at 2.4x (1.2x on a 2x display),
// with the static layers cached as pictures and with everything drawn on each paint.

#include "EditorBench.h"

#include "controls/Palette.h"
#include "controls/TolveLookAndFeel.h"
#include "editor/displays/BufferVisualizer.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace
{
double threadMilliseconds()
{
    timespec ts {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return 1000.0 * (double) ts.tv_sec + 1.0e-6 * (double) ts.tv_nsec;
}

tolve::BufferFeed playingLoop()
{
    tolve::BufferFeed f;
    f.waveform.loopLength = 18000;
    for (int i = 0; i < tolve::WaveformSnapshot::numColumns; ++i)
        f.waveform.peaks[i] = 0.5f * std::exp (-(float) (i % 57) / 22.0f) * (0.6f + 0.4f * std::sin (0.9f * (float) i));
    f.hostPlaying = true;
    f.tailSeconds = 2.9;
    return f;
}

// Paints `frames` refreshes of a playing loop into a window-sized picture at `scale`; the playhead
// moves every frame, as it does at 60 Hz. With `turning`, the readout changes every frame too, as
// it does while a knob turns.
double millisecondsPerPaint (BufferVisualizer& screen, float scale, bool caches, int frames, bool turning = false)
{
    screen.cachesStaticLayers = caches;
    juce::Image window (juce::Image::ARGB, juce::roundToInt (495 * scale), juce::roundToInt (457 * scale), true,
                        juce::SoftwareImageType());
    auto feed = playingLoop();
    const auto paintOnce = [&] {
        feed.waveform.offset = (feed.waveform.offset + 300) % feed.waveform.loopLength;
        if (turning)
            screen.adjustmentText = juce::String (feed.waveform.offset / 180) + "%";
        screen.show (feed);
        juce::Graphics g (window);
        g.addTransform (juce::AffineTransform::translation (10.0f, 48.0f).scaled (scale));
        g.reduceClipRegion (screen.getLocalBounds());
        screen.paint (g);
    };
    paintOnce(); // builds the caches
    const auto start = threadMilliseconds();
    for (int i = 0; i < frames; ++i)
        paintOnce();
    return (threadMilliseconds() - start) / frames;
}

const editorbench::Section screen ("screen refresh", [] (int runs) {
    tolve::LookAndFeel lf;
    BufferVisualizer visualizer (lf);
    visualizer.setSize (475, 110);
    double now = 0.0;
    visualizer.clock = [&now] { return now += 16.7; };
    constexpr int frames = 200;

    for (const float scale : { 1.2f, 2.4f })
    {
        std::vector<double> cached, uncached, turning;
        for (int r = 0; r < runs; ++r)
        {
            cached.push_back (millisecondsPerPaint (visualizer, scale, true, frames));
            uncached.push_back (millisecondsPerPaint (visualizer, scale, false, frames));
            turning.push_back (millisecondsPerPaint (visualizer, scale, true, frames, true));
        }
        const auto c = editorbench::spread (cached), u = editorbench::spread (uncached),
                   t = editorbench::spread (turning);
        std::printf ("%.1fx  cached layers %.3f ms per paint (best %.3f, worst %.3f)\n", scale, c.median, c.best,
                     c.worst);
        std::printf ("%.1fx  drawn each time %.3f ms per paint (best %.3f, worst %.3f)\n", scale, u.median, u.best,
                     u.worst);
        std::printf ("%.1fx  cached, new readout each paint %.3f ms per paint (best %.3f, worst %.3f)\n", scale,
                     t.median, t.best, t.worst);
        std::printf ("%.1fx  caching makes a paint %.1f times faster\n", scale, u.median / c.median);
    }

    // An idle screen: each vertical blank reads the feed and finds nothing to paint.
    DelayProcessor processor;
    BufferVisualizer idle (processor, lf);
    idle.setSize (475, 110);
    {
        juce::Image image (juce::Image::ARGB, 475, 110, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        idle.paint (g);
    }
    constexpr int blanks = 6000;
    std::vector<double> perBlank;
    int repaints = 0;
    for (int r = 0; r < runs; ++r)
    {
        const auto start = threadMilliseconds();
        for (int i = 0; i < blanks; ++i)
        {
            idle.show (tolve::BufferFeed::read (processor));
            repaints += idle.needsRepaint() ? 1 : 0;
        }
        perBlank.push_back ((threadMilliseconds() - start) / blanks * 1000.0);
    }
    const auto b = editorbench::spread (perBlank);
    std::printf ("idle  %.2f us per vertical blank (best %.2f, worst %.2f), %d of %d asked for a paint\n", b.median,
                 b.best, b.worst, repaints, blanks * runs);
});
} // namespace

#pragma once

#include "editor/displays/BufferFeed.h"
#include "editor/displays/CachedLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class DelayProcessor;

namespace tolve
{
class LookAndFeel;
}

// The main screen: one repeat of the delay buffer as a row of bars with a travelling playhead glow,
// the time axis, the lock and sync state, the tempo, the editor's readout line and the decay time.
// It checks the engine on every vertical blank but paints only when something it shows changed or
// its bars are still moving, so an idle screen costs next to nothing. It takes no mouse input.
class BufferVisualizer : public juce::Component
{
public:
    // Shows the processor's UI feed.
    BufferVisualizer (DelayProcessor&, tolve::LookAndFeel&);
    // Shows only what it is given through show() (tests, the gallery, the benchmark).
    explicit BufferVisualizer (tolve::LookAndFeel&);

    // The readout line of the bottom strip, written by the editor.
    juce::String adjustmentText;

    // Takes what to show next.
    void show (const tolve::BufferFeed&);
    const tolve::BufferFeed& shown() const noexcept { return feed; }

    // One vertical blank: takes the processor's newest feed, if there is a processor, and repaints
    // when the picture would change.
    void refresh();
    // Whether the next paint would differ from the last one.
    bool needsRepaint() const;

    // Time in milliseconds for the bar smoothing; tests step it by hand.
    std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes(); };

    // Off, every paint draws every layer itself (the benchmark's reference).
    bool cachesStaticLayers = true;

    // The smoothed bar heights (0 ... 1), one per bar.
    const std::vector<float>& getColumnLevels() const noexcept { return columnLevels; }

    // The words on the screen and what colours them.
    struct Texts
    {
        juce::String status;  // "LOCKED" or "LIVE"
        juce::String axis[4]; // time axis, left to right
        juce::String mode;    // dot-matrix word of the bottom strip
        juce::String time, tempo, adjustment, decay;
        bool lock = false, lit = false, emphasis = false, sync = false, bypass = false, decayInfinite = false;
    };
    Texts texts() const;

    void paint (juce::Graphics&) override;

private:
    BufferVisualizer (DelayProcessor*, tolve::LookAndFeel&);
    float shownTimeMs (bool& lockTimeShifted) const;
    bool drawBars (juce::Graphics&, int plotWidth, int plotHeight);
    void drawColumns (juce::Graphics&, int plotWidth, int plotHeight, bool quiet) const;
    void drawTexts (juce::Graphics&, const Texts&) const;

    DelayProcessor* const processor;
    tolve::LookAndFeel& lookAndFeel;
    juce::VBlankAttachment vblank;
    std::vector<float> columnLevels;
    double lastPaintMs = 0.0;

    tolve::BufferFeed feed;
    bool stale = true;        // the feed changed since the last paint
    bool barsMoving = false;  // a bar had not reached its height at the last paint
    juce::String paintedText; // adjustmentText at the last paint

    tolve::CachedLayer under, over; // under the bars, and over them
    Texts textsShown;               // with the lock, the key of the layer over the bars
};

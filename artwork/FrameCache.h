#pragma once

#include <juce_graphics/juce_graphics.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace tolve::artwork
{
// Keeps at most `capacity` rendered frames of a bank, dropping the least recently used one when
// a new frame needs room. A frame is rendered outside the lock, and only once however many threads
// ask for it at the same time; rendering must be deterministic, since a dropped frame is rendered
// again on its next use. Frames are handed out by value: whoever holds one keeps it alive.
class FrameCache
{
public:
    using Render = std::function<juce::Image (int)>;

    FrameCache (int frameCount, int capacity, Render);

    FrameCache (const FrameCache&) = delete;
    FrameCache& operator= (const FrameCache&) = delete;

    // Frame `index` (0 <= index < frameCount), rendered now if it is not kept.
    juce::Image get (int index) const;

    // Frame `index` if it is kept, else an invalid image. Never renders and never waits for a
    // render, so the message thread can ask while a worker renders.
    juce::Image find (int index) const;

    struct Kept
    {
        int index = -1;
        juce::Image image;
    };

    // The kept frame nearest to `index` (the lower one on a tie), or index -1 when none is kept.
    // Like find, it never renders or waits.
    Kept nearest (int index) const;

    int frameCount() const { return (int) slots.size(); }

    int capacity() const { return maxKept; }
    int keptFrames() const;
    int renders() const;
    size_t keptBytes() const;

private:
    struct Slot
    {
        juce::Image image;
        std::uint64_t lastUse = 0;
        bool rendering = false;
    };

    void dropLeastRecentlyUsed (size_t keep) const;

    int maxKept;
    Render render;
    mutable std::mutex lock;
    mutable std::condition_variable rendered;
    mutable std::vector<Slot> slots;
    mutable std::uint64_t useClock = 0;
    mutable int kept = 0;
    mutable int renderCount = 0;
};
} // namespace tolve::artwork

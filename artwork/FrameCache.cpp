/*
 * Keeps a fixed row of frame slots behind one mutex and holds at most maxKept rendered images. get
 * marks a slot as rendering, renders with the lock released, then wakes everyone waiting on
 * `rendered`, so callers asking for the same frame at once share one render. find and nearest only
 * read. Each hit stamps its slot with the next useClock value, and those stamps decide which frame
 * is dropped.
 */
#include "artwork/FrameCache.h"

#include <algorithm>

namespace tolve::artwork
{
FrameCache::FrameCache (int frameCount, int capacity, Render renderToUse)
    : maxKept (std::max (1, capacity)), render (std::move (renderToUse)), slots ((size_t) std::max (0, frameCount))
{
}

juce::Image FrameCache::get (int index) const
{
    jassert (index >= 0 && (size_t) index < slots.size());
    const auto i = (size_t) index;

    std::unique_lock<std::mutex> held (lock);
    for (;;)
    {
        auto& slot = slots[i];
        if (slot.image.isValid())
        {
            slot.lastUse = ++useClock;
            return slot.image;
        }
        // After a wake the loop checks again, because the render it waited for may have thrown and
        // left the slot empty; this thread then renders the frame itself.
        if (! slot.rendering)
            break;
        // Another thread is rendering this frame; its result is ours too.
        rendered.wait (held);
    }

    // The slot is marked before unlocking, so later callers for this frame wait instead of
    // rendering it too.
    slots[i].rendering = true;
    held.unlock();

    juce::Image image;
    try
    {
        image = render (index);
    }
    catch (...)
    {
        // Waiters are woken on failure as well; otherwise they would wait for a render that never
        // comes.
        held.lock();
        slots[i].rendering = false;
        rendered.notify_all();
        throw;
    }

    held.lock();
    auto& slot = slots[i];
    slot.rendering = false;
    slot.image = image;
    slot.lastUse = ++useClock;
    ++renderCount;
    // With capacity 3 and three frames kept, a fourth render makes kept 4 and drops the oldest
    // other frame. The image returned here is a copy and stays valid after that.
    if (++kept > maxKept)
        dropLeastRecentlyUsed (i);
    rendered.notify_all();
    return image;
}

juce::Image FrameCache::find (int index) const
{
    if (index < 0 || (size_t) index >= slots.size())
        return {};

    const std::lock_guard<std::mutex> held (lock);
    auto& slot = slots[(size_t) index];
    if (slot.image.isValid())
        slot.lastUse = ++useClock;
    return slot.image;
}

FrameCache::Kept FrameCache::nearest (int index) const
{
    const auto count = (int) slots.size();
    const std::lock_guard<std::mutex> held (lock);
    if (kept == 0 || count == 0)
        return {};

    // The search moves outward from the clamped index and looks at the lower side first: asking
    // for 5 with frames 3 and 7 kept returns 3.
    index = std::clamp (index, 0, count - 1);
    for (int distance = 0; distance < count; ++distance)
    {
        for (const auto i : { index - distance, index + distance })
        {
            if (i < 0 || i >= count)
                continue;
            auto& slot = slots[(size_t) i];
            if (slot.image.isValid())
            {
                slot.lastUse = ++useClock;
                return { i, slot.image };
            }
        }
    }
    return {};
}

void FrameCache::dropLeastRecentlyUsed (size_t keep) const
{
    // `keep` is skipped, so the frame just rendered is never the one dropped.
    Slot* oldest = nullptr;
    for (size_t i = 0; i < slots.size(); ++i)
        if (i != keep && slots[i].image.isValid() && (oldest == nullptr || slots[i].lastUse < oldest->lastUse))
            oldest = &slots[i];

    if (oldest != nullptr)
    {
        oldest->image = {};
        --kept;
    }
}

int FrameCache::keptFrames() const
{
    const std::lock_guard<std::mutex> held (lock);
    return kept;
}

int FrameCache::renders() const
{
    const std::lock_guard<std::mutex> held (lock);
    return renderCount;
}

size_t FrameCache::keptBytes() const
{
    const std::lock_guard<std::mutex> held (lock);
    size_t bytes = 0;
    for (const auto& slot : slots)
        if (slot.image.isValid())
            bytes += (size_t) slot.image.getWidth() * (size_t) slot.image.getHeight() * 4;
    return bytes;
}
} // namespace tolve::artwork

#include "artwork/FramePicker.h"

#include <algorithm>

namespace tolve::artwork
{
FramePicker::FramePicker (FrameWorker& w, std::shared_ptr<const FrameCache> cacheToUse)
    : worker (w), frames (std::move (cacheToUse))
{
}

FramePicker::~FramePicker()
{
    for (const auto& knob : knobs)
        worker.forget (knob.first);
}

FramePicker::Pick FramePicker::pick (juce::Component& component, int index, const std::vector<int>& wanted)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto count = frames->frameCount();
    index = juce::jlimit (0, count - 1, index);

    auto& knob = knobs[&component];
    // A knob painted again where it was is not moving: nothing ahead is worth rendering.
    knob.direction = knob.lastIndex < 0 || index == knob.lastIndex ? 0 : (index > knob.lastIndex ? 1 : -1);
    knob.lastIndex = index;

    const auto exact = frames->find (index);

    // Keep the frames ahead coming while the knob moves, even when this one is kept.
    std::vector<int> queue;
    if (! exact.isValid())
        queue.push_back (index);
    for (int step = 1; step <= ahead && knob.direction != 0; ++step)
        if (const auto i = index + step * knob.direction; i >= 0 && i < count && ! frames->find (i).isValid())
            queue.push_back (i);

    if (exact.isValid())
    {
        if (! queue.empty())
            worker.request (&component, { frames, std::move (queue), nullptr });
        return { exact, index, true };
    }

    for (const auto i : wanted)
        if (i >= 0 && i < count && std::find (queue.begin(), queue.end(), i) == queue.end())
            queue.push_back (i);

    // The component, or this picker, may be gone by the time the frame is kept.
    juce::Component::SafePointer<juce::Component> safe (&component);
    worker.request (&component, { frames, std::move (queue), [safe, action = arrived] {
                                     juce::MessageManager::callAsync ([safe, action] {
                                         if (auto* c = safe.getComponent(); c != nullptr && action)
                                             action (*c);
                                     });
                                 } });

    const auto nearest = frames->nearest (index);
    return { nearest.image, nearest.index, false };
}
} // namespace tolve::artwork

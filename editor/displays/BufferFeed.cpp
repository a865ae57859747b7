#include "editor/displays/BufferFeed.h"

#include "processor/PluginProcessor.h"

namespace tolve
{
BufferFeed BufferFeed::read (DelayProcessor& processor)
{
    constexpr auto relaxed = std::memory_order_relaxed;
    BufferFeed feed;
    feed.waveform = processor.readWaveform();
    feed.lockAmount = processor.uiLockAmount.load (relaxed);
    feed.hostPlaying = processor.hostIsPlaying.load (relaxed);
    feed.hostBpm = processor.hostBpm.load (relaxed);
    feed.lock = isOn (processor.raw.lock->load (relaxed));
    feed.sync = isOn (processor.raw.sync->load (relaxed));
    feed.bypass = isOn (processor.raw.bypass->load (relaxed));
    feed.lockTimeOffset = processor.raw.lockTimeOffset->load (relaxed);
    if (auto* division = dynamic_cast<juce::AudioParameterChoice*> (
            processor.parameters.getParameter (paramIds::division)))
        feed.division = division->getCurrentChoiceName();
    feed.delayMs = processor.targetDelayMs();
    feed.tailSeconds = processor.getTailLengthSeconds();
    return feed;
}
} // namespace tolve

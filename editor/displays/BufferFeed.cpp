/*
 * Builds one BufferFeed from the processor: the newest waveform snapshot, host and lock values
 * from atomics, raw parameter values turned into switches, the division choice's name, and the
 * delay and tail times.
 */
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
    // Relaxed loads give each value as it stands, not a set that is consistent across parameters.
    const auto raw = [&] (const char* id) { return processor.parameters.getRawParameterValue (id)->load (relaxed); };
    feed.lock = isOn (raw (paramIds::lock));
    feed.sync = isOn (raw (paramIds::sync));
    feed.bypass = isOn (raw (paramIds::bypass));
    feed.lockTimeOffset = raw (paramIds::lockTimeOffset);
    // If the parameter is not a choice, the feed keeps its default division text.
    if (auto* division = dynamic_cast<juce::AudioParameterChoice*> (
            processor.parameters.getParameter (paramIds::division)))
        feed.division = division->getCurrentChoiceName();
    feed.delayMs = processor.targetDelayMs();
    feed.tailSeconds = processor.getTailLengthSeconds();
    return feed;
}
} // namespace tolve

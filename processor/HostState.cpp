#include "processor/HostState.h"

#include "processor/StateDocument.h"
#include "processor/StateMigration.h"

namespace kestrun
{
void saveHostState (tolve::PresetState& state, juce::MemoryBlock& destData)
{
    juce::ValueTree copy;
    {
        const juce::ScopedLock sl (state.stateLock);
        copy = state.copyState();
    }
    if (auto xml = copy.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destData);
}

juce::String hostStateText (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 xmlMagic = 0x21324356; // what copyXmlToBinary writes first

    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != xmlMagic)
        return {};

    const auto stored = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));
    if (stored <= 0)
        return {};

    return tolve::textFromUtf8 (static_cast<const char*> (data) + 8,
                                static_cast<size_t> (juce::jmin (sizeInBytes - 8, stored)));
}

bool restoreHostState (tolve::PresetState& state, const void* data, int sizeInBytes)
{
    // The text the framework's getXmlFromBinary would read, through the same checks as a preset
    // file: its decoder and XML reader trust their input and accept a truncated document.
    const auto xml = tolve::parseStateDocument (hostStateText (data, sizeInBytes));
    if (xml == nullptr || ! xml->hasTagName (state.stateType.toString()))
        return false;

    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return false;

    tree = migrateRestoredState (tree);

    const juce::ScopedLock sl (state.stateLock);
    state.replaceState (tree);
    return true;
}
} // namespace kestrun

/*
 * Loads a plug-in from a file or URI and turns it into a prepared instance, then runs audio
 * through it in host-sized blocks. formatFor keeps one format object per Format for the life of
 * the process. For LV2 it also searches each extra folder once. instantiate scans with that
 * format, builds the first type found, and sets it up for the given rate and block size.
 * processInBlocks passes slices of one buffer to the plug-in in place, with an empty MIDI buffer.
 */
#include "hosting/PluginLoader.h"

#include <cstdlib>
#include <map>

namespace tolve::hosting
{
// Every value other than vst3 is named LV2.
const char* formatName (Format format) { return format == Format::vst3 ? "VST3" : "LV2"; }

namespace
{
// The LV2 scanner reads ~/.lv2 as it is made, and lilv keeps the first plug-in it meets for a URI:
// a copy installed there would shadow the bundle under test. Made with `withoutUserFolder`, it
// looks into an empty home folder instead, and HOME is put back afterwards.
std::unique_ptr<juce::AudioPluginFormat> makeLv2Format (bool withoutUserFolder)
{
    if (! withoutUserFolder)
        return std::make_unique<juce::LV2PluginFormat>();

    // HOME is copied before setenv, because setenv may reuse the storage that getenv's pointer
    // refers to.
    const auto* previous = std::getenv ("HOME");
    const juce::String savedHome = previous != nullptr ? previous : "";
    // The temporary path is only a unique name. createDirectory makes it an empty folder for the
    // scan to look into.
    const juce::TemporaryFile emptyHome;
    emptyHome.getFile().createDirectory();
    setenv ("HOME", emptyHome.getFile().getFullPathName().toRawUTF8(), 1);
    auto format = std::make_unique<juce::LV2PluginFormat>();
    // The old HOME is put back, or unset again if there was none, so nothing else in the process
    // sees the temporary one.
    if (previous != nullptr)
        setenv ("HOME", savedHome.toRawUTF8(), 1);
    else
        unsetenv ("HOME");
    emptyHome.getFile().deleteRecursively();
    return format;
}
} // namespace

juce::AudioPluginFormat& formatFor (Format format, const juce::File& extraLv2Folder)
{
    // The first call for each Format creates its object. For LV2, whether the user folder is
    // skipped is fixed by that first call's folder, and later calls reuse the same object.
    static std::map<Format, std::unique_ptr<juce::AudioPluginFormat>> formats;
    auto& slot = formats[format];
    if (slot == nullptr)
    {
        if (format == Format::vst3)
            slot = std::make_unique<juce::VST3PluginFormat>();
        else
            slot = makeLv2Format (extraLv2Folder != juce::File());
    }

    // Shared across all calls, so each extra folder is searched only once. Searching is
    // non-recursive and not asynchronous.
    static juce::StringArray searchedFolders;
    if (format == Format::lv2 && extraLv2Folder != juce::File()
        && ! searchedFolders.contains (extraLv2Folder.getFullPathName()))
    {
        searchedFolders.add (extraLv2Folder.getFullPathName());
        slot->searchPathsForPlugins (juce::FileSearchPath (extraLv2Folder.getFullPathName()), false, false);
    }
    return *slot;
}

std::unique_ptr<juce::AudioPluginInstance> instantiate (Format format, const juce::String& fileOrUri, double sampleRate,
                                                        int blockSize, juce::String& error,
                                                        const juce::File& extraLv2Folder)
{
    auto& scanner = formatFor (format, extraLv2Folder);
    juce::OwnedArray<juce::PluginDescription> types;
    scanner.findAllTypesForFile (types, fileOrUri);
    // An empty scan result gives an error naming the format and the path. The returned pointer is
    // then null.
    if (types.isEmpty())
    {
        error = juce::String (formatName (format)) + ": no plug-in found in " + fileOrUri;
        return {};
    }

    // Only the first type found is built. On failure the call returns null and leaves its message
    // in error.
    auto instance = scanner.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
    if (instance != nullptr)
    {
        instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
        instance->prepareToPlay (sampleRate, blockSize);
    }
    return instance;
}

void processInBlocks (juce::AudioProcessor& plugin, juce::AudioBuffer<float>& io, int blockSize)
{
    juce::MidiBuffer midi;
    // With 1000 samples and blocks of 256, the plug-in gets 256, 256, 256 and 232. blockSize must
    // be above 0, or start never advances.
    for (int start = 0; start < io.getNumSamples(); start += blockSize)
    {
        const auto length = std::min (blockSize, io.getNumSamples() - start);
        // Each block points into io's own channel memory from start on, so the plug-in writes its
        // output straight back into io.
        juce::AudioBuffer<float> block (io.getArrayOfWritePointers(), io.getNumChannels(), start, length);
        plugin.processBlock (block, midi);
    }
}
} // namespace tolve::hosting

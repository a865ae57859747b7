#pragma once

#include "processor/PresetState.h"

namespace tolve_product
{
// The preset files of two folders as one list sorted by file name (case-insensitive). A name in
// the first folder hides the same name, in any case, in the second.
juce::Array<juce::File> findPresets (const juce::File& first, const juce::File& second);
} // namespace tolve_product

namespace tolve
{
inline constexpr const char* presetExtension = ".tolvepreset";
inline constexpr const char* initPresetName = PresetState::defaultName;

// The two preset folders. The user folder is made when asked for; the factory folder is only read.
struct PresetFolders
{
    juce::File user;
    juce::File factory;

    // Kestrun/Tolve/Presets under the user's application data and Kestrun/Tolve/Factory Presets
    // under the common (all users) application data.
    static PresetFolders standard();
};

// Saves the state as a new preset file in directory, never overwriting: an existing name gets
// " (2)", " (3)" ... The file is written beside the target and moved into place. On success the
// state's preset name becomes the saved file's name.
juce::Result savePresetToDirectory (PresetState& state, const juce::File& directory, const juce::String& name,
                                    const juce::String& extension);

// Applies a preset tree as one undo step ("Load preset", or "Initialise preset" for "INIT"):
// parameters it names take its values, the others their defaults, and the preset name becomes
// name. A tree with any bad child is refused whole: false, nothing changes.
bool applyPreset (PresetState& state, juce::UndoManager& undoManager, const juce::ValueTree& preset,
                  const juce::String& name);

// A preset document as a tree for applyPreset: root of type stateType, lock disengaged, missing
// input gain added. An invalid tree when the text is not such a document.
juce::ValueTree readPresetText (const juce::String& text, const juce::Identifier& stateType);

// The same for the bytes of a preset file (UTF-8, or UTF-16 with a byte-order mark).
juce::ValueTree readPresetBytes (const void* data, size_t size, const juce::Identifier& stateType);

// The same for a file; unreadable and oversized files give an invalid tree.
juce::ValueTree readPresetFile (const juce::File& file, const juce::Identifier& stateType);
} // namespace tolve

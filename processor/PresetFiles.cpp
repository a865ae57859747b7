/*
 * Lists, saves, reads and applies preset files. findPresets merges the user and factory folders
 * into one sorted list. Saving copies the state under its lock, picks a file name that is not
 * taken and writes through a temporary file. Reading goes file, then bytes, then text: the size is
 * capped, the root type and every child are checked, and only then is the lock switched off and
 * the input gain migrated. applyPreset checks the tree again and sets every ranged parameter
 * inside one undo transaction.
 */
#include "processor/PresetFiles.h"

#include "processor/NumberParsing.h"
#include "processor/StateDocument.h"
#include "processor/StateMigration.h"

#include <algorithm>
#include <set>

namespace tolve_product
{
juce::Array<juce::File> findPresets (const juce::File& first, const juce::File& second)
{
    juce::Array<juce::File> files;
    juce::StringArray names;

    for (const auto* folder : { &first, &second })
    {
        // Only the folder itself is searched, not subfolders. The first folder is scanned first,
        // so its names are the ones kept.
        const auto found = folder->findChildFiles (
            juce::File::findFiles, false, juce::String ("*") + tolve::presetExtension, juce::File::FollowSymlinks::yes);
        for (const auto& file : found)
        {
            const auto name = file.getFileNameWithoutExtension();
            // The comparison ignores case, so a user "Dub" hides a factory "dub", and a second
            // name that differs only in case within one folder is dropped.
            if (names.contains (name, true))
                continue;
            names.add (name);
            files.add (file);
        }
    }

    // The comparison uses the whole file name, extension included; since every file has the same
    // extension, the order follows the preset names.
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) {
        return a.getFileName().compareIgnoreCase (b.getFileName()) < 0;
    });
    return files;
}
} // namespace tolve_product

namespace tolve
{
namespace
{
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");

// Every child names a parameter once, with a value that is a number and nothing else.
bool hasValidChildren (const juce::ValueTree& preset)
{
    std::set<juce::String> seen;
    // A tree with no children passes, which is what lets an empty tree stand for "all defaults" in
    // applyPreset.
    for (const auto& child : preset)
    {
        if (! child.hasProperty (idProperty) || ! child.hasProperty (valueProperty))
            return false;

        const auto id = child.getProperty (idProperty).toString();
        // An empty id or a repeated id refuses the whole preset, not just that child.
        if (id.isEmpty() || ! seen.insert (id).second)
            return false;

        const auto number = parseNumber (child.getProperty (valueProperty).toString());
        // A value with anything left over after the number, such as "0.5dB", is refused, as is
        // text that does not parse at all.
        if (! number.ok || number.suffix.isNotEmpty())
            return false;
    }
    return true;
}

// name + extension, or name (2), name (3) ... when taken; a name that already ends in a number in
// brackets counts on from that number.
juce::File unusedFile (const juce::File& directory, const juce::String& name, const juce::String& extension)
{
    auto file = directory.getChildFile (name + extension);
    if (! file.exists())
        return file;

    // Example: "Dub" is taken, so the base stays "Dub" and the first try is "Dub (2)". For a taken
    // "Dub (4)" the base becomes "Dub" and the count goes on at "Dub (5)". "Dub (x)" becomes "Dub
    // (x) (2)".
    auto base = name;
    int number = 1;
    const auto open = name.lastIndexOf (" (");
    // The check open > 0 needs text before " (", so a name such as " (3)" is kept whole rather
    // than left with an empty base.
    if (name.endsWithChar (')') && open > 0)
    {
        const auto digits = name.substring (open + 2, name.length() - 1);
        // Fewer than 9 digits keeps getIntValue and the later ++number within int.
        if (digits.isNotEmpty() && digits.length() < 9 && digits.containsOnly ("0123456789"))
        {
            base = name.substring (0, open);
            number = digits.getIntValue();
        }
    }

    do
        file = directory.getChildFile (base + " (" + juce::String (++number) + ")" + extension);
    while (file.exists());
    return file;
}

bool writeWholeFile (const juce::XmlElement& xml, const juce::File& target)
{
    // The stream lives in its own block, so the temporary file is closed before it is moved over
    // the target.
    juce::TemporaryFile temporary (target);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk())
            return false;
        xml.writeTo (out);
        out.flush();
        // The status is checked after the flush, so write errors such as a full disk are caught
        // before the move.
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace

PresetFolders PresetFolders::standard()
{
    const auto under = [] (juce::File::SpecialLocationType location) {
        return juce::File::getSpecialLocation (location).getChildFile ("Kestrun").getChildFile ("Tolve");
    };

    return { under (juce::File::userApplicationDataDirectory).getChildFile ("Presets"),
             under (juce::File::commonApplicationDataDirectory).getChildFile ("Factory Presets") };
}

juce::Result savePresetToDirectory (PresetState& state, const juce::File& directory, const juce::String& name,
                                    const juce::String& extension)
{
    // The lock is held across the copy, the write and the name change, so the file and the name
    // describe the same state.
    const juce::ScopedLock sl (state.stateLock);

    // Trimming comes first, so a name of only spaces ends up empty and is refused.
    const auto legal = juce::File::createLegalFileName (name.trim());
    if (legal.isEmpty())
        return juce::Result::fail ("Enter a preset name.");

    if (directory.createDirectory().failed())
        return juce::Result::fail ("Could not open the preset folder.");

    const auto file = unusedFile (directory, legal, extension);
    const auto savedName = file.getFileNameWithoutExtension();

    auto tree = state.copyState();
    // The name goes into the copy that is written, so the file carries "Dub (2)" and not the name
    // that was asked for.
    tree.setProperty (PresetState::namePropertyId, savedName, nullptr);

    const auto xml = tree.createXml();
    if (xml == nullptr || ! writeWholeFile (*xml, file))
        return juce::Result::fail ("Could not save the preset. Check the folder and available disk space.");

    // No undo manager is passed here, so saving is not an undo step.
    state.setPresetName (savedName, nullptr);
    return juce::Result::ok();
}

bool applyPreset (PresetState& state, juce::UndoManager& undoManager, const juce::ValueTree& preset,
                  const juce::String& name)
{
    const juce::ScopedLock sl (state.stateLock);

    // The check runs again here because trees also arrive without going through readPresetText,
    // such as the empty INIT tree.
    if (! preset.hasType (state.stateType) || ! hasValidChildren (preset))
        return false;

    state.copyState(); // present values into the tree, so they belong to the step before
    undoManager.beginNewTransaction (name == initPresetName ? "Initialise preset" : "Load preset");

    for (auto* parameter : state.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;

        // A parameter the preset does not name gets its default. With an empty tree, every
        // parameter does.
        const auto child = preset.getChildWithProperty (idProperty, ranged->paramID);
        // Read with our own reader: the framework's overflows on long exponents.
        const auto value = child.isValid() ? ranged->convertTo0to1 (
                               static_cast<float> (parseNumber (child.getProperty (valueProperty).toString()).value))
                                           : ranged->getDefaultValue();
        // Each change is wrapped in a gesture, so hosts record it as a discrete edit.
        ranged->beginChangeGesture();
        ranged->setValueNotifyingHost (value);
        ranged->endChangeGesture();
    }

    // The name goes through the undo manager, so undoing the load brings back the earlier name
    // too.
    state.setPresetName (name, &undoManager);
    state.copyState(); // new values into the tree inside the open step
    // Closing the step here keeps later edits out of the load's undo step.
    undoManager.beginNewTransaction();
    return true;
}

juce::ValueTree readPresetText (const juce::String& text, const juce::Identifier& stateType)
{
    const auto xml = parseStateDocument (text);
    // A null parse or a root whose tag is not stateType both give an invalid tree.
    if (xml == nullptr || ! xml->hasTagName (stateType.toString()))
        return {};

    // Checked before the lock is switched off, which would otherwise mend a broken lock entry.
    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid() || ! hasValidChildren (tree))
        return {};
    kestrun::disengageLock (tree);
    return kestrun::migrateInputTrim (tree);
}

juce::ValueTree readPresetBytes (const void* data, size_t size, const juce::Identifier& stateType)
{
    return readPresetText (decodeStateDocument (data, size), stateType);
}

juce::ValueTree readPresetFile (const juce::File& file, const juce::Identifier& stateType)
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return {};

    juce::MemoryBlock bytes;
    // Reading at most one byte past the limit shows that a file is oversized without reading all
    // of it.
    in.readIntoMemoryBlock (bytes, static_cast<ssize_t> (maxStateDocumentBytes + 1));
    if (bytes.getSize() > maxStateDocumentBytes)
        return {};
    return readPresetBytes (bytes.getData(), bytes.getSize(), stateType);
}
} // namespace tolve

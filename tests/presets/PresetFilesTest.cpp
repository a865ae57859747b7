/*
 * Exercises preset saving, listing, loading, undo and the preset-name property through
 * PresetFixture, which points the user and factory folders into a fresh temporary folder for each
 * test. Saves go through savePreset, which picks a free file name and reports failures as
 * user-facing messages. Loads go through loadPreset, which must refuse a bad file whole and leave
 * values, name and undo history exactly as they were. presetXml builds the documents written to
 * disk, and fileNames turns a preset list into one comparable string.
 */
#include "PresetTestSupport.h"

#include "processor/PresetFiles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace id = tolve::paramIds;
using tolve_test::PresetFixture;
using tolve_test::presetXml;

namespace
{
// Each entry becomes "parent/file", as in "factory/Alpha.tolvepreset". The list's order is kept,
// so comparing the joined text also checks the order.
juce::String fileNames (const juce::Array<juce::File>& files)
{
    juce::StringArray names;
    for (const auto& f : files)
        names.add (f.getParentDirectory().getFileName() + "/" + f.getFileName());
    return names.joinIntoString (", ");
}

// A second save of "My Preset" goes to "My Preset (2)" and a third to "My Preset (3)". The
// processor's name follows the file actually written, and the first file's text stays unchanged.
TEST (PresetFiles, SavingUnderATakenNameAddsANumberAndKeepsTheOldFile)
{
    PresetFixture fx;
    fx.setPlain (id::feedback, 0.25f);
    ASSERT_TRUE (fx.processor.savePreset ("My Preset").wasOk());
    const auto first = fx.processor.presetDirectory().getChildFile ("My Preset.tolvepreset");
    ASSERT_TRUE (first.existsAsFile());
    EXPECT_EQ (fx.name(), "My Preset");
    // This text is kept to show that the second save does not touch the first file.
    const auto firstText = first.loadFileAsString();

    fx.setPlain (id::feedback, 0.75f);
    ASSERT_TRUE (fx.processor.savePreset ("My Preset").wasOk());
    const auto second = fx.processor.presetDirectory().getChildFile ("My Preset (2).tolvepreset");
    ASSERT_TRUE (second.existsAsFile());
    EXPECT_EQ (fx.name(), "My Preset (2)");
    EXPECT_EQ (first.loadFileAsString(), firstText);

    ASSERT_TRUE (fx.processor.savePreset ("My Preset").wasOk());
    EXPECT_EQ (fx.name(), "My Preset (3)");

    // What was saved comes back, under the file's name.
    const auto xml = juce::parseXML (second);
    ASSERT_NE (xml, nullptr);
    // The stored name attribute holds the numbered name that was actually used, not the requested
    // "My Preset".
    EXPECT_EQ (xml->getStringAttribute ("kestrunPresetName"), "My Preset (2)");
    // Loading the first file brings back feedback 0.25 and its name, so each file holds the values
    // from the time of its own save.
    ASSERT_TRUE (fx.processor.loadPreset (first));
    EXPECT_FLOAT_EQ (fx.plain (id::feedback), 0.25f);
    EXPECT_EQ (fx.name(), "My Preset");
    // Saving leaves no temporary files behind.
    EXPECT_EQ (fx.processor.presetDirectory().getNumberOfChildFiles (juce::File::findFiles), 3);
}

// Requested names are trimmed and lose characters such as '/', ':' and '?'. For example, "
// Dub/Echo  " becomes "DubEcho". A name that ends up empty, like "/", is refused with a message.
TEST (PresetFiles, SaveNamesAreTrimmedAndMadeLegal)
{
    struct Case
    {
        const char* name;
        const char* savedAs; // nullptr: refused
    };
    const Case cases[] {
        { "  Dub/Echo  ", "DubEcho" }, { "Night: Bus?", "Night Bus" }, { "", nullptr }, { "   ", nullptr }, { "/", nullptr }
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PresetFixture fx;
        const auto result = fx.processor.savePreset (c.name);
        if (c.savedAs == nullptr)
        {
            EXPECT_EQ (result.getErrorMessage(), "Enter a preset name.");
            EXPECT_EQ (fx.name(), "INIT");
            // After a refusal, nothing has been written and the name stays "INIT".
            EXPECT_EQ (fx.processor.presetDirectory().getNumberOfChildFiles (juce::File::findFiles), 0);
            continue;
        }
        ASSERT_TRUE (result.wasOk());
        EXPECT_TRUE (
            fx.processor.presetDirectory().getChildFile (juce::String (c.savedAs) + ".tolvepreset").existsAsFile());
        EXPECT_EQ (fx.name(), c.savedAs);
    }
}

// The user folder is set under a plain file, so it cannot be created. Saving must fail with the
// folder message, keep the name and the plain file's text, and the list must still show the
// factory preset.
TEST (PresetFiles, UnusableFoldersGiveTheirMessagesAndChangeNothing)
{
    PresetFixture fx;
    const auto notAFolder = fx.write (fx.root, "plain-file", "x");
    fx.processor.presetFolders.user = notAFolder.getChildFile ("Presets");
    fx.write (fx.processor.presetFolders.factory, "Factory One.tolvepreset", presetXml ({}));

    EXPECT_EQ (fx.processor.savePreset ("Anything").getErrorMessage(), "Could not open the preset folder.");
    EXPECT_EQ (fx.name(), "INIT");
    EXPECT_EQ (fileNames (fx.processor.availablePresets()), "factory/Factory One.tolvepreset");
    EXPECT_EQ (notAFolder.loadFileAsString(), "x");

    // A folder that exists but takes no files, even for root.
    const juce::File procFolder ("/proc");
    if (procFolder.isDirectory())
    {
        // savePresetToDirectory is called with the folder directly, bypassing the processor's
        // folders. The test is skipped where no /proc directory exists.
        const auto r = tolve::savePresetToDirectory (fx.processor.parameters, procFolder, "Anything", ".tolvepreset");
        EXPECT_EQ (r.getErrorMessage(), "Could not save the preset. Check the folder and available disk space.");
        EXPECT_EQ (fx.name(), "INIT");
    }
}

// User presets hide factory presets of the same name, ignoring case: "warm tape" hides "Warm Tape"
// and "zeta" hides "ZETA". The merged list is sorted ignoring case and skips other extensions and
// a directory named like a preset.
TEST (PresetFiles, ListMergesBothFoldersAndUserNamesHideFactoryNames)
{
    PresetFixture fx;
    const auto user = fx.processor.presetFolders.user;
    const auto factory = fx.processor.presetFolders.factory;
    fx.write (user, "warm tape.tolvepreset", presetXml ({}));
    fx.write (user, "zeta.tolvepreset", presetXml ({}));
    fx.write (user, "notes.txt", "not a preset");
    fx.write (factory, "Warm Tape.tolvepreset", presetXml ({}));
    fx.write (factory, "Alpha.tolvepreset", presetXml ({}));
    fx.write (factory, "ZETA.tolvepreset", presetXml ({}));
    factory.getChildFile ("Folder.tolvepreset").createDirectory();

    EXPECT_EQ (fileNames (fx.processor.availablePresets()),
               "factory/Alpha.tolvepreset, user/warm tape.tolvepreset, user/zeta.tolvepreset");

    // With the factory folder gone, the list holds only the user presets and no error is raised.
    factory.deleteRecursively();
    EXPECT_EQ (fileNames (fx.processor.availablePresets()), "user/warm tape.tolvepreset, user/zeta.tolvepreset");
}

// Each case is written as its own file and loaded over one known state: "Good" loaded, then
// delayMs moved to 1234. Every refusal must leave the values, the name and the undo descriptions
// equal to that snapshot.
TEST (PresetFiles, BadPresetFilesAreRefusedWholeAndChangeNothing)
{
    const auto valid = presetXml ({ { id::feedback, "0.9" }, { id::mix, "0.2" } });
    // A valid document followed by a comment of 1 << 20 (1,048,576) characters, so only its size
    // sets it apart from a file that loads.
    juce::String huge (valid);
    huge << "<!--" << juce::String::repeatedString ("x", 1 << 20) << "-->";
    // Six hundred nested elements inside PARAMS. Every tag is closed, so only the depth is wrong.
    juce::String nested ("<PARAMS>");
    nested << juce::String::repeatedString ("<a>", 600) << juce::String::repeatedString ("</a>", 600) << "</PARAMS>";

    struct Case
    {
        const char* what;
        juce::String text;
    };
    const Case cases[] {
        { "duplicated id", presetXml ({ { id::feedback, "0.9" }, { id::feedback, "0.1" } }) },
        { "empty id", presetXml ({ { id::feedback, "0.9" }, { "", "0.1" } }) },
        { "PARAM without value",
          presetXml ({ { id::feedback, "0.9" } }).replace ("</PARAMS>", "<PARAM id=\"mix\"/></PARAMS>") },
        { "lock without value",
          presetXml ({ { id::feedback, "0.9" } }).replace ("</PARAMS>", "<PARAM id=\"lock\"/></PARAMS>") },
        { "trailing letters", presetXml ({ { id::feedback, "0.9" }, { id::mix, "0.5abc" } }) },
        { "character reference to no character", presetXml ({ { id::mix, "0.5" } }).replace ("Stored", "&#x241ccccc;") },
        { "character reference without its end", presetXml ({ { id::mix, "0.5" } }).replace ("Stored", "&#x4c") },
        { "bare ampersand before markup", presetXml ({ { id::mix, "0.5" } }).replace ("<PARAM ", "&<X/>;<PARAM ") },
        { "value twice in one element",
          presetXml ({ { id::mix, "0.5" } }).replace ("value=\"0.5\"", "value=\"0.5\" value=\"0.7\"") },
        { "not a number", presetXml ({ { id::mix, "loud" } }) },
        { "lock not a number", presetXml ({ { id::lock, "on" } }) },
        { "NaN", presetXml ({ { id::mix, "nan" } }) },
        { "infinite", presetXml ({ { id::mix, "1e999" } }) },
        { "wrong root", presetXml ({ { id::feedback, "0.9" } }, "PRESET") },
        { "not XML", "feedback = 0.9" },
        { "empty file", "" },
        { "truncated file", valid.substring (0, valid.length() / 2) },
        { "huge file", huge },
        { "deep nesting", nested },
        { "processing instruction inside", "<PARAMS><?x?>a<PARAM id=\"mix\" value=\"0.1\"/></PARAMS>" },
        { "document type", "<?xml version=\"1.0\"?><!DOCTYPE PARAMS [<!ENTITY a \"0.9\">]>"
                           "<PARAMS><PARAM id=\"feedback\" value=\"&a;\"/></PARAMS>" },
    };

    PresetFixture fx;
    const auto folder = fx.processor.presetDirectory();
    ASSERT_TRUE (fx.processor.loadPreset (fx.write (folder, "Good.tolvepreset", presetXml ({ { id::mix, "0.7" } }))));
    // Moved after loading so the state differs from every file. Any partial apply of a bad file
    // would then show in values().
    fx.setPlain (id::delayMs, 1234.0f);
    const auto before = fx.values();
    const auto undoBefore = fx.processor.undoManager.getUndoDescriptions();

    // Run after every case, so each refusal is compared against the same snapshot.
    const auto unchanged = [&] {
        EXPECT_EQ (fx.values(), before);
        EXPECT_EQ (fx.name(), "Good");
        EXPECT_EQ (fx.processor.undoManager.getUndoDescriptions(), undoBefore);
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = fx.write (folder, juce::String (c.what) + ".tolvepreset", c.text);
        EXPECT_FALSE (fx.processor.loadPreset (file));
        unchanged();
    }

    // Each byte sequence is spliced in where '@' stands, inside the name attribute of otherwise
    // valid UTF-8. A MemoryBlock carries the bytes to disk without any text conversion.
    for (const auto* badName : { "\xc3", "\xf0\x80\x80\xa0", "\xed\xa0\x80" }) // cut, overlong, surrogate
    {
        SCOPED_TRACE ("not UTF-8");
        auto file = folder.getChildFile ("Bytes.tolvepreset");
        const auto bytes = juce::String ("<PARAMS kestrunPresetName=\"")
                           + "@\"><PARAM id=\"mix\" value=\"0.1\"/></PARAMS>";
        juce::MemoryBlock data (bytes.toRawUTF8(), bytes.getNumBytesAsUTF8());
        // The character index of '@' equals its byte offset because everything before it is ASCII.
        data.insert (badName, std::strlen (badName), static_cast<size_t> (bytes.indexOfChar ('@')));
        file.replaceWithData (data.getData(), data.getSize());
        EXPECT_FALSE (fx.processor.loadPreset (file));
        unchanged();
    }
    {
        SCOPED_TRACE ("missing file and folder");
        EXPECT_FALSE (fx.processor.loadPreset (folder.getChildFile ("Missing.tolvepreset")));
        // Passing a folder as the preset is refused in the same way as a missing file.
        EXPECT_FALSE (fx.processor.loadPreset (folder));
        unchanged();
    }
}

// Cuts a freshly saved preset at every length from 0 up to its last '>' and expects readPresetText
// to reject each cut.
TEST (PresetFiles, EveryTruncationOfAPresetIsRefused)
{
    PresetFixture fx;
    ASSERT_TRUE (fx.processor.savePreset ("Whole").wasOk());
    const auto text = fx.processor.presetDirectory().getChildFile ("Whole.tolvepreset").loadFileAsString();
    ASSERT_TRUE (tolve::readPresetText (text, "PARAMS").isValid());

    // Because the loop stops at length == end, the longest prefix tried ends just before the
    // closing '>'. Every tested prefix therefore lacks the final tag.
    const auto end = text.lastIndexOfChar ('>');
    for (int length = 0; length <= end; ++length)
        ASSERT_FALSE (tolve::readPresetText (text.substring (0, length), "PARAMS").isValid()) << length;
}

// Loading sets each listed parameter from its text and clamps out-of-range values to the range
// ends, so 99999 ms becomes the delay maximum. Unlisted parameters return to their defaults,
// unknown ids are ignored, and the name comes from the file name.
TEST (PresetFiles, LoadingTakesValuesDefaultsAndTheFileName)
{
    PresetFixture fx;
    // These three are moved off their defaults and are absent from the file, so loading must reset
    // them.
    fx.setPlain (id::filterEnv, 2.0f);
    fx.setPlain (id::inGain, -6.0f);
    fx.setPlain (id::width, 0.3f);

    const auto folder = fx.processor.presetDirectory();
    const auto file = fx.write (folder, "Edge Cases.tolvepreset",
                                presetXml ({ { id::lock, "1" },
                                             { id::feedback, " 0.5 " },
                                             { id::delayMs, "99999" },
                                             { id::outGain, "-1e3" },
                                             { id::mix, "0000E1000000000000000" },
                                             { id::division, "2" },
                                             { "retiredParameter", "7" } })
                                    .replace ("Stored", "Caf&#233; &#x1F600;")); // as the writer escapes them
    ASSERT_TRUE (fx.processor.loadPreset (file));

    EXPECT_EQ (fx.name(), "Edge Cases"); // the file's name, not the stored one
    // The file sets lock to 1, yet after loading lock reads 0.
    EXPECT_EQ (fx.plain (id::lock), 0.0f);
    EXPECT_FLOAT_EQ (fx.plain (id::feedback), 0.5f);
    EXPECT_EQ (fx.plain (id::delayMs), tolve::ranges::delayMs.maximum);
    EXPECT_EQ (fx.plain (id::outGain), tolve::ranges::outGain.minimum);
    // A zero mantissa with a huge exponent reads as 0 rather than overflowing and being refused.
    EXPECT_EQ (fx.plain (id::mix), 0.0f);
    EXPECT_EQ (fx.plain (id::division), 2.0f);
    EXPECT_EQ (fx.plain (id::filterEnv), tolve::ranges::filterEnv.defaultValue);
    EXPECT_EQ (fx.plain (id::inGain), 0.0f);
    EXPECT_EQ (fx.plain (id::width), tolve::ranges::width.defaultValue);

    // The same document in UTF-16 with a byte-order mark.
    fx.setPlain (id::feedback, 0.1f);
    const auto utf16 = folder.getChildFile ("Wide.tolvepreset");
    utf16.replaceWithText (presetXml ({ { id::feedback, "0.3" } }), true, true, nullptr);
    ASSERT_TRUE (fx.processor.loadPreset (utf16));
    EXPECT_FLOAT_EQ (fx.plain (id::feedback), 0.3f);
}

// Loading a preset is one undo step named "Load preset" that covers every value and the name
// together. resetToInit is likewise one step, named "Initialise preset".
TEST (PresetFiles, UndoRestoresValuesAndNameInOneStep)
{
    PresetFixture fx;
    auto& undo = fx.processor.undoManager;
    fx.setPlain (id::feedback, 0.8f);
    fx.setPlain (id::lockSat, 0.6f);
    const auto edited = fx.values();

    const auto file = fx.write (fx.processor.presetDirectory(), "Slap.tolvepreset",
                                presetXml ({ { id::feedback, "0.1" }, { id::delayMs, "90" } }));
    ASSERT_TRUE (fx.processor.loadPreset (file));
    const auto loaded = fx.values();
    EXPECT_EQ (undo.getUndoDescription(), "Load preset");

    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (fx.values(), edited);
    EXPECT_EQ (fx.name(), "INIT");

    ASSERT_TRUE (undo.redo());
    EXPECT_EQ (fx.values(), loaded);
    EXPECT_EQ (fx.name(), "Slap");

    fx.processor.resetToInit();
    EXPECT_EQ (undo.getUndoDescription(), "Initialise preset");
    EXPECT_EQ (fx.name(), "INIT");
    // After a reset, every parameter's normalised value equals its default.
    for (auto* p : fx.processor.getParameters())
        EXPECT_EQ (p->getValue(), p->getDefaultValue()) << p->getName (30);

    // A single undo after the reset brings back both the loaded values and the name "Slap".
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (fx.values(), loaded);
    EXPECT_EQ (fx.name(), "Slap");
}

// The current name is read only from the name property on the root state tree. Other root
// properties and the same property on a child leave it at "INIT", while setPresetName writes that
// root property.
TEST (PresetState, NameFollowsOnlyTheRootNameProperty)
{
    PresetFixture fx;
    auto& state = fx.processor.parameters;
    EXPECT_EQ (fx.name(), "INIT");

    state.state.setProperty ("somethingElse", "x", nullptr);
    state.state.getChild (0).setProperty ("kestrunPresetName", "Child", nullptr);
    EXPECT_EQ (fx.name(), "INIT");

    state.setPresetName ("Renamed", nullptr);
    EXPECT_EQ (fx.name(), "Renamed");
    EXPECT_EQ (state.state.getProperty ("kestrunPresetName").toString(), "Renamed");
}
} // namespace

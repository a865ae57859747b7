/*
 * Checks how the processor restores host state: saved blobs, hand-built older or malformed XML
 * wrapped in the framework's binary header, and raw garbage. The helpers wrap text, save and
 * restore through getStateInformation and setStateInformation. Restores must bring back values and
 * preset name except lock, which always comes back off; older states lacking later parameters fill
 * them with zero; non-numeric values fall back to defaults; and every unreadable state, including
 * each truncation of a real one, leaves both values and name untouched.
 */
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

namespace id = tolve::paramIds;
using tolve_test::PresetFixture;
using tolve_test::presetXml;

namespace
{
// The framework's host-state wrapper around any text, well-formed or not.
juce::MemoryBlock wrap (const juce::String& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    // Length counts the UTF-8 bytes plus the terminating zero written below; the text itself
    // starts at byte 8, after the two four-byte ints.
    out.writeInt (static_cast<int> (text.getNumBytesAsUTF8() + 1));
    out << text;
    out.writeByte (0);
    return block;
}

juce::MemoryBlock save (DelayProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

void restore (DelayProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

TEST (HostState, LockSavedOnRestoresOffWithEverythingElse)
{
    PresetFixture fx;
    fx.setPlain (id::lock, 1.0f);
    fx.setPlain (id::feedback, 0.7f);
    fx.setPlain (id::division, 8.0f);
    fx.processor.parameters.setPresetName ("Frozen", nullptr);
    const auto saved = save (fx.processor);
    auto expected = fx.values();

    fx.setPlain (id::feedback, 0.1f);
    fx.setPlain (id::division, 1.0f);
    fx.processor.parameters.setPresetName ("Other", nullptr);
    restore (fx.processor, saved);

    // Only lock differs from what was saved: it is restored off though saved on.
    expected[5] = 0.0f; // "lock", sixth in the layout
    // Guards the index 5 used above.
    ASSERT_EQ (juce::String (fx.processor.getParameters()[5]->getName (10)), "Lock");
    EXPECT_EQ (fx.values(), expected);
    EXPECT_EQ (fx.name(), "Frozen");
}

TEST (HostState, OldStatesGainTheLaterParametersAtZero)
{
    PresetFixture fx;
    fx.setPlain (id::inGain, -12.0f);
    fx.setPlain (id::filterEnv, 3.0f);
    fx.setPlain (id::lockJitter, 1.0f);
    fx.setPlain (id::lockTimeOffset, 20.0f);
    fx.processor.parameters.setPresetName ("Before", nullptr);

    // What the first release wrote: no preset name, none of the four later parameters.
    std::vector<std::pair<juce::String, juce::String>> old;
    for (const auto* paramId : id::all)
        if (juce::String (paramId) != id::inGain && juce::String (paramId) != id::filterEnv
            && juce::String (paramId) != id::lockJitter && juce::String (paramId) != id::lockTimeOffset)
            old.emplace_back (paramId, juce::String (paramId) == id::mix ? "0.25" : "0");
    // Stripping the name attribute that presetXml writes leaves a state with no preset name, which
    // must restore as INIT.
    auto xml = presetXml (old).replace (" kestrunPresetName=\"Stored\"", "");
    restore (fx.processor, wrap (xml));

    for (const auto* paramId : { id::inGain, id::filterEnv, id::lockJitter, id::lockTimeOffset })
        EXPECT_EQ (fx.plain (paramId), 0.0f) << paramId;
    EXPECT_FLOAT_EQ (fx.plain (id::mix), 0.25f);
    EXPECT_EQ (fx.name(), "INIT");

    // Re-saving must write the full current parameter list, not just what the old state held.
    const auto again = juce::AudioProcessor::getXmlFromBinary (save (fx.processor).getData(),
                                                               static_cast<int> (save (fx.processor).getSize()));
    ASSERT_NE (again, nullptr);
    juce::StringArray ids;
    for (auto* child : again->getChildIterator())
        ids.add (child->getStringAttribute ("id"));
    for (const auto* paramId : id::all)
        EXPECT_TRUE (ids.contains (paramId)) << paramId;
    // Matching the count rules out duplicate or extra entries.
    EXPECT_EQ (ids.size(), id::count);
}

TEST (HostState, ALockEntryTwiceStillRestoresOff)
{
    PresetFixture fx;
    // Lock appears twice; neither occurrence may switch it on.
    restore (fx.processor, wrap (presetXml ({ { id::lock, "1" }, { id::mix, "0.3" }, { id::lock, "1" } })));
    EXPECT_EQ (fx.plain (id::lock), 0.0f);
    EXPECT_FLOAT_EQ (fx.plain (id::mix), 0.3f);
}

TEST (HostState, ValuesAreReadAsNumbersAndNonNumbersFallBackToDefaults)
{
    PresetFixture fx;
    fx.setPlain (id::mix, 0.9f);
    fx.setPlain (id::width, 0.2f);
    // "nan" and "loud" fall back to defaults, "0.25 extra" keeps its leading number, the huge
    // exponent clamps to the maximum and the tiny negative one reads as zero.
    restore (fx.processor, wrap (presetXml ({ { id::mix, "nan" },
                                              { id::width, "loud" },
                                              { id::feedback, "0.2" },
                                              { id::lockSat, "0.25 extra" },
                                              { id::delayMs, "1e99999999999" },
                                              { id::outGain, "-1E-99999999999" } })));
    EXPECT_EQ (fx.plain (id::mix), tolve::ranges::mix.defaultValue);
    EXPECT_EQ (fx.plain (id::width), tolve::ranges::width.defaultValue);
    EXPECT_FLOAT_EQ (fx.plain (id::feedback), 0.2f);
    EXPECT_FLOAT_EQ (fx.plain (id::lockSat), 0.25f);
    EXPECT_EQ (fx.plain (id::delayMs), tolve::ranges::delayMs.maximum);
    EXPECT_EQ (fx.plain (id::outGain), 0.0f);
}

TEST (HostState, UnreadableStatesChangeNothing)
{
    PresetFixture fx;
    const auto good = save (fx.processor);

    juce::MemoryBlock random (4096);
    juce::Random rng (17);
    rng.fillBitsRandomly (random.getData(), random.getSize());

    juce::MemoryBlock truncated (good.getData(), good.getSize() / 2);

    juce::MemoryBlock badUtf8 = wrap ("<PARAMS><PARAM id=\"mix\" value=\"0.1\"/></PARAMS>");
    // Byte 18 is text offset 10, inside PARAM; a lone UTF-8 lead byte followed by a letter makes
    // the text invalid.
    static_cast<char*> (badUtf8.getData())[8 + 10] = static_cast<char> (0xc3); // inside the tag name

    juce::MemoryBlock longerThanStored = wrap ("<PARAMS><PARAM id=\"mix\" value=\"0.1\"/></PARAMS>");
    // Byte 4 is the low byte of the length; the higher bytes are zero for this short text, so the
    // stored length becomes 12.
    static_cast<char*> (longerThanStored.getData())[4] = 12; // claims less text than there is

    struct Case
    {
        const char* what;
        juce::MemoryBlock data;
    };
    const Case cases[] {
        { "empty", {} },
        { "random bytes", random },
        { "bare XML without the wrapper", juce::MemoryBlock ("<PARAMS/>", 9) },
        { "foreign root", wrap (presetXml ({ { id::mix, "0.1" } }, "STATE")) },
        { "truncated", truncated },
        { "not UTF-8", badUtf8 },
        { "cut short by its length", longerThanStored },
        { "document type",
          wrap ("<!DOCTYPE PARAMS [<!ENTITY a \"&a;\">]><PARAMS><PARAM id=\"mix\" value=\"&a;\"/></PARAMS>") },
        { "processing instruction inside", wrap ("<PARAMS><?x?>a<PARAM id=\"mix\" value=\"0.1\"/></PARAMS>") },
        { "deep nesting", wrap ("<PARAMS>" + juce::String::repeatedString ("<a>", 5000) + "</PARAMS>") },
        // Once the unreadable first value was dropped, the second reached the framework's reader.
        { "value twice in one element",
          wrap ("<PARAMS><PARAM id=\"mix\" value=\"0E\" value=\"-1e-99999999999\"/></PARAMS>") },
    };

    // Non-default values and name, so any reset or partial restore would show.
    fx.setPlain (id::mix, 0.66f);
    fx.processor.parameters.setPresetName ("Kept", nullptr);
    const auto before = fx.values();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        restore (fx.processor, c.data);
        EXPECT_EQ (fx.values(), before);
        EXPECT_EQ (fx.name(), "Kept");
    }
    // A null pointer with a non-zero size must also be ignored.
    fx.processor.setStateInformation (nullptr, 100);
    EXPECT_EQ (fx.values(), before);

    // Every cut of a real state short of its closing tag.
    fx.processor.parameters.setPresetName ("Other", nullptr);
    fx.setPlain (id::mix, 0.1f);
    // Skips the eight header bytes and drops the trailing zero, so 9 bytes fewer in all.
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (good.getData()) + 8,
                                              static_cast<int> (good.getSize()) - 9);
    // Lengths run up to but not including the last '>', so even a state missing only its final
    // character must be rejected.
    for (int length = 0; length <= text.lastIndexOfChar ('>'); ++length)
    {
        restore (fx.processor, wrap (text.substring (0, length)));
        ASSERT_EQ (fx.name(), "Other") << length;
    }
    // No truncated state got through, so mix is still the value set before the loop.
    EXPECT_FLOAT_EQ (fx.plain (id::mix), 0.1f);
}
} // namespace

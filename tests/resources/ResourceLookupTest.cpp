/*
 * Checks the generated resource tables of the BinaryData and KestrunFontData namespaces, and the
 * SVG loader that reads from them. A fixed table of expected names and file names is compared, row
 * by row and in order, with each namespace's parallel name and file-name arrays, its count and its
 * two lookup functions. Further tests cover direct lookups, unknown and null names, and the rule
 * that each namespace finds only its own resources. The loader tests compare drawables' bounds
 * with known view boxes, feed in truncated or non-SVG input, and inspect the raw text and XML of
 * two drawings.
 */
#include "BinaryData.h"
#include "KestrunFontData.h"
#include "resources/SvgLoading.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace
{
// One expected row: the identifier a resource is looked up by and the file it was generated from;
// both point at string literals.
struct Entry
{
    const char* name;
    const char* file;
};

// Expected BinaryData rows in their exact order; expectTables compares row i here with position i
// of the generated arrays, so reordering either side fails.
const Entry binaryEntries[] = {
    { "undo_arrow_svg", "undo_arrow.svg" },
    { "Save_svg", "Save.svg" },
    { "Logo_banner_svg", "Logo_banner.svg" },
    { "knob_time_plate_svg", "knob_time_plate.svg" },
    { "knob_time_dot_svg", "knob_time_dot.svg" },
    { "switch_thumb_svg", "switch_thumb.svg" },
    { "lock_natural_amber_png", "lock_natural_amber.png" },
    { "panel_charcoal_texture_png", "panel_charcoal_texture.png" },
    { "tolve_supplied_gem_png", "tolve_supplied_gem.png" },
    { "toggle_body_svg", "toggle_body.svg" },
    { "carved_gemstones_png", "carved_gemstones.png" },
};

const Entry fontEntries[] = {
    { "GeistMonoRegular_ttf", "GeistMono-Regular.ttf" },
    { "GeistMonoMedium_ttf", "GeistMono-Medium.ttf" },
    { "GeistSemiBold_ttf", "Geist-SemiBold.ttf" },
    { "LICENSE_txt", "LICENSE.txt" },
};

// n comes from the array type, so the expected count is always the table's real length; lookup
// returns data and sets a size, fileLookup maps a resource name to its file name.
template <typename Lookup, typename FileLookup, size_t n>
void expectTables (const Entry (&entries)[n], const char** names, const char** files, int listSize, Lookup lookup,
                   FileLookup fileLookup)
{
    // ASSERT rather than EXPECT: with a different count the loop below could index names and files
    // past their end, so the function stops here.
    ASSERT_EQ (listSize, (int) n);
    for (size_t i = 0; i < n; ++i)
    {
        // Labels every failure in this iteration with the resource name, since the loop body is
        // otherwise identical for each row.
        SCOPED_TRACE (entries[i].name);
        EXPECT_STREQ (names[i], entries[i].name);
        EXPECT_STREQ (files[i], entries[i].file);
        EXPECT_STREQ (fileLookup (entries[i].name), entries[i].file);
        // Starts at -1 so the size check fails if lookup leaves size untouched, not only if it
        // writes zero.
        int size = -1;
        EXPECT_NE (lookup (entries[i].name, size), nullptr);
        EXPECT_GT (size, 0);
    }
}
} // namespace

TEST (ResourceLookup, TablesKeepOrderNamesAndOriginalFileNames)
{
    expectTables (binaryEntries, BinaryData::namedResourceList, BinaryData::originalFilenames,
                  BinaryData::namedResourceListSize, BinaryData::getNamedResource,
                  BinaryData::getNamedResourceOriginalFilename);
    expectTables (fontEntries, KestrunFontData::namedResourceList, KestrunFontData::originalFilenames,
                  KestrunFontData::namedResourceListSize, KestrunFontData::getNamedResource,
                  KestrunFontData::getNamedResourceOriginalFilename);
}

TEST (ResourceLookup, NameLookupReturnsTheArrayAndItsSize)
{
    int size = 0;
    // The lookup must return the very array the namespace exposes (pointer equality) together with
    // its size constant.
    const auto* data = BinaryData::getNamedResource ("Save_svg", size);
    EXPECT_EQ (data, BinaryData::Save_svg);
    EXPECT_EQ (size, BinaryData::Save_svgSize);
    // ASSERT first so strncmp cannot read past a shorter buffer.
    ASSERT_GT (size, 5);
    EXPECT_EQ (std::strncmp (data, "<?xml", 5), 0);

    EXPECT_EQ (KestrunFontData::getNamedResource ("GeistSemiBold_ttf", size), KestrunFontData::GeistSemiBold_ttf);
    EXPECT_EQ (size, KestrunFontData::GeistSemiBold_ttfSize);

    // Decoded with its explicit size rather than read up to a terminator.
    const auto licence = juce::String::fromUTF8 (KestrunFontData::LICENSE_txt, KestrunFontData::LICENSE_txtSize);
    EXPECT_TRUE (licence.contains ("SIL Open Font License"));
}

TEST (ResourceLookup, UnknownNamesGiveNullAndZeroSize)
{
    // Wrong case, original file name instead of resource name, unknown, empty and null names.
    for (const char* name : { "save_svg", "Save.svg", "nothing", "", static_cast<const char*> (nullptr) })
    {
        // Seeded with 123 so a failed lookup must reset size to zero rather than leave it; it is
        // seeded again before the second namespace.
        int size = 123;
        // A null pointer cannot be streamed as text, hence the substitute label.
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr) << (name != nullptr ? name : "null");
        EXPECT_EQ (size, 0);
        EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename (name), nullptr);
        size = 123;
        EXPECT_EQ (KestrunFontData::getNamedResource (name, size), nullptr);
        EXPECT_EQ (size, 0);
    }
    EXPECT_EQ (KestrunFontData::getNamedResourceOriginalFilename (nullptr), nullptr);

    // Each namespace knows only its own resources.
    int size = 123;
    // A font name asked of BinaryData, and an image name asked of the font namespace's file
    // lookup, must both miss.
    EXPECT_EQ (BinaryData::getNamedResource ("GeistMonoRegular_ttf", size), nullptr);
    EXPECT_EQ (size, 0);
    EXPECT_EQ (KestrunFontData::getNamedResourceOriginalFilename ("Save_svg"), nullptr);
}

TEST (LoadSvg, BoundsAreTheViewBox)
{
    const struct
    {
        const char* data;
        int size;
        juce::Rectangle<float> viewBox;
    } cases[] = {
        { BinaryData::undo_arrow_svg, BinaryData::undo_arrow_svgSize, { 0.0f, 0.0f, 16.0f, 11.0f } },
        { BinaryData::Save_svg, BinaryData::Save_svgSize, { 0.0f, 0.0f, 16.0f, 11.0f } },
        { BinaryData::knob_time_plate_svg, BinaryData::knob_time_plate_svgSize, { 2.0f, 1.5f, 107.6f, 107.6f } },
        { BinaryData::knob_time_dot_svg, BinaryData::knob_time_dot_svgSize, { 16.9598f, 88.2598f, 5.8804f, 5.8804f } },
        { BinaryData::switch_thumb_svg, BinaryData::switch_thumb_svgSize, { 19.0f, 0.8f, 46.8f, 15.0f } },
        { BinaryData::toggle_body_svg, BinaryData::toggle_body_svgSize, { 0.0f, 0.0f, 69.0f, 41.0f } },
    };
    for (const auto& c : cases)
    {
        // ASSERT inside the loop ends the whole test on the first null drawable, skipping the
        // remaining cases.
        const auto drawable = tolve::loadSVG (c.data, c.size);
        ASSERT_NE (drawable, nullptr);
        const auto bounds = drawable->getDrawableBounds();
        // Tolerance of 1e-3 absorbs float rounding of decimal view-box values such as 16.9598.
        EXPECT_NEAR (bounds.getX(), c.viewBox.getX(), 1.0e-3f);
        EXPECT_NEAR (bounds.getY(), c.viewBox.getY(), 1.0e-3f);
        EXPECT_NEAR (bounds.getWidth(), c.viewBox.getWidth(), 1.0e-3f);
        EXPECT_NEAR (bounds.getHeight(), c.viewBox.getHeight(), 1.0e-3f);
    }
}

TEST (LoadSvg, MissingOrBrokenDrawingsGiveNull)
{
    EXPECT_EQ (tolve::loadSVG (nullptr, 0), nullptr);
    // Zero length with valid data must fail like null data does.
    EXPECT_EQ (tolve::loadSVG (BinaryData::Save_svg, 0), nullptr);
    // Cut off half-way: the XML does not close.
    EXPECT_EQ (tolve::loadSVG (BinaryData::Save_svg, BinaryData::Save_svgSize / 2), nullptr);
    // Well-formed XML whose root is not an svg element; the size leaves out the array's
    // terminating zero.
    const char notSvg[] = "<?xml version=\"1.0\"?><html/>";
    EXPECT_EQ (tolve::loadSVG (notSvg, (int) sizeof (notSvg) - 1), nullptr);
    // A PNG is not text at all.
    EXPECT_EQ (tolve::loadSVG (BinaryData::lock_natural_amber_png, BinaryData::lock_natural_amber_pngSize), nullptr);
}

TEST (LoadSvg, SwitchThumbCarriesTheElevenRimStops)
{
    const auto text = juce::String::fromUTF8 (BinaryData::switch_thumb_svg, BinaryData::switch_thumb_svgSize);
    for (const char* stop : { "FFFFFF", "F6F6F6", "C8C8C8", "9D9D9D", "777777", "575757", "3B3B3B", "252525", "141414",
                              "090909", "020202" })
    {
        const auto needle = juce::String ("stop-color:#") + stop;
        // Each stop must occur exactly once: indexOf finds it (non-negative) and lastIndexOf lands
        // on the same position, so a missing or duplicated stop fails.
        const auto first = text.indexOf (needle);
        EXPECT_GE (first, 0) << stop;
        EXPECT_EQ (first, text.lastIndexOf (needle)) << stop;
    }
}

TEST (LoadSvg, BannerHasTheLetterGroupsTheLogoSelects)
{
    // Parsed as plain XML rather than through loadSVG, so class attributes and the style block
    // stay visible.
    const auto xml = juce::XmlDocument::parse (
        juce::String::fromUTF8 (BinaryData::Logo_banner_svg, BinaryData::Logo_banner_svgSize));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("viewBox"), "0 0 200 38");
    const auto style = xml->getChildByName ("defs")->getChildByName ("style")->getAllSubText();
    EXPECT_TRUE (style.contains (".st1{fill:#2A2D30;}"));
    EXPECT_TRUE (style.contains (".st2{fill:#FBAD18;}"));

    std::vector<juce::Rectangle<float>> letters;
    int accents = 0, classless = 0;
    // std::function lets the lambda call itself for a depth-first walk; for each path it counts
    // missing class attributes and st2 classes, and records the bounds of each st1 path's
    // geometry.
    std::function<void (const juce::XmlElement&)> visit = [&] (const juce::XmlElement& e) {
        if (e.hasTagName ("path"))
        {
            const auto cls = e.getStringAttribute ("class");
            // Only a path with no class attribute at all counts here; one with an empty or other
            // class counts as neither.
            classless += e.hasAttribute ("class") ? 0 : 1;
            accents += cls == "st2" ? 1 : 0;
            if (cls == "st1")
            {
                letters.push_back (juce::Drawable::parseSVGPath (e.getStringAttribute ("d")).getBounds());
            }
        }
        for (auto* child : e.getChildIterator())
            visit (*child);
    };
    visit (*xml);
    // The 23 st1 paths are split 4 + 4 + 15 by the loop below.
    EXPECT_EQ (letters.size(), 23u);
    EXPECT_EQ (accents, 1);
    EXPECT_EQ (classless, 0);

    // Four large letters left of x = 80, a small line of lettering under them whose tops lie
    // between 28 and 32, and the right-hand words (2 + 12 letters) with the trademark sign.
    int large = 0, lettering = 0, words = 0;
    for (const auto& b : letters)
    {
        // The order of tests matters: a path left of x = 80 and taller than 5 is counted large
        // before the lettering test sees it, and any other path left of 80 outside the lettering
        // band is counted nowhere.
        if (b.getX() < 80.0f && b.getHeight() > 5.0f)
            ++large;
        else if (b.getX() < 30.0f && b.getY() > 28.0f && b.getY() < 32.0f)
            ++lettering;
        else if (b.getX() >= 80.0f)
            ++words;
    }
    EXPECT_EQ (large, 4);
    EXPECT_EQ (lettering, 4);
    EXPECT_EQ (words, 15);
}

/*
 * Checks the pictures embedded as binary resources. Each must decode to its expected pixel size
 * and alpha, the gem sheet must show three lit thirds on black, and the panel texture must be
 * darker away from its top left. A second test runs the art generator twice into separate folders
 * and expects byte-identical files that also equal the embedded data.
 */
#include "BinaryData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
// loadFrom picks the decoder from the data itself. Data it cannot decode gives an invalid Image,
// which the isValid assertion below catches.
juce::Image decode (const char* data, int size) { return juce::ImageFileFormat::loadFrom (data, (size_t) size); }
} // namespace

TEST (ResourceArt, PicturesHaveTheirPixelSizesAndFormats)
{
    juce::ScopedJuceInitialiser_GUI init;
    const struct
    {
        const char* data;
        int size;
        int width, height;
        bool alpha;
    } cases[] = {
        { BinaryData::lock_natural_amber_png, BinaryData::lock_natural_amber_pngSize, 1254, 1254, true },
        { BinaryData::panel_charcoal_texture_png, BinaryData::panel_charcoal_texture_pngSize, 1289, 1220, false },
        { BinaryData::tolve_supplied_gem_png, BinaryData::tolve_supplied_gem_pngSize, 1225, 1284, true },
        { BinaryData::carved_gemstones_png, BinaryData::carved_gemstones_pngSize, 2172, 724, false },
    };
    for (const auto& c : cases)
    {
        const auto image = decode (c.data, c.size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);
        EXPECT_EQ (image.hasAlphaChannel(), c.alpha);
        if (c.alpha)
        {
            // Transparent corners around an opaque middle.
            EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
            // Only the top-left and bottom-right pixels are checked for full transparency.
            EXPECT_EQ (image.getPixelAt (c.width - 1, c.height - 1).getAlpha(), 0);
        }
    }

    // The gem sheet: three gems on black, one per third.
    const auto sheet = decode (BinaryData::carved_gemstones_png, BinaryData::carved_gemstones_pngSize);
    // 0xff000000 is opaque black in ARGB.
    EXPECT_EQ (sheet.getPixelAt (0, 0).getARGB(), 0xff000000u);
    // The 2172-pixel width splits into three 724-pixel squares. Sampling every fourth pixel in
    // both directions gives 181 × 181 = 32761 samples per gem, and more than 1000 of them must be
    // brighter than 0.1.
    for (int gem = 0; gem < 3; ++gem)
    {
        int lit = 0;
        for (int y = 0; y < 724; y += 4)
            for (int x = gem * 724; x < (gem + 1) * 724; x += 4)
                lit += sheet.getPixelAt (x, y).getBrightness() > 0.1f ? 1 : 0;
        EXPECT_GT (lit, 1000) << gem;
    }

    // The panel texture is lighter towards the top left.
    const auto panel = decode (BinaryData::panel_charcoal_texture_png, BinaryData::panel_charcoal_texture_pngSize);
    // Mean brightness of the 64 × 64 block whose top-left corner is (x0, y0). It is used for the
    // top-left and bottom-right corners of the 1289 × 1220 texture.
    const auto mean = [&] (int x0, int y0) {
        float sum = 0.0f;
        for (int y = y0; y < y0 + 64; ++y)
            for (int x = x0; x < x0 + 64; ++x)
                sum += panel.getPixelAt (x, y).getBrightness();
        return sum / (64.0f * 64.0f);
    };
    EXPECT_GT (mean (0, 0), mean (1289 - 64, 1220 - 64));
    EXPECT_LT (mean (0, 0), 0.3f);
}

TEST (ResourceArt, GeneratorOutputIsIdenticalOnEveryRun)
{
    // createTempFile only makes up unused paths; the directories are created at those paths just
    // below.
    const auto a = juce::File::createTempFile ("tolve-art-a"), b = juce::File::createTempFile ("tolve-art-b");
    ASSERT_TRUE (a.createDirectory());
    ASSERT_TRUE (b.createDirectory());
    for (const auto& dir : { a, b })
    {
        juce::ChildProcess run;
        ASSERT_TRUE (run.start (juce::StringArray { TOLVE_RESOURCE_ART_TOOL, dir.getFullPathName() }));
        ASSERT_TRUE (run.waitForProcessToFinish (60000));
        ASSERT_EQ (run.getExitCode(), 0u);
    }
    for (const char* name :
         { "lock_natural_amber.png", "panel_charcoal_texture.png", "tolve_supplied_gem.png", "carved_gemstones.png" })
    {
        juce::MemoryBlock one, two;
        ASSERT_TRUE (a.getChildFile (name).loadFileAsData (one)) << name;
        ASSERT_TRUE (b.getChildFile (name).loadFileAsData (two)) << name;
        EXPECT_GT (one.getSize(), 1000u);
        EXPECT_TRUE (one == two) << name;

        // What the plug-in embeds is exactly this output.
        int size = 0;
        // Resource names follow the file name with '.' replaced by '_', so "carved_gemstones.png"
        // is looked up as "carved_gemstones_png".
        const auto* embedded = BinaryData::getNamedResource (juce::String (name).replaceCharacter ('.', '_').toRawUTF8(),
                                                             size);
        ASSERT_NE (embedded, nullptr) << name;
        EXPECT_TRUE (one == juce::MemoryBlock (embedded, (size_t) size)) << name;
    }
    a.deleteRecursively();
    b.deleteRecursively();
}

// The pictures every editor shares: made once per process, and the lock stone cut to what shows.

#include "editor/DelayEditor.h"
#include "editor/PanelArtwork.h"

#include <gtest/gtest.h>

namespace
{
struct PanelArtworkTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI init;
};

TEST_F (PanelArtworkTest, LockFaceIsCutToItsOpaquePixels)
{
    const struct
    {
        const char* name;
        std::vector<std::pair<juce::Point<int>, juce::uint8>> pixels; // alpha at a point
        juce::Rectangle<int> cut;
    } rows[] {
        { "one opaque block", { { { 10, 20 }, 0xff }, { { 30, 25 }, 0xff } }, { 10, 20, 21, 6 } },
        { "alpha 0x61 counts", { { { 5, 5 }, 0x61 }, { { 40, 44 }, 0x60 } }, { 5, 5, 1, 1 } },
        { "faint pixels widen nothing", { { { 3, 3 }, 0x60 }, { { 7, 9 }, 0x90 } }, { 7, 9, 1, 1 } },
        { "nothing opaque enough", { { { 3, 3 }, 0x60 }, { { 49, 49 }, 0x10 } }, {} },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        juce::Image photo (juce::Image::ARGB, 50, 50, true, juce::SoftwareImageType());
        for (const auto& [at, alpha] : row.pixels)
            photo.setPixelAt (at.x, at.y,
                              juce::Colour ((juce::uint8) 0xff, (juce::uint8) 0x80, (juce::uint8) 0x20, alpha));
        const auto cut = tolve::PanelArtwork::trimmedLockFace (photo);
        if (row.cut.isEmpty())
        {
            EXPECT_FALSE (cut.isValid());
            continue;
        }
        ASSERT_TRUE (cut.isValid());
        EXPECT_EQ (cut.getBounds(), row.cut.withZeroOrigin());
        EXPECT_EQ (cut.getPixelAt (0, 0).getAlpha(), photo.getPixelAt (row.cut.getX(), row.cut.getY()).getAlpha());
    }
    EXPECT_FALSE (tolve::PanelArtwork::trimmedLockFace ({}).isValid());
}

// Everything a panel shows that never changes is made once: a second editor, and another
// processor's, open onto the same pictures.
TEST_F (PanelArtworkTest, EditorsShareOnePictureOfEach)
{
    DelayProcessor first, second;
    DelayEditor a (first), b (second);
    for (const auto& [x, y] : { std::pair { &a.content.panelTexture, &b.content.panelTexture },
                                std::pair { &a.content.panelSwell, &b.content.panelSwell },
                                std::pair { &a.content.footerMark.image, &b.content.footerMark.image } })
    {
        ASSERT_TRUE (x->isValid());
        EXPECT_EQ (x->getPixelData(), y->getPixelData());
    }
    ASSERT_NE (a.content.logoInlay, nullptr);
    EXPECT_EQ (a.content.logoInlay, b.content.logoInlay);

    // Another finish is a brand of its own, kept as well.
    const auto& art = tolve::PanelArtwork::get();
    const auto& shallow = art.brand (product_logo::PressedFinish::shallow, false);
    EXPECT_NE (shallow.logo, a.content.logoInlay);
    EXPECT_EQ (&shallow, &art.brand (product_logo::PressedFinish::shallow, false));
    a.content.setLogoFinish (product_logo::PressedFinish::shallow, false);
    EXPECT_EQ (a.content.logoInlay, shallow.logo);
}
} // namespace

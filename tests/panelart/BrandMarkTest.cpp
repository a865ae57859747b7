#include "BinaryData.h"
#include "artwork/HeaderBrand.h"
#include "artwork/InlaidLogo.h"
#include "artwork/PanelEngraving.h"

#include <gtest/gtest.h>

#include <cmath>

using product_logo::PressedFinish;

namespace
{
struct BrandMarkTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI init;
};

juce::Image greyTexture()
{
    juce::Image texture (juce::Image::RGB, 64, 64, false);
    texture.clear (texture.getBounds(), juce::Colour (0xff808080));
    return texture;
}

// Alpha and red of a mark's pixel at a panel point.
juce::Colour markPixel (const product_logo::PressedMetalMark& mark, float px, float py)
{
    return mark.image.getPixelAt ((int) std::floor ((px - mark.area.getX()) * 8.0f),
                                  (int) std::floor ((py - mark.area.getY()) * 8.0f));
}

juce::Path bar()
{
    juce::Path p;
    p.addRectangle (10.0f, 10.0f, 20.0f, 6.0f);
    return p;
}

float smooth (float v)
{
    v = juce::jlimit (0.0f, 1.0f, v);
    return v * v * (3.0f - 2.0f * v);
}
} // namespace

TEST_F (BrandMarkTest, PressedMarkEdgesAndFloor)
{
    const auto texture = greyTexture();
    const juce::Rectangle<float> textureArea (0.0f, 0.0f, 100.0f, 100.0f);

    product_logo::PressedMetalMark mark;
    mark.build (bar(), texture, textureArea, PressedFinish::grained, false);
    ASSERT_TRUE (mark.image.isValid());
    EXPECT_EQ (mark.area, juce::Rectangle<float> (8.5f, 8.5f, 23.0f, 9.0f));
    EXPECT_EQ (mark.image.getWidth(), 184);
    EXPECT_EQ (mark.image.getHeight(), 72);

    // Left of the edge at x = 10, pixel centres sit (k - 0.5) / 8 outside and the chamfer distance
    // gives e = -k / 8: transparent from -0.625 out, then the rim's smooth rise.
    const auto y = 13.0f;
    EXPECT_EQ (markPixel (mark, 10.0f - 4.5f / 8.0f, y).getAlpha(), 0);
    for (int k = 1; k <= 4; ++k)
    {
        const auto e = -(float) k / 8.0f;
        EXPECT_NEAR (markPixel (mark, 10.0f - ((float) k - 0.5f) / 8.0f, y).getAlpha(),
                     255.0f * smooth ((e + 0.55f) / 0.22f), 1.5f)
            << k;
    }
    EXPECT_EQ (markPixel (mark, 10.05f, y).getAlpha(), 255);

    // Floor centre: flat, fully lit, no specular, lifted by 1 + E; finish 3 adds its grain.
    const auto floorValue = [] (float lift, float grain) {
        return juce::jlimit (0.0f, 1.0f, (128.0f / 255.0f) * lift + grain);
    };
    const auto px = 20.0f + 0.5f / 8.0f, py = 13.0f + 0.5f / 8.0f;
    EXPECT_NEAR (markPixel (mark, px, py).getFloatRed(), floorValue (1.75f, 0.003f * std::sin (57.0f * py)),
                 1.0f / 255.0f);

    product_logo::PressedMetalMark shallow;
    shallow.build (bar(), texture, textureArea, PressedFinish::shallow, false);
    EXPECT_NEAR (markPixel (shallow, px, py).getFloatRed(), floorValue (1.3f, 0.0f), 1.0f / 255.0f);

    // Any other non-zero finish reads as 3 without the grain.
    product_logo::PressedMetalMark other;
    other.build (bar(), texture, textureArea, static_cast<PressedFinish> (7), false);
    EXPECT_NEAR (markPixel (other, px, py).getFloatRed(), floorValue (1.75f, 0.0f), 1.0f / 255.0f);

    // Bold tail: right of 62 % of the width the floor lifts by 2.35 (clipped to white).
    product_logo::PressedMetalMark bold;
    bold.build (bar(), texture, textureArea, PressedFinish::grained, true);
    EXPECT_EQ (markPixel (bold, 27.0f, py).getRed(), 255);
    EXPECT_NEAR (markPixel (bold, 15.0f, py).getFloatRed(), floorValue (1.75f, 0.003f * std::sin (57.0f * py)),
                 1.0f / 255.0f);
    // ... and is heavier: the 0.28 stroke moves the right edge out by 0.14, one mask pixel, so the
    // pixel at e = -4/8 of the plain mark sits at e = -3/8 of the bold one.
    const auto outside = 30.0f + 3.5f / 8.0f;
    EXPECT_NEAR (markPixel (mark, outside, py).getAlpha(), 255.0f * smooth (0.05f / 0.22f), 1.5f);
    EXPECT_NEAR (markPixel (bold, outside, py).getAlpha(), 255.0f * smooth (0.175f / 0.22f), 1.5f);
}

TEST_F (BrandMarkTest, MarkAndShadowBuildNothingFromNothing)
{
    const auto texture = greyTexture();
    product_logo::PressedMetalMark mark;
    mark.build (bar(), texture, { 0, 0, 100, 100 }, PressedFinish::grained, false);
    ASSERT_TRUE (mark.image.isValid());
    mark.build (bar(), texture, { 0, 0, 100, 100 }, PressedFinish::none, false);
    EXPECT_FALSE (mark.image.isValid());
    mark.build ({}, texture, { 0, 0, 100, 100 }, PressedFinish::grained, false);
    EXPECT_FALSE (mark.image.isValid());
    mark.build (bar(), {}, { 0, 0, 100, 100 }, PressedFinish::grained, false);
    EXPECT_FALSE (mark.image.isValid());

    juce::Image drawn (juce::Image::ARGB, 10, 10, true);
    juce::Graphics g (drawn);
    mark.draw (g); // draws nothing, does not fail
    EXPECT_EQ (drawn.getPixelAt (5, 5).getAlpha(), 0);

    product_logo::RaisedAmberShadow shadow;
    shadow.build ({}, { 0, 0, 5, 5 });
    EXPECT_FALSE (shadow.image.isValid());
    shadow.build (texture, { 0, 0, 0, 5 });
    EXPECT_FALSE (shadow.image.isValid());
}

TEST_F (BrandMarkTest, AmberShadowFallsBelowAndNeverOverTheGem)
{
    juce::Image gem (juce::Image::ARGB, 40, 40, true);
    gem.clear (gem.getBounds(), juce::Colours::orange);
    const juce::Rectangle<float> dest (10.0f, 10.0f, 5.0f, 5.0f);

    product_logo::RaisedAmberShadow shadow;
    shadow.build (gem, dest);
    ASSERT_TRUE (shadow.image.isValid());
    EXPECT_EQ (shadow.area, juce::Rectangle<float> (5.5f, 5.5f, 14.0f, 14.0f));
    EXPECT_EQ (shadow.image.getWidth(), 112);

    const auto at = [&] (float px, float py) {
        return shadow.image.getPixelAt ((int) std::floor ((px - 5.5f) * 8.0f), (int) std::floor ((py - 5.5f) * 8.0f));
    };
    EXPECT_EQ (at (12.5f, 12.5f).getAlpha(), 0); // over the opaque gem
    EXPECT_EQ (at (12.5f, 6.0f).getAlpha(), 0);  // well above it
    const auto below = at (12.5f, 16.2f);        // the cast shadow under the middle
    EXPECT_GT (below.getFloatAlpha(), 0.1f);
    EXPECT_GT (below.getFloatAlpha(), at (10.4f, 16.2f).getFloatAlpha()); // thrown furthest below the middle
    EXPECT_GE (below.getRed(), below.getGreen());                         // the warm pool of light
    EXPECT_GE (below.getGreen(), below.getBlue());
}

TEST_F (BrandMarkTest, HeaderBrandPlacesItsWords)
{
    const product_logo::HeaderBrand brand;
    const auto word = brand.wordmark.getBounds();
    // The 75.7 x 12 wordmark fitted into (128, 15, 89, 15): full width, centred vertically.
    EXPECT_NEAR (word.getX(), 128.0f, 0.01f);
    EXPECT_NEAR (word.getWidth(), 89.0f, 0.02f);
    EXPECT_NEAR (word.getCentreY(), 22.5f, 0.01f);
    EXPECT_NEAR (word.getHeight(), 89.0f * 12.0f / 75.7f, 0.05f);
    const auto small = brand.smallWord.getBounds();
    EXPECT_NEAR (small.getCentreX(), 119.0f, 0.01f);
    EXPECT_NEAR (small.getCentreY(), 22.5f, 0.01f);

    // Shifted by 10 and stretched onto a frame twice as wide.
    const auto outline = brand.getOutline ({ 24.0f, 5.0f, 410.0f, 35.0f }, 10.0f).getBounds();
    EXPECT_NEAR (outline.getRight(), 24.0f + 2.0f * (word.getRight() + 10.0f - 12.0f), 0.05f);

    EXPECT_TRUE (product_logo::HeaderBrand::makePath ("<svg", { 0, 0, 10, 10 }).isEmpty());
    EXPECT_TRUE (product_logo::HeaderBrand::makePath ("<html/>", { 0, 0, 10, 10 }).isEmpty());
}

namespace
{
struct LogoInputs
{
    std::unique_ptr<juce::XmlElement> banner = juce::XmlDocument::parse (
        juce::String::fromUTF8 (BinaryData::Logo_banner_svg, BinaryData::Logo_banner_svgSize));
    juce::Image sheet = juce::ImageFileFormat::loadFrom (BinaryData::carved_gemstones_png,
                                                         (size_t) BinaryData::carved_gemstones_pngSize);
    juce::Image gem = juce::ImageFileFormat::loadFrom (BinaryData::tolve_supplied_gem_png,
                                                       (size_t) BinaryData::tolve_supplied_gem_pngSize);
    juce::Image texture = greyTexture();
    juce::Rectangle<float> logoArea { 12.0f, 5.0f, 205.0f, 35.0f };
    juce::Rectangle<float> gemArea { 34.978241f, 6.557507f, 21.392616f, 22.422955f };

    product_logo::InlaidLogo make (PressedFinish finish, int gemIndex = 0, bool inlay = true, bool supplied = true) const
    {
        return { *banner,
                 sheet,
                 texture,
                 { 0, 0, 495, 457 },
                 logoArea,
                 0.0f,
                 gemIndex,
                 inlay,
                 supplied ? gem : juce::Image(),
                 gemArea,
                 finish,
                 true };
    }
};

// Alpha of the logo image at a design point.
int logoAlpha (const product_logo::InlaidLogo& logo, float x, float y)
{
    return logo.image
        .getPixelAt ((int) ((x - logo.imageArea.getX()) * 4.0f), (int) ((y - logo.imageArea.getY()) * 4.0f))
        .getAlpha();
}

// Design points: the stem of the first large letter, the small lettering under it, the gem.
constexpr float stemX = 26.35f, stemY = 20.0f, smallX = 21.0f, smallY = 31.2f, gemX = 45.0f, gemY = 27.0f;
} // namespace

TEST_F (BrandMarkTest, LogoFinishesDecideWhereTheLettersGo)
{
    const LogoInputs in;
    ASSERT_NE (in.banner, nullptr);

    const auto pressed = in.make (PressedFinish::grained);
    ASSERT_TRUE (pressed.image.isValid());
    EXPECT_TRUE (pressed.mark.image.isValid());
    EXPECT_TRUE (pressed.amberShadow.image.isValid());
    EXPECT_EQ (logoAlpha (pressed, stemX, stemY), 0); // the letters are in the mark, not the image
    EXPECT_GT (logoAlpha (pressed, gemX, gemY), 200);
    EXPECT_EQ (pressed.imageArea, pressed.bounds.expanded (1.3f));
    EXPECT_EQ (pressed.image.getWidth(), (int) std::ceil (4.0f * pressed.imageArea.getWidth()));
    // The mark holds the four letters and both header words: it spans from the first letter to
    // the shifted wordmark.
    EXPECT_GT (pressed.mark.area.getRight(),
               pressed.headerBrand.getOutline (in.logoArea, pressed.brandShift).getBounds().getRight());

    const auto flat = in.make (PressedFinish::none);
    EXPECT_FALSE (flat.mark.image.isValid());
    EXPECT_EQ (logoAlpha (flat, stemX, stemY), 255); // inlaid
    EXPECT_EQ (logoAlpha (flat, smallX, smallY), 0); // small lettering skipped while inlaying
    EXPECT_EQ (logoAlpha (flat, 140.0f, 18.8f), 0);  // the banner's own words are never drawn

    const auto engraved = in.make (PressedFinish::none, 0, false);
    EXPECT_GT (logoAlpha (engraved, smallX, smallY), 200); // kept and engraved with Z = 0.2
    EXPECT_EQ (logoAlpha (engraved, stemX, stemY), 255);   // large letters engraved instead

    // drawWithin: with finish 0 the header brand is drawn by the logo itself.
    juce::Image canvas (juce::Image::ARGB, 230, 45, true);
    {
        juce::Graphics g (canvas);
        flat.drawWithin (g, in.logoArea);
    }
    const auto word = flat.headerBrand.getOutline (in.logoArea, flat.brandShift).getBounds();
    int drawn = 0;
    for (int x = (int) word.getX(); x < (int) word.getRight(); ++x)
        drawn += canvas.getPixelAt (x, (int) word.getCentreY()).getAlpha() > 0 ? 1 : 0;
    EXPECT_GT (drawn, 20);
}

TEST_F (BrandMarkTest, LogoGemAndBrandShift)
{
    const LogoInputs in;
    const auto amber = in.make (PressedFinish::grained, 0, true, false);
    const auto violet = in.make (PressedFinish::grained, 1, true, false);
    const auto crystal = in.make (PressedFinish::grained, 2, true, false);
    EXPECT_EQ (violet.brandShift, 0.0f);
    EXPECT_NE (amber.brandShift, 0.0f);
    EXPECT_EQ (amber.brandShift, crystal.brandShift);

    // The sheet's gem is drawn into the accent's bounds; no supplied gem, no raised shadow.
    EXPECT_FALSE (amber.amberShadow.image.isValid());
    EXPECT_GT (logoAlpha (amber, gemX, gemY), 200);
    const auto a = amber.image.getPixelAt ((int) ((gemX - amber.imageArea.getX()) * 4.0f),
                                           (int) ((gemY - amber.imageArea.getY()) * 4.0f));
    const auto v = violet.image.getPixelAt ((int) ((gemX - violet.imageArea.getX()) * 4.0f),
                                            (int) ((gemY - violet.imageArea.getY()) * 4.0f));
    EXPECT_GT (a.getRed(), a.getBlue());
    EXPECT_GT (v.getBlue(), v.getGreen());

    // A black sheet keys to nothing: no gem.
    juce::Image black (juce::Image::RGB, 300, 100, true);
    const product_logo::InlaidLogo empty (*in.banner, black, in.texture, { 0, 0, 495, 457 }, in.logoArea, 0.0f, 0, true,
                                          {}, in.gemArea, PressedFinish::grained, true);
    ASSERT_TRUE (empty.image.isValid());
    EXPECT_EQ (logoAlpha (empty, gemX, gemY), 0);
}

TEST_F (BrandMarkTest, LogoStaysEmptyWithoutItsParts)
{
    const LogoInputs in;
    const auto noSheet = product_logo::InlaidLogo (*in.banner, {}, in.texture, { 0, 0, 495, 457 }, in.logoArea, 0.0f, 0,
                                                   true, in.gem, in.gemArea, PressedFinish::grained, true);
    EXPECT_FALSE (noSheet.image.isValid());

    const auto noAccent = juce::XmlDocument::parse (
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 200 38\"><path class=\"st1\" d=\"M1 1H9V9H1Z\"/></svg>");
    const product_logo::InlaidLogo logo (*noAccent, in.sheet, in.texture, { 0, 0, 495, 457 }, in.logoArea, 0.0f, 0,
                                         true, in.gem, in.gemArea, PressedFinish::grained, true);
    EXPECT_FALSE (logo.image.isValid());
    EXPECT_FALSE (logo.mark.image.isValid());

    juce::Image canvas (juce::Image::ARGB, 50, 50, true);
    juce::Graphics g (canvas);
    logo.drawWithin (g, in.logoArea);
    EXPECT_EQ (canvas.getPixelAt (20, 20).getAlpha(), 0);
}

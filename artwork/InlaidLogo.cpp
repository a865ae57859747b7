/*
 * Renders the banner logo once, at four pixels per design unit, into a cached image. The
 * constructor collects the banner's letter ("st1", plus class-less) and accent ("st2") paths as
 * white single-class documents. It works out how far the brand words must move to follow the
 * letters, and paints a twice-brightened copy of the panel under the logo for inlaid letters. It
 * then engraves, inlays or collects the letters into a pressed mark, and draws the gem with drop
 * silhouettes. drawWithin composites the mark, the amber shadow, the cached image scaled back by a
 * quarter and, without a pressed finish, the brand words.
 */
#include "artwork/InlaidLogo.h"

#include "artwork/HalvedImages.h"
#include "artwork/LogoTreatments.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <limits>

namespace product_logo
{
namespace
{
const char* const svgNamespace = "http://www.w3.org/2000/svg";

// Where the header brand sits when the letters end where the banner's own letters end.
constexpr float brandFrameRight = 108.38667f;

// Keeps proportions, aligns left and centres vertically. The constructor and drawWithin both use
// it, so the cached image lands where the panel texture was sampled.
juce::AffineTransform fitLeftCentred (juce::Rectangle<float> source, juce::Rectangle<float> dest)
{
    return juce::RectanglePlacement (juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid)
        .getTransformToFit (source, dest);
}

// Copies the banner's viewBox so that each extracted path converts in the banner's own design
// units, the same units as the banner's bounds.
std::unique_ptr<juce::XmlElement> emptyDocument (const juce::XmlElement& banner)
{
    auto root = std::make_unique<juce::XmlElement> ("svg");
    root->setAttribute ("xmlns", svgNamespace);
    root->setAttribute ("viewBox", banner.getStringAttribute ("viewBox"));
    return root;
}

juce::Path outlineOf (const juce::XmlElement& document)
{
    const auto drawable = juce::Drawable::createFromSVG (document);
    return drawable != nullptr ? drawable->getOutlineAsPath() : juce::Path();
}

// One class of the banner's paths, white, in one document; "st1" also lists each letter on its
// own, with whether it had no class (a class-less path counts as a letter).
struct ClassPaths
{
    juce::Path outline;
    std::vector<juce::Path> letters;
    std::vector<bool> classless;
};

// Walks every descendant recursively and copies matching paths as white fills. Class-less paths
// and every "st2" path get the drop prefix in front of their own transform, so the drop is applied
// after their own transform. For "st1", each copy is also converted on its own document.
void collect (const juce::XmlElement& element, const juce::XmlElement& banner, const juce::String& className,
              const juce::String& dropPrefix, juce::XmlElement& root, ClassPaths& result)
{
    if (element.hasTagName ("path"))
    {
        const auto hasClass = element.hasAttribute ("class");
        if (element.getStringAttribute ("class") == className || (className == "st1" && ! hasClass))
        {
            auto* copy = new juce::XmlElement ("path");
            copy->setAttribute ("d", element.getStringAttribute ("d"));
            copy->setAttribute ("fill", "#ffffff");
            const auto prefix = (! hasClass || className == "st2") ? dropPrefix : juce::String();
            copy->setAttribute ("transform", prefix + element.getStringAttribute ("transform"));
            root.addChildElement (copy);

            if (className == "st1")
            {
                auto single = emptyDocument (banner);
                single->addChildElement (new juce::XmlElement (*copy));
                // When a single letter fails to convert, neither vector grows, so letters[i] and
                // classless[i] always refer to the same path.
                if (const auto drawable = juce::Drawable::createFromSVG (*single))
                {
                    result.letters.push_back (drawable->getOutlineAsPath());
                    result.classless.push_back (! hasClass);
                }
            }
        }
    }
    for (auto* child : element.getChildIterator())
        collect (*child, banner, className, dropPrefix, root, result);
}

// The drop becomes a prefix such as "translate(0 2.5) " for an accentDrop of 2.5, which collect
// puts before the path's own transform.
ClassPaths collectClass (const juce::XmlElement& banner, const juce::String& className, float accentDrop)
{
    ClassPaths result;
    auto root = emptyDocument (banner);
    collect (banner, banner, className, "translate(0 " + juce::String (accentDrop) + ") ", *root, result);
    result.outline = outlineOf (*root);
    return result;
}

// An empty rectangle is ignored rather than united, so it cannot stretch the extent toward its
// position.
juce::Rectangle<float> mergeIgnoringEmpty (juce::Rectangle<float> a, juce::Rectangle<float> b)
{
    if (b.isEmpty())
        return a;
    return a.isEmpty() ? b : a.getUnion (b);
}

// The overlay of a channel with 0.9, blended in by 0.48.
float brighten (float c)
{
    // Lifts dark and light channels by the same blend and keeps 0 and 1 fixed. With c = 0.2, the
    // overlay is 0.36 and the result is 0.2768. With c = 0.8, the overlay is 0.96 and the result
    // is 0.8768.
    const auto overlay = c < 0.5f ? 2.0f * c * 0.9f : 1.0f - 2.0f * (1.0f - c) * (1.0f - 0.9f);
    return c + 0.48f * (overlay - c);
}

// With the alpha channel filled, only the picture's shape is drawn, in black at `alpha`, as a soft
// drop shadow.
void drawSilhouette (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<float> area, float alpha)
{
    g.setColour (juce::Colours::black.withAlpha (alpha));
    tolve::artwork::drawImageSmoothly (g, picture, area, true);
}

void drawPicture (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<float> area)
{
    // Resets the opacity so that the alpha left by a silhouette's colour does not fade the picture
    // itself.
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    tolve::artwork::drawImageSmoothly (g, picture, area);
}

// The sheet's gem keyed off its black background and cropped to what the key keeps; invalid when
// nothing passes.
juce::Image keyedGem (const juce::Image& sheet, int gemIndex)
{
    // The sheet is split into three equal cells, and gemIndex is clamped to 0..2, so an
    // out-of-range index picks an edge gem.
    const auto cellWidth = sheet.getWidth() / 3;
    if (cellWidth <= 0)
        return {};
    const auto cell = sheet.getClippedImage (
        { juce::jlimit (0, 2, gemIndex) * cellWidth, 0, cellWidth, sheet.getHeight() });
    juce::Image keyed (juce::Image::ARGB, cell.getWidth(), cell.getHeight(), true);
    // The bounds start inverted, so the first kept pixel sets all four.
    int minX = cell.getWidth(), maxX = -1, minY = cell.getHeight(), maxY = -1;
    {
        const juce::Image::BitmapData in (cell, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData out (keyed, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < cell.getHeight(); ++y)
            for (int x = 0; x < cell.getWidth(); ++x)
            {
                const auto c = in.getPixelColour (x, y);
                const auto peak = std::max ({ c.getRed(), c.getGreen(), c.getBlue() });
                // Alpha ramps with the brightest channel: a peak of 8 or less gives 0, 15 gives
                // 0.5 and 22 or more gives 1.
                const auto alpha = juce::jlimit (0.0f, 1.0f, ((float) peak - 8.0f) / 14.0f);
                out.setPixelColour (x, y, c.withAlpha (alpha));
                if (alpha > 0.5f)
                {
                    minX = std::min (minX, x), maxX = std::max (maxX, x);
                    minY = std::min (minY, y), maxY = std::max (maxY, y);
                }
            }
    }
    // A keep only one pixel wide or tall also counts as nothing passing.
    if (maxX <= minX || maxY <= minY)
        return {};
    return keyed.getClippedImage ({ minX, minY, maxX - minX + 1, maxY - minY + 1 });
}
} // namespace

InlaidLogo::InlaidLogo (const juce::XmlElement& svg, const juce::Image& gemSheet, const juce::Image& panelTexture,
                        juce::Rectangle<float> textureArea, juce::Rectangle<float> logoArea, float accentDrop,
                        int gemIndex, bool inlayLetters, const juce::Image& suppliedGem, juce::Rectangle<float> gemArea,
                        PressedFinish finishToUse, bool raisedAmber)
    : finish (finishToUse)
{
    const auto banner = juce::Drawable::createFromSVG (svg);
    // Returning early leaves the image invalid, and drawWithin then draws nothing.
    if (banner == nullptr || ! gemSheet.isValid())
        return;
    bounds = banner->getDrawableBounds();

    const auto letters = collectClass (svg, "st1", accentDrop);
    const auto accent = collectClass (svg, "st2", accentDrop);
    if (letters.outline.isEmpty() || accent.outline.isEmpty())
        return;

    // A logo letter is class-less or, when inlaying, starts left of x 80 and is taller than 5
    // design units.
    const auto isLogoLetter = [&] (size_t i) {
        const auto b = letters.letters[i].getBounds();
        return letters.classless[i] || (inlayLetters && b.getX() < 80.0f && b.getHeight() > 5.0f);
    };

    auto extent = accent.outline.getBounds();
    for (size_t i = 0; i < letters.letters.size(); ++i)
        if (isLogoLetter (i))
            extent = mergeIgnoringEmpty (extent, letters.letters[i].getBounds());

    const auto toPanel = fitLeftCentred (bounds, logoArea);
    // All four corners go through the panel transform, and the largest x is the letters' right
    // edge in logoArea's units.
    float right = -std::numeric_limits<float>::max();
    for (auto corner : { extent.getTopLeft(), extent.getTopRight(), extent.getBottomLeft(), extent.getBottomRight() })
        right = std::max (right, corner.transformedBy (toPanel).x);
    // The brand shift is how far that edge lies past brandFrameRight. For example, a right edge of
    // 110.38667 gives a shift of 2, while gem 1 keeps the brand where it is.
    brandShift = gemIndex == 1 ? 0.0f : right - brandFrameRight;

    imageArea = { bounds.getX() - 1.3f, bounds.getY() - 1.3f, std::max (bounds.getWidth() + 2.6f, 0.0f),
                  std::max (bounds.getHeight() + 2.6f, 0.0f) };
    // Four pixels per design unit with a 1.3-unit margin on each side. Bounds 100 by 40 give an
    // imageArea of 102.6 by 42.6 and an image of 411 by 171 pixels.
    const auto w = (int) std::ceil (4.0f * imageArea.getWidth()), h = (int) std::ceil (4.0f * imageArea.getHeight());
    if (w <= 0 || h <= 0)
        return;
    image = juce::Image (juce::Image::ARGB, w, h, true);
    const auto toImage = juce::AffineTransform::translation (-imageArea.getX(), -imageArea.getY()).scaled (4.0f);

    // The panel under each point of the logo, brightened: what an inlaid letter shows.
    juce::Image brightened (juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g (brightened);
        // Maps panel units back to design units and then into image pixels, so the texture drawn
        // over textureArea ends up under each logo pixel.
        g.addTransform (toPanel.inverted().followedBy (toImage));
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        if (panelTexture.isValid())
            g.drawImage (panelTexture, textureArea, juce::RectanglePlacement::stretchToFit);
        else
        {
            g.setColour (juce::Colour (0xff25292b));
            g.fillRect (textureArea);
        }
    }
    {
        // Each colour channel is brightened twice while alpha is kept. A channel of 0.2 becomes
        // about 0.383.
        juce::Image::BitmapData bits (brightened, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto c = bits.getPixelColour (x, y);
                const auto twice = [] (float v) { return brighten (brighten (v)); };
                bits.setPixelColour (x, y,
                                     juce::Colour::fromFloatRGBA (twice (c.getFloatRed()), twice (c.getFloatGreen()),
                                                                  twice (c.getFloatBlue()), c.getFloatAlpha()));
            }
    }

    juce::Graphics g (image);
    g.addTransform (toImage);
    const auto cutOff = inlayLetters ? 28.0f : 32.0f;
    juce::Path markPath;
    for (size_t i = 0; i < letters.letters.size(); ++i)
    {
        const auto& letter = letters.letters[i];
        const auto b = letter.getBounds();
        if (! letters.classless[i] && b.getX() >= 80.0f)
            continue; // the banner's own words: the header brand replaces them
        if (b.getX() < 30.0f && b.getY() > cutOff)
            continue; // the small lettering under the letters
        // A pressed finish gathers the letters, moved into panel units, into one mark path instead
        // of drawing them into the image.
        if (finish != PressedFinish::none)
            markPath.addPath (letter, toPanel);
        else if (isLogoLetter (i))
            drawInlaidLetter (g, letter, brightened, imageArea);
        else
            drawEngravedLetter (g, letter, b.getHeight() < 5.0f ? 0.2f : 0.48f);
    }

    if (finish != PressedFinish::none)
    {
        // The brand outline joins the mark here, using brandShift, which must already be set.
        markPath.addPath (headerBrand.getOutline (logoArea, brandShift));
        mark.build (markPath, panelTexture, textureArea, finish, false);
    }

    // A supplied gem needs a valid image and a positive area; otherwise the sheet's keyed gem
    // fills the accent's bounds.
    if (suppliedGem.isValid() && gemArea.getWidth() > 0.0f && gemArea.getHeight() > 0.0f)
    {
        if (raisedAmber)
        {
            const juce::Parallelogram<float> mapped (gemArea);
            // A raised amber gem casts a shadow built in panel units, from the gem area's bounding
            // box after the panel transform, instead of silhouettes in the image.
            amberShadow.build (suppliedGem, mapped.transformedBy (toPanel).getBoundingBox());
        }
        else
        {
            drawSilhouette (g, suppliedGem, gemArea.translated (0.3575f, 0.55f), 0.12f);
            drawSilhouette (g, suppliedGem, gemArea.translated (0.182f, 0.28f), 0.22f);
        }
        drawPicture (g, suppliedGem, gemArea);
    }
    else if (const auto gem = keyedGem (gemSheet, gemIndex); gem.isValid())
    {
        const auto r = accent.outline.getBounds();
        drawSilhouette (g, gem, r.translated (0.5525f, 0.85f), 0.12f);
        drawSilhouette (g, gem, r.translated (0.3575f, 0.55f), 0.22f);
        drawSilhouette (g, gem, r.translated (0.182f, 0.28f), 0.3f);
        drawPicture (g, gem, r);
    }
}

void InlaidLogo::drawWithin (juce::Graphics& g, juce::Rectangle<float> dest) const
{
    if (! image.isValid())
        return;

    const auto toDest = fitLeftCentred (bounds, dest);
    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    if (finish != PressedFinish::none)
        mark.draw (g);
    amberShadow.draw (g);
    // Image pixels are scaled by a quarter back to design units and offset by imageArea's origin,
    // so pixel (4, 8) lands at imageArea's corner plus (1, 2) before fitting into dest. The mark
    // and shadow are drawn first, so they sit beneath the image.
    tolve::artwork::drawImageSmoothly (
        g, image,
        juce::AffineTransform::scale (0.25f).translated (imageArea.getX(), imageArea.getY()).followedBy (toDest));
    // With a pressed finish the brand words are already part of the mark, so they are drawn here
    // only without one.
    if (finish == PressedFinish::none)
        headerBrand.draw (g, dest, brandShift);
}
} // namespace product_logo

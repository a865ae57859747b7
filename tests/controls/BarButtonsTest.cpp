// The preset bar's icon buttons and bypass chip as the user sees them.

#include "BinaryData.h"
#include "GestureRecorder.h"
#include "controls/BypassChip.h"
#include "controls/IconButton.h"

#include <gtest/gtest.h>

namespace
{
struct BarButtonsTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI init;
};

// Renders a component into a new transparent software ARGB image enlarged by `scale`, so a test
// can probe fine detail at logical coordinates times the scale. The size rounds to the nearest
// pixel: a 30 x 27 button at 4x gives 120 x 108.
juce::Image picture (juce::Component& c, float scale)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) c.getWidth() * scale),
                       juce::roundToInt ((float) c.getHeight() * scale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // The transform goes on before painting, so the component draws in its own logical units while
    // landing on scaled pixels.
    g.addTransform (juce::AffineTransform::scale (scale));
    // Passing true paints the component and its children whatever the component's own alpha level
    // is.
    c.paintEntireComponent (g, true);
    return image;
}

// The largest gap over red, green, blue and alpha, so a tolerance of 6 means every channel is
// within 6 levels.
int difference (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
}

// Pixels within `tolerance` of a colour, inside an area.
int count (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 6)
{
    int n = 0;
    // The bottom and right edges are exclusive, so exactly width times height pixels are examined.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += difference (image.getPixelAt (x, y), colour) <= tolerance ? 1 : 0;
    return n;
}

// Raw SVG bytes and their length as handed to pathFromSVG; the pointer may be null, with or
// without a size, to stand for a missing drawing.
struct Svg
{
    const char* data;
    int size;
};
} // namespace

TEST_F (BarButtonsTest, IconsComeFromWhatTheDrawingShows)
{
    using tolve::IconButton;
    // strlen measures the literal, so the terminator is not counted in the size.
    const auto text = [] (const char* s) { return Svg { s, (int) std::strlen (s) }; };
    const struct
    {
        const char* name;
        Svg svg;
        std::vector<juce::Point<float>> inside, outside;
    } table[] = {
        // The arrow's shaft is inside; the hollow of its curve and the drawing's corner are not,
        // although the transparent frame rectangle covers them.
        { "undo arrow",
          { BinaryData::undo_arrow_svg, BinaryData::undo_arrow_svgSize },
          { { 8.0f, 3.4f }, { 2.0f, 3.5f } },
          { { 8.0f, 6.7f }, { 15.8f, 0.3f } } },
        { "save", { BinaryData::Save_svg, BinaryData::Save_svgSize }, { { 3.0f, 5.0f } }, { { 0.8f, 5.0f } } },
        { "stroked line",
          text ("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><path d=\"M1 5H9\" fill=\"none\" "
                "stroke=\"#000\" stroke-width=\"2\"/></svg>"),
          { { 5.0f, 5.5f } },
          { { 5.0f, 7.0f } } },
        { "even-odd fill keeps its hole",
          text ("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><path fill-rule=\"evenodd\" "
                "d=\"M0 0H10V10H0Z M2 2H8V8H2Z\"/></svg>"),
          { { 1.0f, 5.0f } },
          { { 5.0f, 5.0f } } },
        { "no data", { nullptr, 0 }, {}, {} },
        { "no data, with a size", { nullptr, 40 }, {}, {} },
        { "not XML", text ("not a drawing"), {}, {} },
        { "XML but not SVG", text ("<html><body/></html>"), {}, {} },
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        const auto path = IconButton::pathFromSVG (row.svg.data, row.svg.size);
        // A row with no inside points expects an empty path; missing data, a null pointer with a
        // non-zero size, plain text and non-SVG XML must all give an empty path.
        EXPECT_EQ (path.isEmpty(), row.inside.empty());
        for (const auto& p : row.inside)
            EXPECT_TRUE (path.contains (p)) << p.toString();
        for (const auto& p : row.outside)
            EXPECT_FALSE (path.contains (p)) << p.toString();
    }
}

TEST_F (BarButtonsTest, IconButtonIsAmberWhilePressed)
{
    constexpr float scale = 4.0f;
    tolve::IconButton button ("undo");
    button.setSize (30, 27);
    button.icon = tolve::IconButton::pathFromSVG (BinaryData::undo_arrow_svg, BinaryData::undo_arrow_svgSize);
    button.filled = true;
    const juce::Colour amber (0xffe9a13b), label (0xff979d9f);
    // Multiplying the rectangle scales its position and size, so the logical box 8, 8, 14 x 11
    // becomes 32, 32, 56 x 44 in image pixels.
    const auto iconBox = juce::Rectangle<int> (8, 8, 14, 11) * (int) scale;
    const auto whole = juce::Rectangle<int> (0, 0, 30, 27) * (int) scale;

    const auto up = picture (button, scale);
    EXPECT_GT (count (up, iconBox, label), 200);
    EXPECT_EQ (count (up, whole, amber), 0);
    // Trimming 80 rows leaves rows 80 to 107, all below the icon box, which ends at row 76.
    EXPECT_EQ (count (up, whole.withTrimmedTop (20 * (int) scale), label), 0); // nothing outside the box

    button.setState (juce::Button::buttonDown);
    const auto down = picture (button, scale);
    EXPECT_GT (count (down, iconBox, amber), 200);
    // While pressed, no label grey is left anywhere, so the icon itself changes colour.
    EXPECT_EQ (count (down, whole, label), 0);

    // Outlined.
    button.setState (juce::Button::buttonNormal);
    button.filled = false;
    // An outline covers far fewer pixels than a fill, hence 50 here against 200 for the filled
    // icon.
    EXPECT_GT (count (picture (button, scale), iconBox, label), 50);

    // An empty icon (a drawing that was missing) leaves only the segment.
    button.icon = tolve::IconButton::pathFromSVG (nullptr, 0);
    EXPECT_EQ (count (picture (button, scale), whole, label), 0);
}

TEST_F (BarButtonsTest, BypassChipGlyph)
{
    DelayProcessor processor;
    auto& bypass = *processor.parameters.getParameter ("bypass");
    tolve::BypassChip chip (bypass, &processor.undoManager);
    EXPECT_EQ (chip.getTitle(), "Power");
    EXPECT_TRUE (chip.getWantsKeyboardFocus());

    constexpr float scale = 8.0f;
    const juce::Colour green (0xff4cbb6c), dark (0xff2a2d30);
    const struct
    {
        int height;
        // Worked: at height 27, r = 25.8 / 8 = 3.225 and 0.27 r = 0.87, so the 0.9 floor wins; at
        // height 80, r = 9.85 and 0.27 r = 2.6595.
        float strokeWidth; // max(0.27 r, 0.9) with r = (height - 1.2) / 8
    } table[] = { { 27, 0.9f }, { 80, 2.6595f } };
    for (const auto& row : table)
    {
        SCOPED_TRACE (row.height);
        chip.setSize (39, row.height);
        // 19.5 is the horizontal middle of the 39-wide chip.
        const auto cx = 19.5f, cy = (float) row.height / 2.0f, r = ((float) row.height - 1.2f) / 8.0f;
        const auto px = [&] (float x, float y) { return juce::Point<int> ((int) (x * scale), (int) (y * scale)); };

        // A value of 0 is the active state, with the glyph lit green; 1 below makes isBypassed
        // true.
        bypass.setValueNotifyingHost (0.0f);
        const auto active = picture (chip, scale);
        // The ring's right side and the stem are green; the stem's core is as wide as the stroke.
        EXPECT_LE (difference (active.getPixelAt (px (cx + r, cy).x, px (cx + r, cy).y), green), 8);
        const auto stem = px (cx, cy - 0.68f * r);
        EXPECT_LE (difference (active.getPixelAt (stem.x, stem.y), green), 8);
        // Walks left and right from the stem's sample point along its row while green stays above
        // 140, giving the width of the stem's bright core in image pixels; divided by the scale,
        // it is checked against the expected stroke within 0.3.
        const auto core = [&] {
            const auto bright = [&] (int x) { return active.getPixelAt (x, stem.y).getGreen() > 140; };
            int left = stem.x, right = stem.x;
            while (bright (left - 1))
                --left;
            while (bright (right + 1))
                ++right;
            return right - left + 1;
        }();
        EXPECT_NEAR ((float) core / scale, row.strokeWidth, 0.3f);
        // The ring is open at the top: beside the stem, above the centre, no glyph.
        const auto gap = px (cx + 0.5f * r, cy - 0.95f * r);
        EXPECT_LT (active.getPixelAt (gap.x, gap.y).getGreen(), 140);

        bypass.setValueNotifyingHost (1.0f);
        EXPECT_TRUE (chip.isBypassed());
        const auto off = picture (chip, scale);
        // When bypassed, the ring takes the dark colour and the stem loses its bright green.
        EXPECT_LE (difference (off.getPixelAt (px (cx + r, cy).x, px (cx + r, cy).y), dark), 8);
        EXPECT_LT (off.getPixelAt (stem.x, stem.y).getGreen(), 100);
    }
}

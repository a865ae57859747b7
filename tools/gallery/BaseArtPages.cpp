// Gallery pages for the embedded resources, the look-and-feels, the panel lettering, the lock-time
// handle and the brand marks.

#include "Gallery.h"

#include "BinaryData.h"
#include "artwork/InlaidLogo.h"
#include "artwork/PanelEngraving.h"
#include "artwork/ProceduralMaterials.h"
#include "artwork/TimeHandleArt.h"
#include "controls/BarComboLookAndFeel.h"
#include "controls/BarSegment.h"
#include "controls/Palette.h"
#include "resources/SvgLoading.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// Decodes an embedded image by sniffing its format. If decoding fails, JUCE returns an invalid
// Image.
juce::Image decoded (const char* data, int size) { return juce::ImageFileFormat::loadFrom (data, (size_t) size); }

// The texture is decoded again on every call, including once for each textured Canvas.
juce::Image panelTexture()
{
    return decoded (BinaryData::panel_charcoal_texture_png, BinaryData::panel_charcoal_texture_pngSize);
}

// A picture of `scale` pixels per unit of a width x height design area, filled with the panel.
struct Canvas
{
    // Drawing happens in design units because the context is scaled. The texture is always
    // stretched to the 495x457 design area, whatever the canvas size, so a smaller canvas shows
    // only its top-left part. Example: Canvas (200, 60, 8) is 1600x480 px, and the texture spans
    // 3960x3656 px of it.
    Canvas (int width, int height, float scale, bool texture = true)
        : image (juce::Image::ARGB, juce::roundToInt ((float) width * scale), juce::roundToInt ((float) height * scale),
                 true),
          g (image)
    {
        g.addTransform (juce::AffineTransform::scale (scale));
        if (texture)
            g.drawImage (panelTexture(), { 0.0f, 0.0f, 495.0f, 457.0f }, juce::RectanglePlacement::stretchToFit);
        else
            g.fillAll (tolve::palette::panel);
    }

    // The image must be declared before g. Members are built in declaration order, and g draws
    // into this image.
    juce::Image image;
    juce::Graphics g;
};

const gallery::Page resources ("resources", [] {
    std::vector<gallery::Picture> pictures;
    // Each drawing has its own enlargement, so small icons and wide banners both come out at a
    // useful pixel size.
    const struct
    {
        const char* name;
        const char* data;
        int size;
        float scale;
    } drawings[] = {
        { "svg_undo_arrow", BinaryData::undo_arrow_svg, BinaryData::undo_arrow_svgSize, 16.0f },
        { "svg_save", BinaryData::Save_svg, BinaryData::Save_svgSize, 16.0f },
        { "svg_logo_banner", BinaryData::Logo_banner_svg, BinaryData::Logo_banner_svgSize, 6.0f },
        { "svg_knob_time_plate", BinaryData::knob_time_plate_svg, BinaryData::knob_time_plate_svgSize, 5.0f },
        { "svg_knob_time_dot", BinaryData::knob_time_dot_svg, BinaryData::knob_time_dot_svgSize, 40.0f },
        { "svg_switch_thumb", BinaryData::switch_thumb_svg, BinaryData::switch_thumb_svgSize, 10.0f },
        { "svg_toggle_body", BinaryData::toggle_body_svg, BinaryData::toggle_body_svgSize, 8.0f },
    };
    for (const auto& d : drawings)
    {
        const auto drawable = tolve::loadSVG (d.data, d.size);
        // An SVG that fails to load is left off the page rather than stopping it.
        if (drawable == nullptr)
            continue;
        const auto b = drawable->getDrawableBounds();
        // The image is the drawable's bounds times its scale plus 20 px, which leaves the 10 px
        // margin on each side that reduced (10.0f) takes off below. Example: a 24-unit-wide icon
        // at 16 is 384 + 20 = 404 px wide.
        juce::Image image (juce::Image::ARGB, juce::roundToInt (b.getWidth() * d.scale) + 20,
                           juce::roundToInt (b.getHeight() * d.scale) + 20, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff8a9094)); // mid grey: dark and light parts both show
        // Centred placement keeps the drawing's aspect ratio inside the margin.
        drawable->drawWithin (g, image.getBounds().toFloat().reduced (10.0f), juce::RectanglePlacement::centred, 1.0f);
        pictures.push_back ({ d.name, image });
    }

    const struct
    {
        const char* name;
        const char* data;
        int size;
    } pngs[] = {
        { "png_lock_natural_amber", BinaryData::lock_natural_amber_png, BinaryData::lock_natural_amber_pngSize },
        { "png_panel_charcoal_texture", BinaryData::panel_charcoal_texture_png,
          BinaryData::panel_charcoal_texture_pngSize },
        { "png_tolve_supplied_gem", BinaryData::tolve_supplied_gem_png, BinaryData::tolve_supplied_gem_pngSize },
        { "png_carved_gemstones", BinaryData::carved_gemstones_png, BinaryData::carved_gemstones_pngSize },
    };
    for (const auto& p : pngs)
    {
        const auto image = decoded (p.data, p.size);
        // Each PNG is shown at half size, with integer halving (a 1025 px width gives 512). The
        // checkerboard behind it shows where it is transparent.
        juce::Image shown (juce::Image::ARGB, image.getWidth() / 2, image.getHeight() / 2, true);
        juce::Graphics g (shown);
        g.fillCheckerBoard (shown.getBounds().toFloat(), 32.0f, 32.0f, juce::Colour (0xff505050),
                            juce::Colour (0xff606060));
        // High-quality resampling is set because every PNG is scaled down by half.
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (image, shown.getBounds().toFloat());
        pictures.push_back ({ p.name, shown });
    }
    return pictures;
});

// Calls the look-and-feels' draw methods directly onto one untextured 300x170 canvas at 4x. The
// widgets serve only to carry state and colours into those calls.
const gallery::Page lookAndFeel ("lookandfeel", [] {
    tolve::LookAndFeel lf;
    tolve::BarComboLookAndFeel bar;
    constexpr float scale = 4.0f;
    Canvas canvas (300, 170, scale, false);
    auto& g = canvas.g;

    // Rotary sliders at three values and a tiny one.
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    // A 0–100 range makes setValue (values × 100) agree with the proportion passed to
    // drawRotarySlider. The arc runs from −2.4 to 2.4 radians.
    slider.setRange (0.0, 100.0, 1.0);
    slider.setColour (juce::Slider::rotarySliderFillColourId, tolve::palette::amber);
    const float values[] = { 0.0f, 0.35f, 1.0f };
    for (int i = 0; i < 3; ++i)
    {
        slider.setValue (values[i] * 100.0, juce::dontSendNotification);
        lf.drawRotarySlider (g, 10 + i * 60, 10, 50, 50, values[i], -2.4f, 2.4f, slider);
    }
    // The 5x5 slider shows how the rotary drawing copes at a tiny size.
    lf.drawRotarySlider (g, 190, 10, 5, 5, 0.5f, -2.4f, 2.4f, slider);

    // Pill toggles, off and on.
    juce::ToggleButton toggle ("PING PONG");
    toggle.setSize (70, 16);
    toggle.setColour (juce::TextButton::buttonOnColourId, tolve::palette::amber);
    for (int on = 0; on < 2; ++on)
    {
        toggle.setToggleState (on == 1, juce::dontSendNotification);
        // setOrigin moves relative to the current origin. Without restoring the state each time,
        // the second toggle would land at (420, 42) instead of (210, 32).
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (210, 10 + on * 22);
        lf.drawToggleButton (g, toggle, false, false);
    }

    // Plain and bar combo boxes.
    juce::ComboBox box;
    box.setSize (120, 20);
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (10, 70);
        // drawComboBox draws only the box, because a combo's text normally comes from its own
        // label. The text is therefore drawn by hand in the box's font.
        lf.drawComboBox (g, 120, 20, false, 0, 0, 120, 20, box);
        g.setColour (tolve::palette::label);
        g.setFont (lf.getComboBoxFont (box));
        g.drawText ("Plain combo", juce::Rectangle<int> (8, 0, 98, 20), juce::Justification::centredLeft);
    }
    // The box is resized before the bar combo is drawn, so it matches the 160x22 passed to
    // drawComboBox and getComboBoxFont.
    box.setSize (160, 22);
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (140, 70);
        bar.drawComboBox (g, 160, 22, false, 0, 0, 160, 22, box);
        g.setColour (tolve::palette::label);
        g.setFont (bar.getComboBoxFont (box));
        g.drawText ("Factory / Warm Tape", juce::Rectangle<int> (47, 0, 109, 22), juce::Justification::centredLeft);
    }

    // A row of bar segments: rounded left, square middle (raised and pressed), rounded right.
    tolve::drawBarSegment (g, { 10.0f, 100.0f, 30.0f, 22.0f }, 4.8f, true, false, false);
    tolve::drawBarSegment (g, { 40.0f, 100.0f, 30.0f, 22.0f }, 4.8f, false, false, false);
    tolve::drawBarSegment (g, { 70.0f, 100.0f, 30.0f, 22.0f }, 4.8f, false, false, true);
    tolve::drawBarSegment (g, { 100.0f, 100.0f, 30.0f, 22.0f }, 4.8f, false, true, false);
    // The second row has one segment twice as wide, with a different combination of flags.
    tolve::drawBarSegment (g, { 10.0f, 130.0f, 60.0f, 22.0f }, 4.8f, true, true, false);

    // Pop-up menu: background and items (plain, ticked, highlighted, ticked + highlighted,
    // inactive, separator, with shortcut and sub-menu).
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (140, 95);
        g.reduceClipRegion (0, 0, 155, 70); // the menu background fills its whole window
        bar.drawPopupMenuBackground (g, 155, 70);
        // Item rows are 12 units high, placed from y 2 onwards, except the separator, which is
        // given a height of 8.
        const juce::Rectangle<int> row (0, 0, 155, 12);
        bar.drawPopupMenuItem (g, row.withY (2), false, true, false, false, false, "Plain", {}, nullptr, nullptr);
        bar.drawPopupMenuItem (g, row.withY (14), false, true, false, true, false, "Ticked", {}, nullptr, nullptr);
        bar.drawPopupMenuItem (g, row.withY (26), false, true, true, true, false, "Both", {}, nullptr, nullptr);
        bar.drawPopupMenuItem (g, row.withY (38), false, false, false, false, true, "Inactive", "^S", nullptr, nullptr);
        bar.drawPopupMenuItem (g, row.withY (50).withHeight (8), true, true, false, false, false, {}, {}, nullptr,
                               nullptr);
        bar.drawPopupMenuItem (g, row.withY (57), false, true, true, false, false, "Highlighted", {}, nullptr, nullptr);
    }
    return std::vector<gallery::Picture> { { "lookandfeel_widgets", canvas.image } };
});

const gallery::Page engraving ("engraving", [] {
    std::vector<gallery::Picture> pictures;
    const auto& outlines = tolve::tolvePanelOutlines();

    // The first three outlines each get a different pair of flags: (false, false), (true, false)
    // and (false, true). The fourth is drawn with both off.
    Canvas captions (200, 60, 8.0f);
    for (int i = 0; i < 3; ++i)
        tolve::drawTolveEngraving (captions.g, outlines[(size_t) i], i == 1, i == 2);
    tolve::drawTolveEngraving (captions.g, outlines[3], false, false);
    pictures.push_back ({ "engraving_outlines", captions.image });

    // The same four outlines are drawn again on a second canvas with the recessed mark and cut
    // drawing.
    Canvas recessed (200, 60, 8.0f);
    auto& g = recessed.g;
    tolve::drawRecessedPanelMark (g, outlines[0], juce::Colour (0xff111719), 0.4f, 1.0f, 1.0f);
    tolve::drawRecessedPanelMark (g, outlines[1], juce::Colour (0xff111719), 0.4f, 1.0f, 0.0f);
    tolve::drawRecessedPanelCut (g, outlines[2]);
    tolve::drawRecessedPanelMark (g, outlines[3], juce::Colour (0xff1d2326), 0.6f, 0.8f, 1.0f);
    pictures.push_back ({ "engraving_recessed", recessed.image });
    return pictures;
});

const gallery::Page timeHandle ("time_handle", [] {
    // With the material the editor passes (top row) and without any (the last two).
    const auto material = tolve::makeVerticalSwitchMaterial();
    Canvas canvas (112 * 3, 112, 5.0f);
    const float angles[] = { 0.0f, 0.7853982f, 1.5707964f, 3.1415927f, -1.5707964f, -2.2f };
    for (int i = 0; i < 6; ++i)
    {
        juce::Graphics::ScopedSaveState state (canvas.g);
        // Cells are 112 units wide and indexed by i / 2, so each cell overlays two handles.
        // Example: i = 3 lands at x 112, with the material, at angle π and the last flag false.
        canvas.g.addTransform (juce::AffineTransform::translation ((float) (i / 2) * 112.0f, 0.0f));
        // Only the first four handles get the material. The last argument alternates, true for
        // even i.
        tolve::drawTolveTimeHandle (canvas.g, i < 4 ? material : juce::Image(), angles[i], i % 2 == 0);
        canvas.g.setColour (juce::Colours::white.withAlpha (0.15f));
        // A faint 100-unit circle inset by 6 marks the same area in every cell.
        canvas.g.drawEllipse (6.0f, 6.0f, 100.0f, 100.0f, 0.2f);
    }
    return std::vector<gallery::Picture> { { "time_handle_angles", canvas.image } };
});

const gallery::Page brandMarks ("brand_marks", [] {
    std::vector<gallery::Picture> pictures;
    const auto banner = juce::XmlDocument::parse (
        juce::String::fromUTF8 (BinaryData::Logo_banner_svg, BinaryData::Logo_banner_svgSize));
    const auto sheet = decoded (BinaryData::carved_gemstones_png, BinaryData::carved_gemstones_pngSize);
    const auto gem = decoded (BinaryData::tolve_supplied_gem_png, BinaryData::tolve_supplied_gem_pngSize);
    const auto texture = panelTexture();
    const juce::Rectangle<float> logoArea (12.0f, 5.0f, 205.0f, 35.0f), textureArea (0.0f, 0.0f, 495.0f, 457.0f);
    const juce::Rectangle<float> gemArea (34.978241f, 6.557507f, 21.392616f, 22.422955f);
    using product_logo::PressedFinish;

    // Builds one inlaid logo from the banner, the gem sheet and the texture, then draws it into
    // logoArea on a 230x45 canvas at 6x. `supplied` chooses between the supplied gem image and an
    // empty one.
    const auto header = [&] (const char* name, PressedFinish finish, int gemIndex, bool inlay, bool supplied) {
        const product_logo::InlaidLogo logo (*banner, sheet, texture, textureArea, logoArea, 0.0f, gemIndex, inlay,
                                             supplied ? gem : juce::Image(), gemArea, finish, true);
        Canvas canvas (230, 45, 6.0f);
        logo.drawWithin (canvas.g, logoArea);
        pictures.push_back ({ name, canvas.image });
    };
    // The four headers vary the finish, the gem index, inlay versus engraving, and whether the
    // supplied gem is used.
    header ("logo_editor", PressedFinish::grained, 0, true, true);
    header ("logo_finish0_inlay", PressedFinish::none, 0, true, false);
    header ("logo_finish0_engraved_violet", PressedFinish::none, 1, false, false);
    header ("logo_finish1_crystal", PressedFinish::shallow, 2, true, false);

    // The footer wordmark as the editor builds it: the fourth outline, bold tail on and off.
    const auto& wordmark = tolve::tolvePanelOutlines()[3];
    Canvas footer (200, 32, 8.0f);
    for (int bold = 0; bold < 2; ++bold)
    {
        // A new mark is built for each pass, once with the bold flag off and once with it on.
        product_logo::PressedMetalMark mark;
        mark.build (wordmark, texture, textureArea, PressedFinish::grained, bold == 1);
        juce::Graphics::ScopedSaveState state (footer.g);
        // The offset −6 + 14 × bold stacks the two marks 14 units apart, at y −6 and y 8.
        footer.g.addTransform (juce::AffineTransform::translation (0.0f, -6.0f + 14.0f * (float) bold));
        mark.draw (footer.g);
    }
    pictures.push_back ({ "footer_mark", footer.image });
    return pictures;
});
} // namespace

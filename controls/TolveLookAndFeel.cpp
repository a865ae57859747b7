/*
 * Styles the stock widgets: the constructor loads embedded typefaces, sets the regular mono face
 * as the default sans-serif and maps colour ids onto the palette. The overrides paint pill-shaped
 * toggle buttons and combo boxes, and a rotary slider made of two arcs with its value printed on a
 * cap. Text drawn by these overrides uses the loaded faces at explicit heights.
 */
#include "controls/TolveLookAndFeel.h"

#include "KestrunFontData.h"
#include "controls/Palette.h"

namespace tolve
{
namespace
{
// Curved joins and round caps, used for the slider arcs and the combo box chevron.
juce::PathStrokeType roundStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}
} // namespace

LookAndFeel::LookAndFeel()
    : monoRegular (juce::Typeface::createSystemTypefaceFor (KestrunFontData::GeistMonoRegular_ttf,
                                                            (size_t) KestrunFontData::GeistMonoRegular_ttfSize)),
      monoMedium (juce::Typeface::createSystemTypefaceFor (KestrunFontData::GeistMonoMedium_ttf,
                                                           (size_t) KestrunFontData::GeistMonoMedium_ttfSize)),
      sansSemiBold (juce::Typeface::createSystemTypefaceFor (KestrunFontData::GeistSemiBold_ttf,
                                                             (size_t) KestrunFontData::GeistSemiBold_ttfSize))
{
    // Components that use the default sans-serif font get the regular mono face unless they set
    // another.
    setDefaultSansSerifTypeface (monoRegular);

    setColour (juce::Label::textColourId, palette::label);
    setColour (juce::Slider::textBoxTextColourId, palette::ink);
    setColour (juce::ComboBox::backgroundColourId, palette::raiseLo);
    setColour (juce::ComboBox::textColourId, palette::label);
    setColour (juce::ComboBox::outlineColourId, palette::outline);
    setColour (juce::ComboBox::arrowColourId, palette::label);
    setColour (juce::PopupMenu::backgroundColourId, palette::raiseLo);
    setColour (juce::PopupMenu::textColourId, palette::ink);
    // A highlighted menu item is amber with text in the dark base colour.
    setColour (juce::PopupMenu::highlightedBackgroundColourId, palette::amber);
    setColour (juce::PopupMenu::highlightedTextColourId, palette::base);
    setColour (juce::TooltipWindow::backgroundColourId, palette::raiseLo);
    setColour (juce::TooltipWindow::textColourId, palette::ink);
    setColour (juce::AlertWindow::backgroundColourId, palette::raiseLo);
    setColour (juce::AlertWindow::textColourId, palette::ink);
    setColour (juce::AlertWindow::outlineColourId, palette::outline);
    setColour (juce::TextEditor::backgroundColourId, palette::well);
    setColour (juce::TextEditor::textColourId, palette::ink);
    setColour (juce::TextEditor::outlineColourId, palette::outline);
    setColour (juce::TextEditor::focusedOutlineColourId, palette::amber);
    setColour (juce::TextButton::buttonColourId, palette::raiseLo);
    setColour (juce::TextButton::textColourOffId, palette::ink);
}

void LookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool /*down*/)
{
    // Inset by half a pixel so the 1 px outline falls on pixel centres inside the bounds. A radius
    // of half the height gives round ends: a button 20 high becomes 19, with radius 9.5.
    const auto b = button.getLocalBounds().toFloat().reduced (0.5f);
    const auto radius = 0.5f * b.getHeight();

    juce::Colour textColour;
    if (button.getToggleState())
    {
        // The lit fill and its outline both use the button's TextButton::buttonOnColourId, which
        // this constructor does not set.
        const auto on = button.findColour (juce::TextButton::buttonOnColourId);
        g.setColour (on);
        g.fillRoundedRectangle (b, radius);
        g.drawRoundedRectangle (b, radius, 1.0f);
        textColour = palette::base;
    }
    else
    {
        g.setColour (palette::raiseLo);
        g.fillRoundedRectangle (b, radius);
        g.setColour (highlighted ? palette::label : palette::outline);
        g.drawRoundedRectangle (b, radius, 1.0f);
        textColour = palette::label;
    }

    g.setColour (textColour);
    // Text is 62% of the inset height, capped at 10. For example, 19 high would give 11.8, which
    // is capped to 10.
    g.setFont (juce::Font (monoMedium).withHeight (std::min (0.62f * b.getHeight(), 10.0f)));
    g.drawText (button.getButtonText(), b, juce::Justification::centred, true);
}

void LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    // The same half-pixel inset; std::max keeps the size at zero or more for a box under 1 px.
    const juce::Rectangle<float> r (0.5f, 0.5f, (float) std::max (width - 1, 0), (float) std::max (height - 1, 0));
    g.setColour (palette::raiseLo);
    g.fillRoundedRectangle (r, 0.5f * r.getHeight());
    g.setColour (box.isMouseOver (true) ? palette::label : palette::outline);
    g.drawRoundedRectangle (r, 0.5f * r.getHeight(), 1.0f);

    // A downward chevron 6 wide, centred 11 px from the right edge and spanning width - 14 to
    // width - 8.
    const auto ax = (float) width - 11.0f, cy = (float) height / 2.0f;
    juce::Path chevron;
    chevron.startNewSubPath (ax - 3.0f, cy - 1.6f);
    chevron.lineTo (ax, cy + 1.9f);
    chevron.lineTo (ax + 3.0f, cy - 1.6f);
    g.setColour (palette::label);
    g.strokePath (chevron, roundStroke (1.3f));
}

juce::Font LookAndFeel::getComboBoxFont (juce::ComboBox&) { return juce::Font (monoRegular).withHeight (9.5f); }

void LookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label runs from 8 px in to width - 14, ending where the chevron begins.
    label.setBounds (8, 0, box.getWidth() - 22, box.getHeight());
    label.setFont (getComboBoxFont (box));
}

juce::Font LookAndFeel::getLabelFont (juce::Label& label)
{
    // Keeps the label's own height but swaps in the regular mono face.
    return juce::Font (monoRegular).withHeight (label.getFont().getHeight());
}

void LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float startAngle, float endAngle, juce::Slider& slider)
{
    // A 3 px margin on every side; std::max keeps the area non-negative for tiny sliders.
    const juce::Rectangle<float> area ((float) x + 3.0f, (float) y + 3.0f, (float) std::max (width - 6, 0),
                                       (float) std::max (height - 6, 0));
    const auto cx = area.getCentreX(), cy = area.getCentreY();
    const auto r0 = 0.5f * std::min (area.getWidth(), area.getHeight());
    // The track is 12% of the radius, at least 2.2, and centred half its thickness inside the
    // edge. For example, a 60 px slider gives r0 27, t 3.24, r 25.38 and a cap radius of 22.46.
    const auto t = std::max (0.12f * r0, 2.2f);
    const auto r = r0 - 0.5f * t;

    juce::Path background;
    background.addCentredArc (cx, cy, r, r, 0.0f, startAngle, endAngle, true);
    g.setColour (palette::track);
    g.strokePath (background, roundStroke (t));

    juce::Path value;
    // sliderPos is the value's proportion from 0 to 1, so the fill arc covers that share of the
    // sweep from startAngle.
    value.addCentredArc (cx, cy, r, r, 0.0f, startAngle, startAngle + sliderPos * (endAngle - startAngle), true);
    g.setColour (slider.findColour (juce::Slider::rotarySliderFillColourId));
    g.strokePath (value, roundStroke (t));

    // A slider too small for a cap (a negative radius) keeps only its arcs.
    const auto rc = r - 0.9f * t;
    if (rc <= 0.0f)
        return;

    const juce::Rectangle<float> capBounds (cx - rc, cy - rc, 2.0f * rc, 2.0f * rc);
    // A radial gradient centred up and left of the middle, lighter there and darker toward the
    // lower right.
    g.setGradientFill (juce::ColourGradient (palette::raiseHi.brighter (0.12f), cx - 0.4f * rc, cy - 0.5f * rc,
                                             palette::cap.darker (0.25f), cx + 0.6f * rc, cy + 0.8f * rc, true));
    g.fillEllipse (capBounds);
    g.setColour (palette::capEdge);
    g.drawEllipse (capBounds, 1.0f);

    g.setColour (palette::ink);
    // Text is 55% of the cap radius, kept between 9 and 13; the 60 px example gives 12.35.
    g.setFont (juce::Font (monoRegular).withHeight (juce::jlimit (9.0f, 13.0f, 0.55f * rc)));
    // The slider's own text for its value, shortened with an ellipsis when it is too wide for the
    // cap.
    g.drawText (slider.getTextFromValue (slider.getValue()), capBounds, juce::Justification::centred, true);
}
} // namespace tolve

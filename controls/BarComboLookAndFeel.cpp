/*
 * Draws combo boxes as a rounded bar cap holding a chevron, followed by a dark text field, and
 * styles their popup menus to match. Menus use one monospaced font with 23-pixel rows and 8-pixel
 * separators. The box's label sits right of the cap. The popup anchors to the box, keeps the
 * selected item visible, and uses one column at least 160 wide. Each item paints its fill, then a
 * tick or icon in a column up to 21 wide, then a submenu arrow, shortcut and text.
 */
#include "controls/BarComboLookAndFeel.h"

#include "controls/BarSegment.h"
#include "controls/Palette.h"

namespace tolve
{
namespace
{
// Cap width: the chevron is centred at 19, half of it, and the label starts at 47.
constexpr float capWidth = 38.0f;
const juce::Colour fieldFill { 0xff1c2022 };

juce::PathStrokeType roundStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}
} // namespace

void BarComboLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (fieldFill);
    g.setColour (juce::Colour (0xff50575b));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, 4.0f, 1.0f);
}

void BarComboLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                             bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                             const juce::String& text, const juce::String& shortcutText,
                                             const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        const auto y = (float) (area.getY() + area.getHeight() / 2);
        g.setColour (juce::Colour (0xff3b4246));
        g.drawLine ((float) area.getX() + 10.0f, y, (float) area.getRight() - 10.0f, y);
        return;
    }

    // Inset by 2 on each side, never narrower than 0.
    const juce::Rectangle<int> fillArea (area.getX() + 2, area.getY(), std::max (area.getWidth() - 4, 0),
                                         area.getHeight());
    // A highlighted row takes the highlight fill even when it is ticked.
    if (isHighlighted)
    {
        g.setColour (highlightFill);
        g.fillRect (fillArea);
    }
    else if (isTicked)
    {
        g.setColour (tickedFill);
        g.fillRect (fillArea);
    }

    // Leaves a 10-pixel margin on each side; the icon column narrows with small rows.
    const auto rowWidth = std::max (area.getWidth() - 20, 0);
    const auto iconWidth = std::min (rowWidth, 21);

    if (isTicked)
    {
        const auto cx = (float) (area.getX() + 10 + iconWidth / 2);
        const auto cy = (float) (area.getY() + area.getHeight() / 2);
        juce::Path tick;
        tick.startNewSubPath (cx - 5.0f, cy);
        tick.lineTo (cx - 1.0f, cy + 4.0f);
        tick.lineTo (cx + 6.0f, cy - 4.0f);
        g.setColour (tickColour);
        g.strokePath (tick, roundStroke (1.7f));
    }
    else if (icon != nullptr)
    {
        // Inset 3 from the column's edges on every side.
        const juce::Rectangle<float> iconArea ((float) area.getX() + 13.0f, (float) area.getY() + 3.0f,
                                               (float) std::max (iconWidth - 6, 0),
                                               (float) std::max (area.getHeight() - 6, 0));
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred, isActive ? 1.0f : 0.4f);
    }

    const auto colour = textColour != nullptr ? *textColour : palette::label;
    g.setColour (colour.withMultipliedAlpha (isActive ? 1.0f : 0.4f));
    g.setFont (getPopupMenuFont());

    // The arrow (up to 14) and the shortcut (up to 55) are taken from the right end, and the text
    // gets what is left; capping at the span's width keeps each piece from going negative.
    juce::Rectangle<int> span (area.getX() + 10 + iconWidth, area.getY(), rowWidth - iconWidth, area.getHeight());
    if (hasSubMenu)
        g.drawText (">", span.removeFromRight (std::min (span.getWidth(), 14)), juce::Justification::centred, true);
    if (shortcutText.isNotEmpty())
        g.drawText (shortcutText, span.removeFromRight (std::min (span.getWidth(), 55)),
                    juce::Justification::centredRight, true);
    g.drawText (text, span, juce::Justification::centredLeft, true);
}

juce::Font BarComboLookAndFeel::getPopupMenuFont()
{
    return juce::Font (monoRegular).withHeight (10.5f).withExtraKerningFactor (0.035f);
}

int BarComboLookAndFeel::idealMenuWidthForText (int textWidth)
{
    // Example: widths of 100, 200 and 500 give 160, 248 and 360; 112 + 48 = 160, so the two
    // branches meet at the threshold.
    return textWidth < 112 ? 160 : std::min (textWidth, 312) + 48;
}

void BarComboLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int, int& idealWidth,
                                                     int& idealHeight)
{
    idealHeight = isSeparator ? 8 : 23;
    const auto textWidth = (int) std::ceil (getPopupMenuFont().getStringWidthFloat (text));
    idealWidth = idealMenuWidthForText (textWidth);
}

void BarComboLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                        juce::ComboBox& box)
{
    const auto h = (float) height;
    const auto open = box.isPopupActive();
    drawBarSegment (g, { 0.0f, 0.0f, capWidth, h }, 4.8f, roundedLeftEnd, false, open);

    const auto fw = std::max ((float) width - capWidth, 0.0f);
    const auto fh = std::max (std::max (h - 0.6f, 0.0f) - 0.6f, 0.0f);
    if (fw > 0.0f)
    {
        g.setColour (palette::well);
        g.fillRect (juce::Rectangle<float> (capWidth, 0.0f, fw, h));
        g.setColour (fieldFill);
        g.fillRect (juce::Rectangle<float> (capWidth, 0.6f, fw, fh));

        juce::Path shadow;
        shadow.startNewSubPath (capWidth, fh + 0.1f);
        shadow.lineTo (capWidth + fw, fh + 0.1f);
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        g.strokePath (shadow, roundStroke (0.6f));

        g.setColour (palette::groove);
        // A 1-pixel groove at the field's right end.
        g.fillRect (juce::Rectangle<float> (capWidth + fw - 1.0f, 0.6f, 1.0f, fh));
    }

    const auto cy = h / 2.0f;
    juce::Path chevron;
    // A chevron 7.2 wide and 3.6 tall, centred at x = 19 in the cap; it turns amber while the
    // popup is open.
    chevron.startNewSubPath (15.4f, cy - 1.8f);
    chevron.lineTo (19.0f, cy + 1.8f);
    chevron.lineTo (22.6f, cy - 1.8f);
    g.setColour (open ? palette::amber : palette::label);
    g.strokePath (chevron, roundStroke (1.34f));
}

juce::Font BarComboLookAndFeel::getComboBoxFont (juce::ComboBox&) { return getPopupMenuFont(); }

juce::Font BarComboLookAndFeel::getLabelFont (juce::Label&) { return getPopupMenuFont(); }

void BarComboLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Starts past the cap and leaves 4 pixels at the right.
    label.setBounds (47, 0, box.getWidth() - 51, box.getHeight());
    label.setFont (getComboBoxFont (box));
}

juce::PopupMenu::Options BarComboLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label&)
{
    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withItemThatMustBeVisible (box.getSelectedId())
        .withInitiallySelectedItem (box.getSelectedId())
        .withMinimumWidth (std::max (box.getWidth(), 160))
        .withMaximumNumColumns (1)
        .withStandardItemHeight (23);
}

void BarComboLookAndFeel::drawComboBoxTextWhenNothingSelected (juce::Graphics& g, juce::ComboBox& box, juce::Label& label)
{
    // Uses the box's text colour at full alpha.
    g.setColour (box.findColour (juce::ComboBox::textColourId).withAlpha (1.0f));
    g.setFont (getComboBoxFont (box));
    const auto area = getLabelBorderSize (label).subtractedFrom (label.getBounds());
    g.drawText (box.getTextWhenNothingSelected(), area, label.getJustificationType(), true);
}
} // namespace tolve

#pragma once

#include "controls/TolveLookAndFeel.h"

namespace tolve
{
// The preset bar's combo box (a chevron cap joined to a recessed name field) and its pop-up menu.
class BarComboLookAndFeel : public LookAndFeel
{
public:
    BarComboLookAndFeel() = default;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardHeight, int& idealWidth,
                                    int& idealHeight) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool down, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;
    void drawComboBoxTextWhenNothingSelected (juce::Graphics&, juce::ComboBox&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    // Menu width for a text of the given pixel width: 160 up to a 112-pixel text, then the text
    // plus 48, at most 360.
    static int idealMenuWidthForText (int textWidth);

    juce::Colour tickColour { 0xffe8b35e };
    juce::Colour highlightFill { 0xff39362f };
    juce::Colour tickedFill { 0xff292a27 };
    bool roundedLeftEnd = true;
};
} // namespace tolve

/*
 * Builds a horizontal slider from -4 to 4 in steps of 0.01, drawn by a nested look-and-feel
 * member. Appearance checks whether the slider it draws is an EnvelopeSlider. If so, it reads that
 * slider's font, level, labelBelow flag and thumb image. getSliderLayout fixes a 9-pixel-high
 * track area whose left margin depends on where the caption goes. drawLinearSlider then paints the
 * caption, the end signs, the track, the centre mark, the thumb and the value above. Drawing for
 * any other slider falls back to the standard LookAndFeel_V4 drawing.
 */
#include "controls/EnvelopeSlider.h"

#include "artwork/ProceduralMaterials.h"
#include "controls/CharcoalSlot.h"
#include "controls/Palette.h"

namespace tolve
{
namespace
{
const juce::Colour muted { 0xff8b9296 };
const juce::Colour amber { 0xffefb15a };
} // namespace

EnvelopeSlider::EnvelopeSlider (const juce::Font& captionFont)
    : font (captionFont), material (makeSwitchCharcoalMaterial())
{
    setLookAndFeel (&appearance);
    setSliderStyle (juce::Slider::LinearHorizontal);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setRange (-4.0, 4.0, 0.01);
    // A double-click returns to 0, the centre of the bipolar range.
    setDoubleClickReturnValue (true, 0.0);
    setWantsKeyboardFocus (true);
    setTooltip ("Filter envelope: INT/EXT source and ATT/REL shape the movement. Negative lowers cutoff, positive "
                "raises it. Double-click resets to zero.");
}

// The look-and-feel is a member, gone before the base class lets go of it.
EnvelopeSlider::~EnvelopeSlider() { setLookAndFeel (nullptr); }

juce::String EnvelopeSlider::valueText (double value)
{
    // Non-finite values, and any within 0.005 of zero that would print as 0.00 or -0.00, show as
    // plain 0; otherwise 1.5 becomes +1.50 and -0.25 stays -0.25.
    if (! std::isfinite (value) || std::abs (value) < 0.005)
        return "0";
    return (value > 0.0 ? "+" : "") + juce::String (value, 2);
}

juce::Slider::SliderLayout EnvelopeSlider::Appearance::getSliderLayout (juce::Slider& slider)
{
    const auto* owner = dynamic_cast<EnvelopeSlider*> (&slider);
    juce::Slider::SliderLayout layout;
    // With the caption below, the track gets 12-pixel margins on both sides; with it at the left,
    // 30 pixels leave room for ENV and the minus sign.
    if (owner != nullptr && owner->labelBelow)
        layout.sliderBounds = { 12, 12, slider.getWidth() - 24, 9 };
    else
        layout.sliderBounds = { 30, 12, slider.getWidth() - 42, 9 };
    return layout;
}

void EnvelopeSlider::Appearance::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                   float sliderPos, float minSliderPos, float maxSliderPos,
                                                   juce::Slider::SliderStyle style, juce::Slider& slider)
{
    auto* owner = dynamic_cast<EnvelopeSlider*> (&slider);
    if (owner == nullptr)
    {
        LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    juce::Graphics::ScopedSaveState saved (g);
    const auto fx = (float) x, fy = (float) y, fw = (float) width;
    const auto& font = owner->font;
    // Clamped because the level is the mix amount from grey to amber; non-finite counts as 0.
    const auto level = std::isfinite (owner->envelopeLevel) ? juce::jlimit (0.0f, 1.0f, owner->envelopeLevel) : 0.0f;

    if (owner->labelBelow)
    {
        g.setFont (font.withHeight (10.0f).withExtraKerningFactor (0.035f));
        g.setColour (palette::label.interpolatedWith (amber, level));
        g.drawText ("ENV", juce::Rectangle<float> (fx, 26.0f, fw, 10.0f), juce::Justification::centred, true);
    }
    else
    {
        g.setFont (font.withHeight (10.0f));
        g.setColour (muted.interpolatedWith (amber, level));
        g.drawText ("ENV", juce::Rectangle<float> (0.0f, fy - 1.0f, 23.0f, 11.0f), juce::Justification::centredLeft,
                    true);
    }

    g.setFont (font.withHeight (10.0f));
    g.setColour (muted);
    // The minus sign moves to the far left when the caption is below, into the narrower margin.
    g.drawText ("-", juce::Rectangle<float> (owner->labelBelow ? 1.0f : 24.0f, fy - 1.0f, 5.0f, 11.0f),
                juce::Justification::centred, true);
    g.drawText ("+", juce::Rectangle<float> (fx + fw + 4.0f, fy - 1.0f, 7.0f, 11.0f), juce::Justification::centred, true);

    const auto ty = fy + (float) height / 2.0f - 1.6f;
    // The 3.2-pixel track is centred vertically in the layout's area.
    drawCharcoalSlot (g, { fx, ty, fw, 3.2f });

    // Integer division puts the zero mark on a whole pixel at the track's middle.
    const auto zeroX = (float) (x + width / 2);
    g.setColour (muted.withAlpha (0.5f));
    g.drawLine (zeroX, ty - 1.0f, zeroX, ty + 4.2f);

    // The 10-pixel-wide thumb is centred on sliderPos; its shadow is slightly larger and set a
    // little up and left.
    const auto tx = sliderPos - 5.0f, tt = ty - 1.15f;
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillRoundedRectangle (tx - 0.4f, tt - 0.1f, 11.4f, 6.9f, 3.0f);
    g.setOpacity (1.0f); // an image is drawn at the current colour's alpha, here the shadow's
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (owner->material, { tx, tt, 10.0f, 5.5f }, juce::RectanglePlacement::stretchToFit);

    g.setFont (font.withHeight (8.5f));
    g.setColour (muted);
    // The value sits in the top 11 pixels, above the track.
    g.drawText (valueText (slider.getValue()), juce::Rectangle<float> (fx, 0.0f, fw, 11.0f),
                juce::Justification::centred, true);
}
} // namespace tolve

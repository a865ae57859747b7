/*
 * Builds the input-gain fader as a JUCE Slider tied to the "inGain" parameter, and paints it in
 * the panel's own coordinates. The constructor sets the range, the fine-drag mode and the
 * accessibility text, then creates the parameter attachment last. Appearance gives a fixed slider
 * layout whose track matches the drawn thumb travel. paint moves the drawing back by the control's
 * origin, places the thumb through thumbY and prints the readout through valueText.
 */
#include "controls/InputTrimControl.h"

#include "artwork/ProceduralMaterials.h"
#include "controls/CharcoalSlot.h"
#include "controls/Palette.h"
#include "controls/SliderKeys.h"

namespace kestrun
{
namespace
{
// Where the editor puts the control; the drawing is laid out on the panel around it.
constexpr float originX = 316.0f, originY = 349.0f;
const juce::Colour blue { 0xff42b9ff };
} // namespace

InputTrimControl::InputTrimControl (juce::AudioProcessorValueTreeState& state, juce::Font captionFont)
    : font (std::move (captionFont)), material (tolve::makeVerticalSwitchMaterial())
{
    setLookAndFeel (&appearance);
    setSliderStyle (juce::Slider::LinearVertical);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // The -24..+12 dB span and 0.1 step match the clamp in thumbY and the one-decimal readout in
    // valueText.
    setRange (-24.0, 12.0, 0.1);
    setSliderSnapsToMousePosition (false);
    setDoubleClickReturnValue (true, 0.0);
    // With Shift held, dragging switches to velocity mode at sensitivity 0.15, which is the fine
    // adjustment the tooltip describes.
    setVelocityModeParameters (0.15, 1, 0.0, true, juce::ModifierKeys::shiftModifier);
    setComponentID ("inGain");
    setName ("Input gain");
    setTitle ("Input gain");
    setTextValueSuffix (" dB");
    setWantsKeyboardFocus (true);
    setPopupMenuEnabled (false);
    setTooltip ("Input gain before processing. Double-click resets to 0 dB; Shift-drag for fine adjustment.");
    // Links the slider to the "inGain" parameter of `state`; the destructor releases this link
    // before anything else.
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, "inGain", *this);
}

// The look-and-feel is a member, gone before the base class lets go of it.
InputTrimControl::~InputTrimControl()
{
    // The parameter link goes first, while the slider is still whole.
    attachment.reset();
    setLookAndFeel (nullptr);
}

juce::Slider::SliderLayout InputTrimControl::Appearance::getSliderLayout (juce::Slider&)
{
    juce::Slider::SliderLayout layout;
    // The track spans local y 18..63, which is 45 units, the same as thumbY's travel. Panel 349 +
    // 18 = 367 is the +12 dB end and 349 + 63 = 412 is the -24 dB end, so a drag follows the drawn
    // thumb.
    layout.sliderBounds = { 0, 18, 23, 45 };
    return layout;
}

bool InputTrimControl::keyPressed (const juce::KeyPress& key) { return tolve::pressSliderKey (*this, key); }

juce::String InputTrimControl::valueText (float decibels)
{
    if (! std::isfinite (decibels))
        decibels = 0.0f;
    // Rounding to tenths before the zero test keeps a small negative from showing as "-0.0": -0.04
    // gives -0.4, which rounds to 0 and shows "0.0". 3.25 gives 32.5, which rounds to 33 and shows
    // "+3.3".
    const auto tenths = std::round (decibels * 10.0f);
    if (tenths == 0.0f)
        return "0.0";
    return (tenths > 0.0f ? "+" : "") + juce::String (tenths / 10.0f, 1);
}

float InputTrimControl::thumbY (float decibels)
{
    const auto v = std::isfinite (decibels) ? juce::jlimit (-24.0f, 12.0f, decibels) : 0.0f;
    // The 36 dB range is mapped onto 45 units: -24 gives 412, 0 gives 412 - 30 = 382, and +12
    // gives 367. The 382 is where the fill starts and where the 0 dB tick is drawn.
    return 412.0f - 45.0f * (v + 24.0f) / 36.0f;
}

void InputTrimControl::paint (juce::Graphics& g)
{
    // Every coordinate below is a panel coordinate; this translation turns it into local space.
    g.addTransform (juce::AffineTransform::translation (-originX, -originY));

    const auto v = (float) getValue();
    const auto yv = thumbY (v);

    tolve::drawCharcoalSlot (g, { 324.5f, 363.0f, 6.0f, 53.0f });
    g.setColour (juce::Colour (0xff101214));
    g.fillRoundedRectangle (325.9f, 365.0f, 3.2f, 49.0f, 1.6f);

    // The fill grows from 0 dB: up for a boost, down for a cut.
    if (std::abs (v) > 0.01f)
    {
        juce::Path fill;
        // The fill starts at 382, which is thumbY (0).
        fill.startNewSubPath (327.5f, 382.0f);
        fill.lineTo (327.5f, yv);
        const struct
        {
            float width;
            juce::Colour colour;
        } strokes[] { { 3.0f, blue.withAlpha (0.07f) },
                      { 1.6f, blue.withAlpha (0.32f) },
                      { 0.55f, blue.interpolatedWith (juce::Colours::white, 0.6f) } };
        // Three strokes go from wide and faint to thin and bright, so the fill reads as a glowing
        // line.
        for (const auto& stroke : strokes)
        {
            g.setColour (stroke.colour);
            g.strokePath (fill, juce::PathStrokeType (stroke.width));
        }
    }

    g.setColour (tolve::palette::label.withAlpha (0.7f));
    g.drawLine (333.0f, 382.0f, 335.0f, 382.0f, 0.6f);

    // The thumb cap is 13 units tall and centred on the index line; its shadow sits 1 unit lower.
    const auto yt = yv - 6.5f;
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRoundedRectangle (323.0f, yt + 1.0f, 10.0f, 13.0f, 3.0f);
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.setOpacity (1.0f); // an image is drawn at the current colour's alpha, here the shadow's
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (material, { 322.5f, yt, 10.0f, 13.0f }, juce::RectanglePlacement::stretchToFit);
    }
    g.setColour (blue.interpolatedWith (juce::Colours::white, 0.55f));
    g.drawLine (325.2f, yv, 329.8f, yv, 0.65f);

    g.setFont (font.withHeight (6.5f));
    g.setColour (tolve::palette::label);
    g.drawText ("dB", juce::Rectangle<float> (318.0f, 351.0f, 19.0f, 8.0f), juce::Justification::centred, true);
    g.setColour (juce::Colour (0xffc3d4dc));
    // The readout sits under the slot, and its text comes from the same rounding as the
    // accessibility value.
    g.drawText (valueText (v), juce::Rectangle<float> (318.0f, 423.0f, 19.0f, 9.0f), juce::Justification::centred, true);
}
} // namespace kestrun

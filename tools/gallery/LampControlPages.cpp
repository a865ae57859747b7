// Gallery pages of the lamp toggles, the preset bar's buttons and the lamp painters, at 1x and 2x:
// off, mid-fade, on and pressed, as the panel sets them up and with the built-in lamp.

#include "Gallery.h"

#include "BinaryData.h"
#include "controls/BypassChip.h"
#include "controls/IconButton.h"
#include "controls/JitterToggle.h"
#include "controls/LedPainters.h"
#include "controls/LedToggle.h"
#include "controls/Palette.h"
#include "controls/TolveLookAndFeel.h"
#include "processor/PluginProcessor.h"
#include "resources/SvgLoading.h"

namespace
{
const juce::Colour background = tolve::palette::panel;
const float scales[] { 1.0f, 2.0f };
// This lamp colour is shared by the framed lamp and the amber embedded lamps.
const juce::Colour panelAmber { 0xffffad36 };

// A lamp toggle whose light can be held mid-fade for a picture.
struct HeldToggle : tolve::LedToggle
{
    using tolve::LedToggle::LedToggle;
    // Sets the toggle state without notifying listeners, then writes level directly and forces the
    // down or normal button state. This lets one picture show a light between off and on.
    void hold (bool on, float light, bool pressed = false)
    {
        setToggleState (on, juce::dontSendNotification);
        level = light;
        setState (pressed ? buttonDown : buttonNormal);
    }
};

// Takes the centre and light level that ledPainter is given and draws the framed lamp in the
// panel's amber.
void framedLamp (juce::Graphics& g, juce::Point<float> centre, float level)
{
    skin::drawFramedLedToggle (g, centre, level, panelAmber);
}

// Returns a new Drawable on each call, so every toggle owns its own body artwork.
std::unique_ptr<juce::Drawable> toggleBody()
{
    return tolve::loadSVG (BinaryData::toggle_body_svg, BinaryData::toggle_body_svgSize);
}

const gallery::Page lampToggles ("lamp_toggles", [] {
    tolve::LookAndFeel lookAndFeel;
    const auto font = juce::Font (lookAndFeel.monoRegular).withHeight (10.0f);
    const struct
    {
        bool on;
        float light;
        bool pressed;
    } states[] { { false, 0.0f, false }, { true, 0.5f, false }, { true, 1.0f, false }, { true, 1.0f, true } };

    std::vector<gallery::Picture> pictures;
    for (const auto scale : scales)
    {
        const auto gap = juce::roundToInt (8 * scale);
        const auto suffix = "_" + juce::String ((int) scale) + "x";

        // As the panel has them: the framed lamp, the toggle 34 high.
        HeldToggle panelToggle ("PING PONG");
        panelToggle.font = font;
        panelToggle.setArtwork (toggleBody());
        panelToggle.ledPainter = framedLamp;
        panelToggle.setSize (69, 34);
        // The built-in lamp over the body artwork, and with the artwork missing.
        HeldToggle builtIn ("MUTE SOURCE");
        builtIn.font = font;
        builtIn.setArtwork (toggleBody());
        builtIn.setSize (69, 41);
        HeldToggle bare ("MUTE SOURCE");
        bare.font = font;
        // The artwork is loaded from no data, for the picture with the body missing.
        bare.setArtwork (tolve::loadSVG (nullptr, 0));
        bare.setSize (69, 41);

        // Each toggle is run through the four states and gives one row of four pictures; hold
        // changes the same toggle between shots.
        for (auto* toggle : { &panelToggle, &builtIn, &bare })
        {
            std::vector<juce::Image> shots;
            for (const auto& state : states)
            {
                toggle->hold (state.on, state.light, state.pressed);
                shots.push_back (gallery::snapshot (*toggle, scale, background));
            }
            // The name is chosen by which of the three toggles is in hand.
            const auto name = toggle == &panelToggle ? "lamp_toggle_framed"
                              : toggle == &builtIn   ? "lamp_toggle_builtin"
                                                     : "lamp_toggle_no_body";
            pictures.push_back ({ name + suffix, gallery::row (shots, gap, background) });
        }

        // The jitter holder is 41 wide on the panel: the toggle overhangs it and is cut at its edges.
        tolve::TolveJitterToggle jitter;
        jitter.led.font = font;
        jitter.led.ledPainter = framedLamp;
        // Only the led's toggle state changes between the off and on shots, and without
        // notification.
        jitter.setSize (41, 37);
        std::vector<juce::Image> shots;
        for (const auto on : { false, true })
        {
            jitter.led.setToggleState (on, juce::dontSendNotification);
            shots.push_back (gallery::snapshot (jitter, scale, background));
        }
        pictures.push_back ({ "jitter_toggle" + suffix, gallery::row (shots, gap, background) });
    }
    return pictures;
});

const gallery::Page barButtons ("bar_buttons", [] {
    // The processor supplies the bypass parameter and the undo manager that the chip is bound to.
    DelayProcessor processor;
    auto& bypass = *processor.parameters.getParameter ("bypass");

    tolve::IconButton undo ("undo"), save ("save"), empty ("empty");
    undo.icon = tolve::IconButton::pathFromSVG (BinaryData::undo_arrow_svg, BinaryData::undo_arrow_svgSize);
    undo.filled = true;
    undo.roundLeft = true;
    save.icon = tolve::IconButton::pathFromSVG (BinaryData::Save_svg, BinaryData::Save_svgSize);
    save.filled = true;
    empty.icon = tolve::IconButton::pathFromSVG (nullptr, 0);
    tolve::BypassChip chip (bypass, &processor.undoManager);

    // The bar as the panel joins it, with the preset box's place left as a gap.
    juce::Component bar;
    bar.setSize (257, 27);
    // empty is not a child of the bar; it is pictured on its own after the two bar shots.
    for (auto* c : std::initializer_list<juce::Component*> { &undo, &save, &chip })
        bar.addAndMakeVisible (c);
    undo.setBounds (0, 0, 30, 27);
    save.setBounds (30, 0, 30, 27);
    // Undo covers x 0–30, save covers 30–60 and the chip covers 218–257, which leaves 158 units
    // for the preset box.
    chip.setBounds (218, 0, 39, 27);
    empty.setSize (30, 27);

    std::vector<gallery::Picture> pictures;
    for (const auto scale : scales)
    {
        const auto gap = juce::roundToInt (8 * scale);
        const auto suffix = "_" + juce::String ((int) scale) + "x";
        std::vector<juce::Image> shots;
        for (const auto down : { false, true })
        {
            undo.setState (down ? juce::Button::buttonDown : juce::Button::buttonNormal);
            save.setState (down ? juce::Button::buttonDown : juce::Button::buttonNormal);
            // The down shot also turns bypass on through the parameter, so the chip's on state
            // appears beside the pressed buttons. The up shot sets it back to 0.
            bypass.setValueNotifyingHost (down ? 1.0f : 0.0f);
            shots.push_back (gallery::snapshot (bar, scale, background));
        }
        shots.push_back (gallery::snapshot (empty, scale, background));
        // Each row holds three pictures: the bar up, the bar down and the empty icon button.
        pictures.push_back ({ "bar_buttons" + suffix, gallery::row (shots, gap, background) });
    }
    return pictures;
});

const gallery::Page lampPainters ("lamp_painters", [] {
    // Lamps of radius 3 at 8x: embedded (weak and strong, amber and green) and framed, each at
    // levels 0, 0.25, 0.5 and 1.
    constexpr float scale = 8.0f, cell = 24.0f;
    const float levels[] { 0.0f, 0.25f, 0.5f, 1.0f };
    // The image is four columns by five rows of 24-unit cells, which is 768 × 960 pixels at 8x.
    juce::Image image (juce::Image::ARGB, juce::roundToInt (4 * cell * scale), juce::roundToInt (5 * cell * scale), true);
    juce::Graphics g (image);
    g.fillAll (background);
    g.addTransform (juce::AffineTransform::scale (scale));
    for (int column = 0; column < 4; ++column)
    {
        // Cell centres are x 12, 36, 60 and 84 for the four levels, and y 12 to 108 in steps of 24
        // for the five lamp rows.
        const auto x = (column + 0.5f) * cell;
        const auto at = [&] (int rowIndex) { return juce::Point<float> (x, (rowIndex + 0.5f) * cell); };
        skin::drawEmbeddedLed (g, at (0), 3.0f, levels[column], false, panelAmber);
        // Only the flag differs from the row above, giving the two embedded strengths in the same
        // colour.
        skin::drawEmbeddedLed (g, at (1), 3.0f, levels[column], true, panelAmber);
        skin::drawEmbeddedLed (g, at (2), 3.0f, levels[column], false, tolve::palette::ledGreen);
        skin::drawEmbeddedLed (g, at (3), 3.0f, levels[column], true, tolve::palette::ledGreen);
        skin::drawFramedLedToggle (g, at (4), levels[column], panelAmber);
    }
    return std::vector<gallery::Picture> { { "lamp_painters_8x", image } };
});
} // namespace

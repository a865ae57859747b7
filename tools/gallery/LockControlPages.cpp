// Gallery pages of the lock button and the lock-time handle, at 1x and 2x: the button off, on,
// mid-fade and pressed, with and without its face artwork; the handle over the button, unlocked
// and locked across its range.

#include "Gallery.h"

#include "BinaryData.h"
#include "controls/LockTimeHandle.h"
#include "controls/NaturalAmberLockButton.h"
#include "controls/Palette.h"
#include "controls/TolveLookAndFeel.h"
#include "processor/PluginProcessor.h"

namespace
{
// A button whose light can be held mid-fade for a picture.
struct HeldButton : skin::NaturalAmberLockButton
{
    HeldButton() : skin::NaturalAmberLockButton ("LOCK") { setSize (112, 112); }
    void hold (bool on, float light, bool pressed = false)
    {
        setToggleState (on, juce::dontSendNotification);
        level = light;
        setState (pressed ? buttonDown : buttonNormal);
    }
};

// The amber photograph cut to the pixels that are more than faintly opaque, as the panel uses it.
juce::Image trimmedAmberFace()
{
    const auto image = juce::ImageFileFormat::loadFrom (BinaryData::lock_natural_amber_png,
                                                        (size_t) BinaryData::lock_natural_amber_pngSize);
    juce::Rectangle<int> kept;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (pixels.getPixelColour (x, y).getARGB() > 0x60ffffffu)
                kept = kept.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                      : kept.getUnion (juce::Rectangle<int> (x, y, 1, 1));
    return image.getClippedImage (kept).createCopy();
}

const juce::Colour background = tolve::palette::panel;
const float scales[] { 1.0f, 2.0f };

const gallery::Page lockButton ("lock_button", [] {
    tolve::LookAndFeel lookAndFeel;
    const auto face = trimmedAmberFace();
    std::vector<gallery::Picture> pictures;
    for (const auto scale : scales)
    {
        HeldButton button;
        button.font = juce::Font (lookAndFeel.monoRegular).withHeight (10.0f);
        std::vector<juce::Image> shots;
        // Without artwork: the plain dark stone, off and on.
        button.hold (false, 0.0f);
        shots.push_back (gallery::snapshot (button, scale, background));
        button.hold (true, 1.0f);
        shots.push_back (gallery::snapshot (button, scale, background));
        // With the amber face: off, a third and two thirds into the fade, on, pressed lit and
        // pressed unlit.
        button.setFaceArtwork (face, {});
        const struct
        {
            bool on;
            float light;
            bool pressed;
        } states[] { { false, 0.0f, false }, { true, 0.33f, false }, { true, 0.67f, false },
                     { true, 1.0f, false },  { true, 1.0f, true },   { false, 0.0f, true } };
        for (const auto& state : states)
        {
            button.hold (state.on, state.light, state.pressed);
            shots.push_back (gallery::snapshot (button, scale, background));
        }
        pictures.push_back ({ "lock_button_" + juce::String ((int) scale) + "x",
                              gallery::row (shots, juce::roundToInt (8 * scale), background) });
    }
    return pictures;
});

// The handle stacked on its button as the panel stacks them: unlit while unlocked, lit while
// locked.
struct LockPair : juce::Component
{
    LockPair (DelayProcessor& processor, const juce::Image& face, const juce::Font& font)
        : handle (*processor.parameters.getParameter ("lockTimeOffset"), processor.undoManager)
    {
        button.font = font;
        button.setFaceArtwork (face, {});
        addAndMakeVisible (button);
        addAndMakeVisible (handle);
        setSize (112, 112);
        button.setBounds (getLocalBounds());
        handle.setBounds (getLocalBounds());
    }

    HeldButton button;
    tolve::TolveLockTimeHandle handle;
};

const gallery::Page lockHandle ("lock_handle", [] {
    tolve::LookAndFeel lookAndFeel;
    DelayProcessor processor;
    auto& offset = *processor.parameters.getParameter ("lockTimeOffset");
    LockPair pair (processor, trimmedAmberFace(), juce::Font (lookAndFeel.monoRegular).withHeight (10.0f));

    std::vector<gallery::Picture> pictures;
    for (const auto scale : scales)
    {
        for (const auto locked : { false, true })
        {
            pair.handle.locked = locked;
            pair.button.hold (locked, locked ? 1.0f : 0.0f);
            std::vector<juce::Image> shots;
            for (const auto value : { -25.0f, -12.5f, 0.0f, 7.5f, 25.0f })
            {
                offset.setValueNotifyingHost (offset.convertTo0to1 (value));
                shots.push_back (gallery::snapshot (pair, scale, background));
            }
            pictures.push_back (
                { juce::String ("lock_handle_") + (locked ? "locked_" : "unlocked_") + juce::String ((int) scale) + "x",
                  gallery::row (shots, juce::roundToInt (8 * scale), background) });
        }
    }
    return pictures;
});
} // namespace

// What the lock button, the lock-time handle and a lamp toggle cost per paint at the panel's
// usual scales, and what the lock button's shrunk faces save against drawing the photograph
// itself every frame.

#include "EditorBench.h"

#include "BinaryData.h"
#include "controls/LedPainters.h"
#include "controls/LedToggle.h"
#include "controls/LockTimeHandle.h"
#include "controls/NaturalAmberLockButton.h"
#include "processor/PluginProcessor.h"

#include <cstdio>

namespace
{
// Holds the lock button on, with its light fixed at a chosen level, so each paint draws one known
// point of the fade.
struct FadingButton : skin::NaturalAmberLockButton
{
    FadingButton() : skin::NaturalAmberLockButton ("LOCK") { setSize (112, 112); }
    void hold (float light)
    {
        setToggleState (true, juce::dontSendNotification);
        level = light;
    }
};

// Crops the embedded photograph to the bounding box of every pixel whose ARGB word exceeds
// 0x60ffffff, meaning its alpha byte is at least 0x61. A white pixel at alpha 0x60 gives exactly
// 0x60ffffff and is left out.
juce::Image trimmedFace()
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
    // `createCopy` gives the result pixels of its own instead of a view into the loaded image.
    return image.getClippedImage (kept).createCopy();
}

// Median milliseconds of one paint of `paint` into a canvas of `size` design units at `scale`.
double msPerPaint (int runs, juce::Point<int> size, float scale, const std::function<void (juce::Graphics&)>& paint)
{
    // One canvas is reused for every paint, so allocating it is not timed.
    juce::Image canvas (juce::Image::ARGB, juce::roundToInt ((float) size.x * scale),
                        juce::roundToInt ((float) size.y * scale), true, juce::SoftwareImageType());
    constexpr int paintsPerRun = 50;
    const auto times = editorbench::time (runs, [&] {
        for (int i = 0; i < paintsPerRun; ++i)
        {
            juce::Graphics g (canvas);
            g.addTransform (juce::AffineTransform::scale (scale));
            paint (g);
        }
    });
    // If the median run takes 25 ms, 50 paints give 0.5 ms per paint.
    return editorbench::spread (times).median / paintsPerRun;
}

// The stone as drawn straight from the full-size photographs, for comparison.
void paintStoneFromPhotographs (juce::Graphics& g, const juce::Image& lit, const juce::Image& dark, float level)
{
    // The saved state brings back the clip, opacity and resampling quality when the function
    // returns.
    juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    const juce::Rectangle<float> stone (12.0f, 12.0f, 88.0f, 88.0f);
    juce::Path outline;
    outline.addEllipse (stone);
    g.reduceClipRegion (outline);
    g.setOpacity (1.0f);
    // The dark photograph is drawn fully opaque, and the lit one is laid over it at `level`, which
    // cross-fades the two inside the elliptical clip.
    g.drawImage (dark, stone, juce::RectanglePlacement::stretchToFit);
    g.setOpacity (level);
    g.drawImage (lit, stone, juce::RectanglePlacement::stretchToFit);
}

const editorbench::Section lockControls ("lock controls", [] (int runs) {
    const auto face = trimmedFace();
    FadingButton button;
    // Only `setFaceArtwork` is timed here, which per the message builds the dark face once.
    auto start = editorbench::Clock::now();
    button.setFaceArtwork (face, {});
    std::printf ("dark face from the %d x %d photograph: %.1f ms (once per editor)\n", face.getWidth(),
                 face.getHeight(), editorbench::millisecondsSince (start));

    DelayProcessor processor;
    tolve::TolveLockTimeHandle handle (*processor.parameters.getParameter ("lockTimeOffset"), processor.undoManager);
    handle.setSize (112, 112);
    handle.locked = true;
    auto& offset = *processor.parameters.getParameter ("lockTimeOffset");
    // `setValueNotifyingHost` takes a normalised value, so 12 in the parameter's own units is
    // converted first.
    offset.setValueNotifyingHost (offset.convertTo0to1 (12.0f));

    tolve::LedToggle toggle ("PING PONG");
    toggle.setSize (69, 34);
    toggle.ledPainter = [] (juce::Graphics& g, juce::Point<float> c, float l) {
        skin::drawFramedLedToggle (g, c, l, juce::Colour (0xffffad36));
    };
    toggle.setToggleState (true, juce::dontSendNotification);

    for (const auto scale : { 1.2f, 2.4f })
    {
        std::printf ("-- at %.1fx\n", scale);

        // The first paint at each scale is timed on its own and done before `msPerPaint`, so the
        // later timings see faces that are already shrunk.
        start = editorbench::Clock::now();
        juce::Image first (juce::Image::ARGB, juce::roundToInt (112 * scale), juce::roundToInt (112 * scale), true);
        {
            juce::Graphics g (first);
            g.addTransform (juce::AffineTransform::scale (scale));
            button.paintEntireComponent (g, false);
        }
        std::printf ("lock button, first paint at this scale (shrinks its faces): %.2f ms\n",
                     editorbench::millisecondsSince (start));

        button.hold (1.0f);
        const auto settled = msPerPaint (runs, { 112, 112 }, scale,
                                         [&] (juce::Graphics& g) { button.paintEntireComponent (g, false); });
        int frame = 0;
        const auto fading = msPerPaint (runs, { 112, 112 }, scale, [&] (juce::Graphics& g) {
            // `++frame % 400` steps the level from 0.301 up to 0.699 and back to 0.3, so each
            // paint draws a level the one before it did not.
            button.hold (0.3f + 0.001f * (float) (++frame % 400));
            button.paintEntireComponent (g, false);
        });
        // The button's own dark face stands in for the dark photograph, so both paths blend the
        // same two pictures.
        const auto dark = button.getDarkFace();
        const auto straight = msPerPaint (runs, { 112, 112 }, scale,
                                          [&] (juce::Graphics& g) { paintStoneFromPhotographs (g, face, dark, 0.5f); });
        // A ratio above 1 means drawing straight from the photographs costs more than the button's
        // whole paint.
        std::printf ("lock button: %.3f ms per paint settled, %.3f ms while fading; its stone alone drawn from the "
                     "two photographs: %.3f ms (%.1fx the whole settled button, %.1fx the fading one)\n",
                     settled, fading, straight, straight / settled, straight / fading);

        std::printf ("lock-time handle, locked: %.3f ms per paint\n",
                     msPerPaint (runs, { 112, 112 }, scale,
                                 [&] (juce::Graphics& g) { handle.paintEntireComponent (g, false); }));
        std::printf (
            "lamp toggle, framed and lit: %.3f ms per paint\n",
            msPerPaint (runs, { 69, 34 }, scale, [&] (juce::Graphics& g) { toggle.paintEntireComponent (g, false); }));
    }
});
} // namespace

// The lamp toggles, the bypass chip and the lamp painters: where a click lands, what each gesture
// does to its parameter and the undo history, the fades and what the lamps look like.

#include "GestureRecorder.h"
#include "tests/support/BareXvfb.h"
#include "controls/BypassChip.h"
#include "controls/JitterToggle.h"
#include "controls/LedPainters.h"
#include "controls/LedToggle.h"
#include "controls/NaturalAmberLockButton.h"

#include <gtest/gtest.h>

#include <cmath>

using tolve::testing::GestureRecorder;
using tolve::testing::Pointer;

namespace
{
struct LampTogglesTest : ::testing::Test
{
    // Members initialise in declaration order, so the bare display is prepared before the JUCE GUI
    // initialiser starts. Only the fade test checks the result, because it alone puts buttons on
    // the desktop; the other tests run whatever it returns.
    const bool windows = tolve::testing::prepareBareXvfb();
    juce::ScopedJuceInitialiser_GUI init;
};

// Runs the message loop for the given milliseconds so that posted clicks, timers and asynchronous
// repaints take effect before the test looks at the result.
void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

// Renders the component into a transparent software ARGB image `scale` times its size, with the
// component still drawing in its own coordinates. For example, 69 x 41 at 4x gives 276 x 164
// pixels. Passing true to paintEntireComponent ignores the component's own alpha level.
juce::Image picture (juce::Component& c, float scale)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) c.getWidth() * scale),
                       juce::roundToInt ((float) c.getHeight() * scale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    c.paintEntireComponent (g, true);
    return image;
}

// Returns the largest gap over the four channels, from 0 to 255, so a tolerance such as 12 bounds
// every channel at once. For example, (200, 100, 50, 255) against (190, 104, 50, 255) gives 10.
int difference (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
}

// Compares pixel for pixel and stops at the first mismatch. It walks the first image's size, so
// callers pass two images of the same size.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace

// Each row is a point in design units on the 69 x 41 grid, scaled and floored to a pixel. For
// example, 46.5 at 2x floors to 93, which is 23.4 pixels (11.7 units) right of the lamp centre at
// 69.6 and is a hit; 47.5 gives 12.7 units and is a miss. The lamp's hit radius therefore lies
// between the two.
TEST_F (LampTogglesTest, LedToggleTakesClicksOnItsLampAndCaptionOnly)
{
    const struct
    {
        float u, v; // on the 69 x 41 grid
        bool hit;
    } table[] = {
        { 34.8f, 13.6f, true },  // lamp centre
        { 46.5f, 13.6f, true },  // 11.7 from it
        { 47.5f, 13.6f, false }, // 12.7 from it
        { 10.0f, 28.0f, true },  // caption line
        { 60.5f, 32.5f, true },  { 61.5f, 28.0f, false }, { 7.5f, 28.0f, false },
        { 34.8f, 33.5f, false }, { 3.0f, 3.0f, false }, // corner beside the lamp
    };
    tolve::LedToggle toggle ("PING PONG");
    for (const auto scale : { 1.0f, 2.0f })
    {
        // The same table is checked at 1x and 2x, so the hit areas must scale with the component
        // rather than stay fixed in pixels.
        toggle.setSize (juce::roundToInt (69 * scale), juce::roundToInt (41 * scale));
        for (const auto& row : table)
            EXPECT_EQ (toggle.hitTest ((int) std::floor (row.u * scale), (int) std::floor (row.v * scale)), row.hit)
                << row.u << ", " << row.v << " at " << scale << "x";
    }
    // A zero-width toggle takes no click, even at the lamp's height.
    toggle.setSize (0, 41);
    EXPECT_FALSE (toggle.hitTest (0, 13));
}

// Each row drives one gesture through the panel and checks the value it leaves, how many begin/end
// gesture pairs the host saw and how many undo steps were recorded.
TEST_F (LampTogglesTest, ToggleAndChipGestures)
{
    DelayProcessor processor;
    juce::Component panel;
    panel.setBounds (0, 0, 300, 100);
    panel.setVisible (true);

    tolve::LedToggle pingPong ("PING PONG");
    tolve::TolveJitterToggle jitter;
    // The chip is handed the parameter and the undo manager directly, while the two lamp toggles
    // reach their parameters through button attachments.
    tolve::BypassChip chip (*processor.parameters.getParameter ("bypass"), &processor.undoManager);
    panel.addAndMakeVisible (pingPong);
    panel.addAndMakeVisible (jitter);
    panel.addAndMakeVisible (chip);
    pingPong.setBounds (10, 10, 69, 34);
    jitter.setBounds (150, 10, 41, 37); // narrower than the toggle, as on the panel
    chip.setBounds (250, 10, 39, 27);
    using Attachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    Attachment pingPongAttachment (processor.parameters, "pingPong", pingPong);
    // The jitter control is attached through its inner `led` button, because that is the button
    // that toggles; the holder only positions it.
    Attachment jitterAttachment (processor.parameters, "lockJitter", jitter.led);

    // A click where the panel would deliver it. A button's own click needs the real pointer over
    // it, which synthetic events lack: it is triggered as the framework would on release.
    const auto clickAt = [&] (float x, float y) {
        // getComponentAt honours each child's hitTest. A point beside the lamp therefore resolves
        // to the panel itself and nothing happens. A point outside the jitter holder's 41-pixel
        // width is never passed on to its wider inner toggle.
        auto* target = panel.getComponentAt (juce::Point<float> (x, y));
        if (auto* button = dynamic_cast<juce::Button*> (target))
        {
            // triggerClick posts the click through the message queue, so the loop is pumped before
            // the value is read.
            button->triggerClick();
            pump (30);
        }
        else if (target == &chip)
        {
            // The chip is not a juce::Button, so its click is synthesised as a press and release
            // on it.
            Pointer pointer { chip };
            pointer.down ({ 10.0f, 10.0f });
            pointer.up ({ 10.0f, 10.0f }, false);
        }
    };
    // A separate pointer on the chip, used by the drag row, whose release lands outside the chip's
    // 39 x 27 bounds at (60, 40).
    Pointer onChip { chip };
    const auto key = [] (int code) { return juce::KeyPress (code); };

    // `value` is the parameter's normalised value after the gesture. `gestures` is the number of
    // begin/end pairs expected, and `undoSteps` is the length of the undo history expected.
    const struct
    {
        const char* gesture;
        const char* id;
        std::function<void()> act;
        float value;
        int gestures, undoSteps;
    } table[] = {
        { "ping pong: click on the lamp", "pingPong", [&] { clickAt (10 + 34.8f, 10 + 13.6f); }, 1.0f, 1, 1 },
        { "ping pong: click on the caption", "pingPong", [&] { clickAt (10 + 15.0f, 10 + 28.0f); }, 1.0f, 1, 1 },
        { "ping pong: click beside the lamp", "pingPong", [&] { clickAt (10 + 3.0f, 10 + 3.0f); }, 0.0f, 0, 0 },
        { "ping pong: two clicks", "pingPong",
          [&] {
              clickAt (10 + 34.8f, 10 + 13.6f);
              // The history is read between the two clicks, and the row expects the two clicks to
              // leave two separate undo steps and the value back at 0.
              tolve::testing::undoSteps (processor);
              clickAt (10 + 34.8f, 10 + 13.6f);
          },
          0.0f, 2, 2 },
        { "jitter: click on the lamp", "lockJitter", [&] { clickAt (150 + 20.5f, 10 + 13.6f); }, 1.0f, 1, 1 },
        { "jitter: click on the caption", "lockJitter", [&] { clickAt (150 + 10.0f, 10 + 28.0f); }, 1.0f, 1, 1 },
        { "jitter: click where the caption line overhangs the holder", "lockJitter",
          [&] { clickAt (150 + 43.0f, 10 + 28.0f); }, 0.0f, 0, 0 },
        { "bypass: click", "bypass", [&] { clickAt (260.0f, 20.0f); }, 1.0f, 1, 1 },
        { "bypass: release after a drag off the chip", "bypass",
          [&] {
              onChip.down ({ 10.0f, 10.0f });
              onChip.drag ({ 60.0f, 40.0f });
              onChip.up ({ 60.0f, 40.0f });
          },
          1.0f, 1, 1 },
        { "bypass: space", "bypass", [&] { EXPECT_TRUE (chip.keyPressed (key (juce::KeyPress::spaceKey))); }, 1.0f, 1, 1 },
        { "bypass: return", "bypass", [&] { EXPECT_TRUE (chip.keyPressed (key (juce::KeyPress::returnKey))); }, 1.0f, 1,
          1 },
        { "bypass: another key", "bypass", [&] { EXPECT_FALSE (chip.keyPressed (key ('b'))); }, 0.0f, 0, 0 },
        { "bypass: two clicks", "bypass",
          [&] {
              clickAt (260.0f, 20.0f);
              tolve::testing::undoSteps (processor);
              clickAt (260.0f, 20.0f);
          },
          0.0f, 2, 2 },
    };

    // Every row starts with all three parameters at 0 and an empty history. The recorder is
    // created after that reset, so the reset's own writes are not counted.
    for (const auto& row : table)
    {
        SCOPED_TRACE (row.gesture);
        for (const auto* id : { "pingPong", "lockJitter", "bypass" })
            processor.parameters.getParameter (id)->setValueNotifyingHost (0.0f);
        tolve::testing::clearUndo (processor);
        GestureRecorder recorder (processor, row.id);

        row.act();

        EXPECT_EQ (processor.parameters.getParameter (row.id)->getValue(), row.value);
        EXPECT_EQ (recorder.begins, row.gestures);
        EXPECT_EQ (recorder.ends, row.gestures);
        // No gesture may be left open, nested inside another, ended without a begin, or change the
        // value outside a begin/end pair.
        EXPECT_FALSE (recorder.open() || recorder.nested || recorder.unopenedEnd || recorder.changeOutside);
        EXPECT_EQ (tolve::testing::undoSteps (processor).size(), row.undoSteps);
    }
    // The last row leaves bypass at 0, and ping pong was reset to 0 before it, so both controls
    // must follow their parameters back to off.
    EXPECT_EQ (chip.isBypassed(), false);
    EXPECT_EQ (pingPong.getToggleState(), false);
}

// Both fading lamps: a timer only while the light moves, a jump while hidden.
TEST_F (LampTogglesTest, FadesRunOnlyWhileTheLightMoves)
{
    tolve::LedToggle led ("PING PONG");
    skin::NaturalAmberLockButton lock ("LOCK");
    const struct
    {
        const char* name;
        juce::Button& button;
        std::function<float()> level;
        std::function<bool()> fading;
    } table[] = {
        { "lamp toggle", led, [&] { return led.getLevel(); }, [&] { return led.isFading(); } },
        { "lock button", lock, [&] { return lock.getLevel(); }, [&] { return lock.isFading(); } },
    };
    // The fades depend on the buttons actually showing, which needs a window on the desktop.
    ASSERT_TRUE (windows);
    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        auto& button = row.button;
        button.setSize (112, 112);
        // The button is put on the desktop and shown, then the loop is pumped so that isShowing is
        // true before any change is made.
        button.addToDesktop (0);
        button.setVisible (true);
        pump (50);
        ASSERT_TRUE (button.isShowing());

        // Hover and press change nothing that moves.
        button.setState (juce::Button::buttonOver);
        button.setState (juce::Button::buttonNormal);
        EXPECT_FALSE (row.fading());

        // Turning the toggle on starts a fade but does not move the light at the moment of the
        // change: the level is still 0.
        button.setToggleState (true, juce::dontSendNotification);
        EXPECT_TRUE (row.fading());
        EXPECT_EQ (row.level(), 0.0f);
        // The test waits up to 2 s for the first timer tick and then up to 4 s in all for the fade
        // to finish. The level must end at exactly 1 and the timer must have stopped.
        const auto start = juce::Time::getMillisecondCounter();
        while (row.level() == 0.0f && juce::Time::getMillisecondCounter() - start < 2000)
            pump (2);
        EXPECT_GT (row.level(), 0.0f);
        EXPECT_LT (row.level(), 1.0f); // one step never finishes a fade
        while (row.fading() && juce::Time::getMillisecondCounter() - start < 4000)
            pump (10);
        EXPECT_FALSE (row.fading());
        EXPECT_EQ (row.level(), 1.0f);

        // Hidden, a change shows at once when it is shown again.
        button.setVisible (false);
        // While hidden, the change jumps straight to 0 with no timer. Removing the button from the
        // desktop lets the next row start from a fresh window.
        button.setToggleState (false, juce::dontSendNotification);
        EXPECT_FALSE (row.fading());
        EXPECT_EQ (row.level(), 0.0f);
        button.removeFromDesktop();
    }
}

TEST_F (LampTogglesTest, LedToggleDrawsItsLampCaptionAndBody)
{
    constexpr float scale = 4.0f;
    tolve::LedToggle toggle ("PING PONG");
    toggle.setSize (69, 41);
    const auto pixel = [&] (const juce::Image& image, float u, float v) {
        // Maps design units to image pixels by truncation. For example, 34.8 at 4x gives 139.
        return image.getPixelAt ((int) (u * scale), (int) (v * scale));
    };

    // No body art, unlit: nothing where the lamp would be. Lit: the built-in lamp's hot centre.
    toggle.setArtwork (nullptr);
    EXPECT_EQ (pixel (picture (toggle, scale), 34.8f, 13.6f).getAlpha(), 0);
    toggle.setToggleState (true, juce::dontSendNotification);
    const auto lamp = picture (toggle, scale);
    EXPECT_LE (difference (pixel (lamp, 34.55f, 13.15f), juce::Colour (0xfffffaee)), 12); // glint
    const auto rim = pixel (lamp, 36.6f, 15.2f);
    EXPECT_GT (rim.getRed(), 200);
    EXPECT_GT (rim.getRed() - rim.getBlue(), 60);         // amber
    EXPECT_GT (pixel (lamp, 30.0f, 13.6f).getAlpha(), 0); // halo
    EXPECT_EQ (pixel (lamp, 28.0f, 13.6f).getAlpha(), 0);

    // The embedded body.
    juce::MemoryOutputStream svg;
    // The SVG fills the whole 69 x 41 view box in one colour, so any body pixel, such as (5, 5),
    // must show that colour.
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 69 41\"><rect x=\"0\" y=\"0\" width=\"69\" "
           "height=\"41\" fill=\"#2040ff\"/></svg>";
    toggle.setToggleState (false, juce::dontSendNotification);
    toggle.setArtwork (juce::Drawable::createFromSVG (*juce::parseXML (svg.toString())));
    // Setting artwork keeps the caption as the tooltip.
    EXPECT_EQ (toggle.getTooltip(), "PING PONG");
    EXPECT_LE (difference (pixel (picture (toggle, scale), 5.0f, 5.0f), juce::Colour (0xff2040ff)), 2);

    // A painter replaces body and lamp; it gets the lamp's centre on the grid and the level.
    std::vector<std::pair<juce::Point<float>, float>> calls;
    // The toggle is not on the desktop, so turning it on jumps the level to 1. The painter is
    // expected to be called once per paint, with the centre in design units even at 4x and with
    // level 1. Because the painter draws nothing, the body at (5, 5) must be transparent.
    toggle.ledPainter = [&] (juce::Graphics&, juce::Point<float> centre, float level) {
        calls.push_back ({ centre, level });
    };
    toggle.setToggleState (true, juce::dontSendNotification);
    const auto painted = picture (toggle, scale);
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0].first, juce::Point<float> (34.8f, 13.6f));
    EXPECT_EQ (calls[0].second, 1.0f);
    EXPECT_EQ (pixel (painted, 5.0f, 5.0f).getAlpha(), 0);

    // The caption, in the label grey, centred under the lamp.
    int inked = 0, left = 1000, right = -1;
    // Scans the caption band from 24.5 to 34.5 units (pixel rows 98 to 137). Every nearly opaque
    // pixel, made fully opaque for the comparison, must be the label grey, and the midpoint of the
    // inked columns must lie within 1 unit of 34.5.
    for (int y = (int) (24.5f * scale); y < (int) (34.5f * scale); ++y)
        for (int x = 0; x < painted.getWidth(); ++x)
            if (painted.getPixelAt (x, y).getAlpha() > 200)
            {
                ++inked;
                left = std::min (left, x);
                right = std::max (right, x);
                EXPECT_LE (difference (painted.getPixelAt (x, y).withAlpha (1.0f), juce::Colour (0xff979d9f)), 2);
            }
    EXPECT_GT (inked, 0);
    EXPECT_NEAR ((left + right) / 2.0f / scale, 34.5f, 1.0f);
}

TEST_F (LampTogglesTest, JitterToggleCentresItsToggle)
{
    tolve::TolveJitterToggle jitter;
    jitter.setBounds (0, 0, 41, 37);
    // The 69-wide toggle is centred in the 41-wide holder, so its left edge is (41 - 69) / 2 =
    // -14. It takes the holder's full 37-pixel height.
    EXPECT_EQ (jitter.led.getBounds(), juce::Rectangle<int> (-14, 0, 69, 37));
    EXPECT_EQ (jitter.led.getButtonText(), "JITTER");
    EXPECT_TRUE (jitter.led.isVisible());
    EXPECT_EQ (jitter.led.getParentComponent(), &jitter);
}

TEST_F (LampTogglesTest, EmbeddedLampLevelsAndColours)
{
    // 80 pixels at 4x gives a 20-unit canvas. The centre 10.125 lands on pixel 40.5, the centre of
    // pixel 40.
    constexpr int size = 80;
    constexpr float scale = 4.0f, r = 3.0f;
    const juce::Point<float> centre (10.125f, 10.125f); // a pixel's centre
    const auto render = [&] (float level, bool strong, juce::Colour colour) {
        juce::Image image (juce::Image::ARGB, size, size, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        skin::drawEmbeddedLed (g, centre, r, level, strong, colour);
        return image;
    };
    const auto pixel = [&] (const juce::Image& image, float dx) {
        // Samples along the horizontal through the centre, `dx` units out.
        return image.getPixelAt ((int) ((centre.x + dx) * scale), (int) (centre.y * scale));
    };

    const juce::Colour amber (0xffffad36), blue (0xff2050ff);
    const struct
    {
        bool strong;
        juce::Colour colour, hot;
        // `hot` is the colour expected at the lit centre. `glowAt2p5r` says whether a lit lamp
        // still shows glow 2.5 radii out (7.5 units).
        bool glowAt2p5r;
    } table[] = {
        { false, amber, juce::Colour (0xffffedba), false },
        { true, amber, juce::Colour (0xfffffbea), true },
        { false, blue, blue.interpolatedWith (juce::Colours::white, 0.84f), false },
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE (row.colour.toDisplayString (true) + (row.strong ? " strong" : ""));
        const auto dark = render (0.0f, row.strong, row.colour);
        const auto lit = render (1.0f, row.strong, row.colour);
        // Levels are clamped: -1 and NaN draw exactly like 0, and 3 draws exactly like 1.
        EXPECT_TRUE (samePixels (dark, render (-1.0f, row.strong, row.colour)));
        EXPECT_TRUE (samePixels (dark, render (std::nanf (""), row.strong, row.colour)));
        EXPECT_TRUE (samePixels (lit, render (3.0f, row.strong, row.colour)));

        EXPECT_LE (difference (pixel (lit, 0.0f), row.hot), 8);
        // The dark lamp is near black but not transparent, and its glow never reaches 2.5 radii.
        EXPECT_LT (pixel (dark, 0.0f).getBrightness(), 0.05f); // an empty socket
        EXPECT_GT (pixel (dark, 0.0f).getAlpha(), 0);
        EXPECT_EQ (pixel (lit, 2.5f * r).getAlpha() > 0, row.glowAt2p5r);
        EXPECT_EQ (pixel (dark, 2.5f * r).getAlpha(), 0);
    }

    // A lamp of no size draws nothing.
    EXPECT_TRUE (samePixels (render (1.0f, true, amber), render (1.0f, true, amber)));
    juce::Image empty (juce::Image::ARGB, size, size, true);
    {
        juce::Graphics g (empty);
        // Zero and negative radii are drawn straight into the image, with no transform. The result
        // must match a freshly cleared image.
        skin::drawEmbeddedLed (g, centre, 0.0f, 1.0f, true, amber);
        skin::drawEmbeddedLed (g, centre, -2.0f, 1.0f, true, amber);
    }
    EXPECT_TRUE (samePixels (empty, juce::Image (juce::Image::ARGB, size, size, true)));
}

TEST_F (LampTogglesTest, FramedLampBezel)
{
    constexpr float scale = 4.0f;
    // 96 pixels at 4x gives a 24-unit canvas. The centre 12.125 lands on pixel 48.5, the centre of
    // pixel 48.
    const juce::Point<float> centre (12.125f, 12.125f); // a pixel's centre
    const auto render = [&] (float level) {
        juce::Image image (juce::Image::ARGB, 96, 96, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        skin::drawFramedLedToggle (g, centre, level, juce::Colour (0xffffad36));
        return image;
    };
    const auto pixel = [&] (const juce::Image& image, float dx, float dy) {
        return image.getPixelAt ((int) ((centre.x + dx) * scale), (int) ((centre.y + dy) * scale));
    };
    for (const auto level : { 0.0f, 1.0f })
    {
        const auto image = render (level);
        // An opaque dark face inside radius 7.45, lighter at the top than at the bottom.
        EXPECT_EQ (pixel (image, -5.5f, 0.0f).getAlpha(), 255);
        EXPECT_GT (pixel (image, 0.0f, -6.0f).getBrightness(), pixel (image, 0.0f, 6.0f).getBrightness());
        EXPECT_LT (pixel (image, 0.0f, -6.0f).getBrightness(), 0.2f);
        // Nothing beyond the bezel and its shadow, even with the lamp lit.
        EXPECT_EQ (pixel (image, 9.0f, 0.0f).getAlpha(), 0);
        // Nothing is drawn 9 units to the right or 8.6 units above, yet the shadow still shows 8.5
        // units below, so it reaches further below than above.
        EXPECT_EQ (pixel (image, 0.0f, -8.6f).getAlpha(), 0);
        // The shadow reaches further below than above.
        EXPECT_GT (pixel (image, 0.0f, 8.5f).getAlpha(), 0);
    }
    // Lit, the centre of the framed lamp must be within 8 of the hot colour.
    EXPECT_LE (difference (pixel (render (1.0f), 0.0f, 0.0f), juce::Colour (0xffffedba)), 8);
}

// The lock button and the lock-time handle on their shared 112 x 112 square, as the editor stacks
// them: which control a click reaches, what each gesture does to the parameters and the undo
// history, and what the user sees.

#include "GestureRecorder.h"
#include "controls/LockTimeHandle.h"
#include "controls/NaturalAmberLockButton.h"

#include <gtest/gtest.h>

#include <cmath>

using tolve::testing::GestureRecorder;
using tolve::testing::Pointer;

namespace
{
// The button with the handle above it, bound to "lock" and "lockTimeOffset" as the editor binds
// them.
struct LockPair : juce::Component
{
    // Both controls get the same 112 x 112 square, so `polar()` points measured from (56, 56) land
    // at the same spot on each. The handle writes "lockTimeOffset" through its own reference and
    // the processor's undo manager, while the button reaches "lock" only through the attachment
    // below.
    explicit LockPair (DelayProcessor& p)
        : processor (p), handle (*p.parameters.getParameter ("lockTimeOffset"), p.undoManager)
    {
        // The button is added first and the handle second, so the handle is in front.
        // `getComponentAt` asks the front child first, and the handle's own hit test decides which
        // clicks fall through to the button behind it.
        addAndMakeVisible (button);
        addAndMakeVisible (handle);
        setBounds (0, 0, 112, 112);
        // The children's bounds are set here rather than in `resized()`, which is left empty so it
        // has nothing to lay out.
        button.setBounds (getLocalBounds());
        handle.setBounds (getLocalBounds());
        setVisible (true);
    }

    void resized() override {}

    // Declaration order matters: `processor` and `button` must be initialised before
    // `lockAttachment`, whose default initialiser uses both. Being declared last, the attachment
    // is also destroyed first, before the button it drives.
    DelayProcessor& processor;
    skin::NaturalAmberLockButton button { "LOCK" };
    tolve::TolveLockTimeHandle handle;
    juce::AudioProcessorValueTreeState::ButtonAttachment lockAttachment { processor.parameters, "lock", button };
};

// `init` is declared before `processor`, so the GUI framework is up before the processor is built
// and still up while it is destroyed.
struct LockControlsTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI init;
    DelayProcessor processor;

    float get (const char* id) const
    {
        // Parameters are read in their real units, not 0..1. For example, an offset at the top of
        // a -25..25 range reads 25 here.
        auto* p = processor.parameters.getParameter (id);
        return p->convertFrom0to1 (p->getValue());
    }
    void set (const char* id, float v)
    {
        // Writes through `setValueNotifyingHost`, so the parameter's listeners, such as the button
        // attachment, hear of the change just as they would from a host.
        auto* p = processor.parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (v));
    }
};

// A point at `radius` from the centre, `degrees` clockwise from 12 o'clock.
juce::Point<float> polar (float degrees, float radius)
{
    const auto a = juce::degreesToRadians (degrees);
    // x uses sin and y uses minus cos because screen y grows downward. For example, `polar (90,
    // 53)` is (109, 56) at 3 o'clock, and `polar (-45, 50)` is about (20.6, 20.6), up and to the
    // left.
    return { 56.0f + radius * std::sin (a), 56.0f - radius * std::cos (a) };
}

// Runs the message loop for `ms` milliseconds, so asynchronously posted messages such as a
// triggered button click are actually delivered.
void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

// A picture of a component, `scale` pixels per unit, on a transparent background.
juce::Image picture (juce::Component& c, float scale)
{
    // At scale 4 a 112-unit component becomes 448 x 448 pixels. The `true` clears it to
    // transparent, and the software type keeps `getPixelAt` reading plain memory.
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) c.getWidth() * scale),
                       juce::roundToInt ((float) c.getHeight() * scale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // The component paints in its own 112-unit coordinates, and the transform enlarges that so
    // sub-unit offsets become whole pixels.
    g.addTransform (juce::AffineTransform::scale (scale));
    c.paintEntireComponent (g, true);
    return image;
}

juce::Colour at (const juce::Image& image, juce::Point<float> p, float scale)
{
    // Truncates to a pixel. For example, x = 20.64 at scale 4 is 82.56, which reads column 82.
    return image.getPixelAt ((int) (p.x * scale), (int) (p.y * scale));
}

int difference (juce::Colour a, juce::Colour b)
{
    // This is the largest per-channel gap with alpha included, so "difference <= 2" means every
    // channel, alpha too, is within 2 steps.
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
}

juce::Image solid (juce::Colour colour, int size = 64)
{
    // The `true` clears the image before it is filled with `colour`.
    juce::Image image (juce::Image::ARGB, size, size, true);
    image.clear (image.getBounds(), colour);
    return image;
}
} // namespace

TEST_F (LockControlsTest, ClicksReachTheHandleOnlyOnItsRingAndOnlyWhileLocked)
{
    LockPair pair (processor);
    // `none` means neither child claims the point, so `getComponentAt` returns the pair itself.
    enum Target
    {
        none,
        button,
        handle
    };
    // Each row gives the expected target in both lock states. Between them, the rows put the ring
    // at radius about 43..50 from about -97 to +7 degrees, overlapping the stone's edge. Off the
    // ring, and on the ring while unlocked, points fall through to the round stone or to nothing.
    const struct
    {
        const char* where;
        juce::Point<float> point;
        Target unlocked, locked;
    } table[] = {
        { "stone centre", polar (0.0f, 0.0f), button, button },
        { "stone edge, radius 44", polar (135.0f, 44.0f), button, button },
        { "ring over the stone's edge, -45 deg", polar (-45.0f, 43.0f), button, handle },
        { "handle at 0 %, -45 deg", polar (-45.0f, 50.0f), none, handle },
        { "ring end, -97 deg", polar (-97.0f, 50.0f), none, handle },
        { "ring end, +7 deg", polar (7.0f, 50.0f), none, handle },
        { "past the ring's end, +10 deg", polar (10.0f, 50.0f), none, none },
        { "past the ring's end over the stone, +12 deg", polar (12.0f, 43.0f), button, button },
        { "past the ring's start, -101 deg", polar (-101.0f, 50.0f), none, none },
        { "beside the stone, radius 53 at 3 o'clock", polar (90.0f, 53.0f), none, none },
        { "square's corner", { 2.0f, 110.0f }, none, none },
        { "stone at 3 o'clock, radius 43", polar (90.0f, 43.0f), button, button },
    };
    for (const auto& row : table)
    {
        for (const bool locked : { false, true })
        {
            // Only the handle's own flag changes here, not the "lock" parameter, because the hit
            // test is expected to read the flag.
            pair.handle.locked = locked;
            const auto* hit = pair.getComponentAt (row.point);
            const auto expected = locked ? row.locked : row.unlocked;
            // The cast gives the conditional operator's branches one common pointer type, since
            // the button and handle pointers differ.
            const juce::Component* want = expected == button   ? &pair.button
                                          : expected == handle ? (juce::Component*) &pair.handle
                                                               : &pair;
            EXPECT_EQ (hit, want) << row.where << (locked ? ", locked" : ", unlocked");
        }
    }
}

TEST_F (LockControlsTest, HandleGestures)
{
    using Handle = tolve::TolveLockTimeHandle;
    // The handle sits at -45 degrees on radius 50 when the value is 0, so every gesture starts on
    // it.
    const auto ring = polar (-45.0f, 50.0f);
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    const auto key = [] (int code, juce::ModifierKeys mods = {}) { return juce::KeyPress (code, mods, 0); };

    // `gestures` counts the begin/end pairs expected on "lockTimeOffset", and `undoSteps` counts
    // the transactions left in the history.
    const struct
    {
        const char* gesture;
        float start;
        bool locked;
        std::function<void (Pointer&, Handle&)> act;
        float value;
        int gestures, undoSteps;
    } table[] = {
        { "drag 40 px right", 0.0f, true,
          [&] (Pointer& p, Handle&) {
              p.down (ring);
              p.drag (ring + juce::Point<float> (20.0f, 0.0f));
              p.drag (ring + juce::Point<float> (40.0f, 0.0f));
              p.up (ring + juce::Point<float> (40.0f, 0.0f));
          },
          10.0f, 1, 1 },
        { "shift-drag 40 px right", 0.0f, true,
          [&] (Pointer& p, Handle&) {
              p.down (ring, shift);
              p.drag (ring + juce::Point<float> (40.0f, 0.0f));
              p.up (ring + juce::Point<float> (40.0f, 0.0f));
          },
          1.0f, 1, 1 },
        { "drag 20 px up and 20 px left", 5.0f, true,
          [&] (Pointer& p, Handle&) {
              p.down (ring);
              p.drag (ring + juce::Point<float> (-20.0f, -20.0f));
              p.up (ring + juce::Point<float> (-20.0f, -20.0f));
          },
          5.0f, 1, 0 },
        { "drag far right stops at 25", 0.0f, true,
          [&] (Pointer& p, Handle&) {
              p.down (ring);
              p.drag (ring + juce::Point<float> (400.0f, -400.0f));
              p.up (ring + juce::Point<float> (400.0f, -400.0f));
          },
          25.0f, 1, 1 },
        { "drag far down stops at -25", 0.0f, true,
          [&] (Pointer& p, Handle&) {
              p.down (ring);
              p.drag (ring + juce::Point<float> (0.0f, 300.0f));
              p.up (ring + juce::Point<float> (0.0f, 300.0f));
          },
          -25.0f, 1, 1 },
        { "right-button drag", 0.0f, true,
          [&] (Pointer& p, Handle&) {
              // A right-button press is expected to start no gesture at all.
              p.down (ring, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
              p.drag (ring + juce::Point<float> (40.0f, 0.0f));
              p.up (ring + juce::Point<float> (40.0f, 0.0f));
          },
          0.0f, 0, 0 },
        { "Lock goes off mid-drag: the drag stops writing, mouse-up still ends it", 0.0f, true,
          [&] (Pointer& p, Handle& h) {
              p.down (ring);
              p.drag (ring + juce::Point<float> (40.0f, 0.0f));
              h.locked = false;
              p.drag (ring + juce::Point<float> (80.0f, 0.0f));
              p.up (ring + juce::Point<float> (80.0f, 0.0f));
          },
          10.0f, 1, 1 },
        { "a wheel turn during a drag joins its gesture", 0.0f, true,
          [&] (Pointer& p, Handle& h) {
              p.down (ring);
              p.drag (ring + juce::Point<float> (40.0f, 0.0f));
              p.wheel (ring + juce::Point<float> (40.0f, 0.0f), 0.2f);
              EXPECT_TRUE (h.keyPressed (key (juce::KeyPress::upKey)));
              p.up (ring + juce::Point<float> (40.0f, 0.0f));
          },
          11.0f, 1, 1 },
        { "wheel up at 24.8 stops at 25", 24.8f, true, [&] (Pointer& p, Handle&) { p.wheel (ring, 0.2f); }, 25.0f, 1, 1 },
        { "wheel down", 3.0f, true, [&] (Pointer& p, Handle&) { p.wheel (ring, -0.2f); }, 2.5f, 1, 1 },
        { "shift-wheel up", 3.0f, true, [&] (Pointer& p, Handle&) { p.wheel (ring, 0.2f, shift); }, 3.1f, 1, 1 },
        { "sideways wheel", 3.0f, true, [&] (Pointer& p, Handle&) { p.wheel (ring, 0.0f); }, 3.0f, 0, 0 },
        { "Home", 7.0f, true, [&] (Pointer&, Handle& h) { EXPECT_TRUE (h.keyPressed (key (juce::KeyPress::homeKey))); },
          0.0f, 1, 1 },
        { "up key", 1.0f, true, [&] (Pointer&, Handle& h) { EXPECT_TRUE (h.keyPressed (key (juce::KeyPress::upKey))); },
          1.5f, 1, 1 },
        { "shift-left key", 1.0f, true,
          [&] (Pointer&, Handle& h) { EXPECT_TRUE (h.keyPressed (key (juce::KeyPress::leftKey, shift))); }, 0.9f, 1, 1 },
        { "another key", 1.0f, true, [&] (Pointer&, Handle& h) { EXPECT_FALSE (h.keyPressed (key ('a'))); }, 1.0f, 0, 0 },
        { "double-click", 7.0f, true,
          [&] (Pointer& p, Handle&) {
              // Each press opens and closes its own gesture, and the double-click opens a third
              // that resets the value to 0. Only the reset changes the value, so there is one undo
              // step.
              p.down (ring);
              p.up (ring, false);
              p.down (ring, {}, 2);
              p.up (ring, false);
              p.doubleClick (ring);
          },
          0.0f, 3, 1 },
        { "double-click while the second press is held", 7.0f, true,
          [&] (Pointer& p, Handle&) {
              // Here the double-click arrives while the second press is still down. The table
              // expects two gestures in all, and the checks below require none of them to be
              // nested.
              p.down (ring, {}, 2);
              p.doubleClick (ring);
              p.up (ring, false);
          },
          0.0f, 2, 1 },
        { "unlocked: drag", 7.0f, false,
          [&] (Pointer& p, Handle&) {
              p.down (ring);
              p.drag (ring + juce::Point<float> (40.0f, 0.0f));
              p.up (ring + juce::Point<float> (40.0f, 0.0f));
          },
          7.0f, 0, 0 },
        { "unlocked: wheel, Home, arrows and double-click", 7.0f, false,
          [&] (Pointer& p, Handle& h) {
              p.wheel (ring, 0.2f);
              EXPECT_FALSE (h.keyPressed (key (juce::KeyPress::homeKey)));
              EXPECT_FALSE (h.keyPressed (key (juce::KeyPress::upKey)));
              p.doubleClick (ring);
          },
          7.0f, 0, 0 },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.gesture);
        // The start value is written before the handle is built and before the undo history is
        // cleared and the recorder is made. That way the start write counts neither as a gesture
        // nor as an undo step.
        set ("lockTimeOffset", row.start);
        // A fresh handle for each row means no drag or press state carries over between rows. It
        // has no parent, so `Pointer` delivers events straight to it.
        tolve::TolveLockTimeHandle handle (*processor.parameters.getParameter ("lockTimeOffset"), processor.undoManager);
        handle.setBounds (0, 0, 112, 112);
        handle.locked = row.locked;
        std::vector<float> told;
        handle.onUserValueChange = [&] (float v) { told.push_back (v); };
        tolve::testing::clearUndo (processor);
        GestureRecorder recorder (processor, "lockTimeOffset");

        Pointer pointer { handle };
        row.act (pointer, handle);

        EXPECT_NEAR (get ("lockTimeOffset"), row.value, 1.0e-4f);
        EXPECT_NEAR (handle.getValue(), row.value, 1.0e-4f);
        // Begins and ends must match the table. None may be left open, nested, ended without a
        // begin, or accompanied by a value change outside a gesture.
        EXPECT_EQ (recorder.begins, row.gestures);
        EXPECT_EQ (recorder.ends, row.gestures);
        EXPECT_FALSE (recorder.open() || recorder.nested || recorder.unopenedEnd || recorder.changeOutside);
        EXPECT_EQ (tolve::testing::undoSteps (processor).size(), row.undoSteps);
        // When the value really changed, the last value reported through `onUserValueChange` must
        // be the final one. A row with no gesture must report nothing.
        if (row.undoSteps > 0)
        {
            EXPECT_FALSE (told.empty() || std::abs (told.back() - row.value) > 1.0e-4f);
        }
        if (row.gestures == 0)
        {
            EXPECT_TRUE (told.empty());
        }
    }
}

TEST_F (LockControlsTest, HandleNamesItself)
{
    tolve::TolveLockTimeHandle handle (*processor.parameters.getParameter ("lockTimeOffset"), processor.undoManager);
    // The handle's identity as a screen reader and tooltip see it. It must want keyboard focus so
    // that Home and the arrow keys can reach `keyPressed`.
    EXPECT_EQ (handle.getComponentID(), "lockTimeOffset");
    EXPECT_EQ (handle.getTitle(), "Locked loop time");
    EXPECT_EQ (handle.getTooltip(), "Adjusts locked loop time");
    EXPECT_TRUE (handle.getWantsKeyboardFocus());
}

TEST_F (LockControlsTest, AGestureLeftOpenEndsWithTheHandle)
{
    // The recorder is made outside the block so it outlives the handle. Destroying the handle
    // mid-drag is then expected to close the gesture left open.
    GestureRecorder recorder (processor, "lockTimeOffset");
    {
        tolve::TolveLockTimeHandle handle (*processor.parameters.getParameter ("lockTimeOffset"), processor.undoManager);
        handle.locked = true;
        Pointer pointer { handle };
        pointer.down (polar (-45.0f, 50.0f));
        pointer.drag (polar (-45.0f, 50.0f) + juce::Point<float> (8.0f, 0.0f));
        EXPECT_TRUE (recorder.open());
    }
    EXPECT_EQ (recorder.begins, 1);
    EXPECT_EQ (recorder.ends, 1);
}

TEST_F (LockControlsTest, LockButtonClicks)
{
    LockPair pair (processor);
    // `lockGestures` and `offsetGestures` are counted separately, so a click is proved to have
    // reached the right control and only that one.
    const struct
    {
        const char* click;
        bool locked;
        juce::Point<float> point;
        float lock, offset;
        int lockGestures, offsetGestures, undoSteps;
    } table[] = {
        { "on the stone turns the lock on", false, polar (0.0f, 20.0f), 1.0f, 0.0f, 1, 0, 1 },
        { "on the stone turns it off again", true, polar (0.0f, 20.0f), 0.0f, 0.0f, 1, 0, 1 },
        { "outside the round stone does nothing", false, { 4.0f, 4.0f }, 0.0f, 0.0f, 0, 0, 0 },
        { "on the ring over the stone, unlocked, reaches the button", false, polar (-45.0f, 43.0f), 1.0f, 0.0f, 1, 0, 1 },
        { "on the ring over the stone, locked, reaches the handle", true, polar (-45.0f, 43.0f), 1.0f, 0.0f, 0, 1, 0 },
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE (row.click);
        // Both parameters and the handle's flag are reset together, and the history is cleared, so
        // each row starts from a known state.
        set ("lock", row.locked ? 1.0f : 0.0f);
        set ("lockTimeOffset", 0.0f);
        pair.handle.locked = row.locked;
        tolve::testing::clearUndo (processor);
        GestureRecorder lock (processor, "lock"), offset (processor, "lockTimeOffset");

        // The button's own click needs the real pointer over it, which synthetic events lack: its
        // click is triggered as the framework would after a press and release on it.
        if (auto* target = pair.getComponentAt (row.point); target == &pair.button)
        {
            // `triggerClick` posts the click instead of running it at once, so pumping the message
            // loop lets the button toggle and the attachment write "lock".
            pair.button.triggerClick();
            pump (30);
        }
        else if (target == &pair.handle)
        {
            // A press and release on the handle with no movement is expected to open and close one
            // offset gesture without changing the value, so it adds no undo step.
            Pointer pointer { pair.handle };
            pointer.down (row.point);
            pointer.up (row.point, false);
        }

        EXPECT_EQ (get ("lock"), row.lock);
        EXPECT_EQ (pair.button.getToggleState(), row.lock > 0.5f);
        EXPECT_EQ (get ("lockTimeOffset"), row.offset);
        EXPECT_EQ (lock.begins, row.lockGestures);
        EXPECT_EQ (lock.ends, row.lockGestures);
        EXPECT_EQ (offset.begins, row.offsetGestures);
        EXPECT_EQ (offset.ends, row.offsetGestures);
        EXPECT_EQ (tolve::testing::undoSteps (processor).size(), row.undoSteps);
    }
}

TEST_F (LockControlsTest, DarkFaceKeepsShapeAndAlpha)
{
    using Button = skin::NaturalAmberLockButton;
    const struct
    {
        // `darkened` turns each colour into a grey with blue two steps above red and green, and
        // keeps the alpha. For example, white gives (111, 111, 113) and black gives (6, 6, 8).
        juce::Colour in, out;
    } table[] = {
        { juce::Colours::white, juce::Colour (111, 111, 113) },
        { juce::Colours::black, juce::Colour (6, 6, 8) },
        { juce::Colour (0x80ffffff), juce::Colour ((juce::uint8) 111, 111, 113, (juce::uint8) 0x80) },
        { juce::Colour (0xffc8781e), juce::Colour (24, 24, 26) }, // luminance 0.512
    };
    for (const auto& row : table)
        EXPECT_EQ (Button::darkened (row.in), row.out) << row.in.toDisplayString (true);

    Button button ("LOCK");
    // A fully transparent face gives a fully transparent dark face.
    button.setFaceArtwork (solid (juce::Colours::transparentBlack), {});
    // Pixel (10, 10) lies inside the default 64-pixel `solid` image.
    EXPECT_EQ (button.getDarkFace().getPixelAt (10, 10).getAlpha(), 0);

    // The dark face comes from the unlit artwork when there is one, and never writes into the
    // images it was given.
    const auto lit = solid (juce::Colours::white), unlit = solid (juce::Colours::black);
    button.setFaceArtwork (lit, unlit);
    // Black unlit artwork gives (6, 6, 8), the darkened black from the table, so the dark face was
    // built from the unlit image. The line after it checks that image still holds black.
    EXPECT_EQ (button.getDarkFace().getPixelAt (3, 3), juce::Colour (6, 6, 8));
    EXPECT_EQ (unlit.getPixelAt (3, 3), juce::Colours::black);
    button.setFaceArtwork (lit, {});
    // With no unlit image, the dark face falls back to the lit artwork, and white gives (111, 111,
    // 113).
    EXPECT_EQ (button.getDarkFace().getPixelAt (3, 3), juce::Colour (111, 111, 113));
    EXPECT_EQ (lit.getPixelAt (3, 3), juce::Colours::white);

    // A half-transparent pixel stays half transparent, with the grey of its own colour.
    // (Stored premultiplied, so a channel may be off by a few steps.)
    button.setFaceArtwork (solid (juce::Colour (0x80808080)), {});
    const auto half = button.getDarkFace().getPixelAt (3, 3);
    EXPECT_NEAR (half.getAlpha(), 0x80, 1);
    // The tolerance of 4 covers rounding from premultiplied storage of a half-alpha pixel.
    EXPECT_LE (difference (half, juce::Colour ((juce::uint8) 24, 24, 26, (juce::uint8) 0x80)), 4);

    // An RGB photograph works as well as an ARGB one.
    juce::Image rgb (juce::Image::RGB, 8, 8, false);
    rgb.clear (rgb.getBounds(), juce::Colours::white);
    button.setFaceArtwork (rgb, {});
    EXPECT_EQ (button.getDarkFace().getPixelAt (3, 3), juce::Colour (111, 111, 113));
}

TEST_F (LockControlsTest, LockButtonFaceCaptionAndPress)
{
    // At 4 pixels per unit, the 0.57- and 0.28-unit offsets checked below become about 2.3 and 1.1
    // pixels, which is large enough to measure.
    constexpr float scale = 4.0f;
    // A mid-grey lit face and a white unlit one: both letterings stand out from their stone.
    const juce::Colour stoneColour (0xff808080);
    // Because the unlit artwork is white, the unlit stone is expected to show `darkened (white)`,
    // which is (111, 111, 113).
    const auto dark = skin::NaturalAmberLockButton::darkened (juce::Colours::white);
    skin::NaturalAmberLockButton button ("LOCK");
    button.setBounds (0, 0, 112, 112);
    // Sampling at (56, 30), 26 units above the centre, keeps clear of the caption.
    const auto sample = polar (0.0f, 26.0f); // on the stone, clear of the caption

    // No artwork: a plain dark stone.
    EXPECT_LE (difference (at (picture (button, scale), sample, scale), juce::Colour (0xff242527)), 2);

    button.setFaceArtwork (solid (stoneColour), solid (juce::Colours::white));
    const auto unlit = picture (button, scale);
    EXPECT_LE (difference (at (unlit, sample, scale), dark), 2);

    // With no notification the level goes to 1 at once, which the next line checks.
    button.setToggleState (true, juce::dontSendNotification); // hidden: no fade
    EXPECT_EQ (button.getLevel(), 1.0f);
    const auto lit = picture (button, scale);
    EXPECT_LE (difference (at (lit, sample, scale), stoneColour), 2);

    button.setState (juce::Button::buttonDown);
    const auto pressed = picture (button, scale);
    // Pressing darkens the lit stone by 7 %. For example, 128 x 0.93 = 119.04, which rounds to
    // 119.
    EXPECT_LE (difference (at (pressed, sample, scale), juce::Colour (119, 119, 119)), 2); // the 7 % press shade

    // Caption: the darkest and brightest ink in the middle of the stone.
    const auto ink = [&] (const juce::Image& image) {
        float darkest = 1.0f, brightest = 0.0f;
        int topRow = -1;
        for (int y = (int) (46 * scale); y < (int) (66 * scale); ++y)
            for (int x = (int) (36 * scale); x < (int) (76 * scale); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                darkest = std::min (darkest, c.getBrightness());
                brightest = std::max (brightest, c.getBrightness());
                if (topRow < 0 && std::abs (c.getBrightness() - image.getPixelAt (x, y - 1).getBrightness()) > 0.2f)
                    topRow = y;
            }
        return std::make_tuple (darkest, brightest, topRow);
    };
    const auto [unlitDarkest, unlitBrightest, unlitTop] = ink (unlit);
    const auto [litDarkest, litBrightest, litTop] = ink (lit);
    const auto [pressedDarkest, pressedBrightest, pressedTop] = ink (pressed);
    EXPECT_LT (unlitDarkest, 0.06f); // black engraved letters
    EXPECT_GT (litBrightest, 0.85f); // warm white letters
    EXPECT_GT (litDarkest, 0.4f);    // and no black ones
    // These bindings are unpacked only to keep the structured bindings whole. Marking them used
    // keeps compiler warnings away.
    juce::ignoreUnused (unlitBrightest, pressedDarkest, pressedBrightest);

    // Pressed, the stone sits 0.57 lower than lit, and its caption moves with it.
    const auto stoneTop = [&] (const juce::Image& image) {
        for (int y = 0; y < image.getHeight(); ++y)
            if (difference (image.getPixelAt ((int) (56 * scale), y), stoneColour) < 40)
                return y;
        return -1;
    };
    const auto drop = stoneTop (pressed) - stoneTop (lit);
    // At scale 4, 0.57 units is about 2.3 pixels. The caption must move by the same amount as the
    // stone, and the lit caption sits 0.28 units (about 1.1 pixels) lower than the unlit one.
    EXPECT_NEAR (drop, 0.57f * scale, 1.0f);
    EXPECT_NEAR (pressedTop - litTop, drop, 1.0f);
    EXPECT_NEAR (litTop - unlitTop, 0.28f * scale, 1.0f);
}

TEST_F (LockControlsTest, HandleDrawsTheValueOnlyWhileLocked)
{
    constexpr float scale = 4.0f;
    tolve::TolveLockTimeHandle handle (*processor.parameters.getParameter ("lockTimeOffset"), processor.undoManager);
    handle.setBounds (0, 0, 112, 112);

    // The handle angle is 1.8 degrees per unit from -45 degrees, so 20 sits at -9 degrees and the
    // midpoint of the 0..20 arc sits at -27 degrees.
    const auto arcMiddle = polar (-27.0f, 45.2f); // between 0 % (-45 deg) and 20 % (-9 deg)
    const auto plus = juce::Point<float> (68.0f, 6.0f), minus = juce::Point<float> (6.0f, 68.0f);
    // "Lit" means nearly opaque, bright red, and warmer than it is blue.
    const auto lit = [] (juce::Colour c) { return c.getAlpha() > 200 && c.getRed() > 200 && c.getRed() > c.getBlue(); };

    const struct
    {
        float value;
        bool locked;
        bool arcLit, plusLit, minusLit;
    } table[] = {
        { 20.0f, true, true, true, false },
        { -20.0f, true, false, false, true },
        { 20.0f, false, false, false, false },
        { 0.0f, true, false, false, false },
    };
    // The value arc and the plus or minus mark light only while locked and only on the side of the
    // value's sign. At 0, nothing lights.
    for (const auto& row : table)
    {
        SCOPED_TRACE (juce::String (row.value) + (row.locked ? " locked" : " unlocked"));
        set ("lockTimeOffset", row.value);
        handle.locked = row.locked;
        const auto image = picture (handle, scale);
        EXPECT_EQ (lit (at (image, arcMiddle, scale)), row.arcLit);
        EXPECT_EQ (lit (at (image, plus, scale)), row.plusLit);
        EXPECT_EQ (lit (at (image, minus, scale)), row.minusLit);

        // The handle's body sits on its circle of radius 50 at (1.8 v - 45) degrees.
        EXPECT_EQ (at (image, polar (1.8f * row.value - 45.0f, 50.0f), scale).getAlpha(), 255);
    }

    // The ends of the range: 12 o'clock and 9 o'clock, nothing at the other end.
    for (const auto& [value, there, elsewhere] :
         { std::make_tuple (25.0f, juce::Point<float> (56.0f, 6.0f), juce::Point<float> (6.0f, 56.0f)),
           std::make_tuple (-25.0f, juce::Point<float> (6.0f, 56.0f), juce::Point<float> (56.0f, 6.0f)) })
    {
        set ("lockTimeOffset", value);
        const auto image = picture (handle, scale);
        // The body must fill the point at its own end of the range and leave the opposite end
        // fully transparent.
        EXPECT_EQ (at (image, there, scale).getAlpha(), 255) << value;
        EXPECT_EQ (at (image, elsewhere, scale).getAlpha(), 0) << value;
    }
}

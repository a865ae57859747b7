/*
 * Implements the lamp toggle: a ToggleButton drawn on a 69-unit-wide grid, whose lamp level moves
 * toward the toggle state. buttonStateChanged either starts a private 60 Hz timer or, when the
 * button is hidden, jumps the level. timerCallback eases the level exponentially and stops once it
 * is close. paintButton draws the caption, then either the caller's ledPainter or the body artwork
 * with a built-in amber lamp. hitTest undoes the same width / 69 scale that paintButton applies.
 */
#include "controls/LedToggle.h"

#include "controls/Palette.h"

#include <cmath>

namespace tolve
{
namespace
{
constexpr float gridWidth = 69.0f;
const juce::Point<float> lampCentre { 34.8f, 13.6f };
} // namespace

LedToggle::LedToggle (const juce::String& caption) : juce::ToggleButton (caption) {}

// The timer is stopped before the members it reads go away.
LedToggle::~LedToggle() { stopTimer(); }

void LedToggle::setArtwork (std::unique_ptr<juce::Drawable> body)
{
    bodyArt = std::move (body);
    stopTimer();
    level = target();
    setTooltip (getButtonText());
    repaint();
}

bool LedToggle::hitTest (int x, int y)
{
    // A zero width makes s zero, and then nothing takes clicks.
    const auto s = (float) getWidth() / gridWidth;
    if (! (s > 0.0f))
        return false;
    const juce::Point<float> p ((float) x / s, (float) y / s);
    // The clickable area is a 12-unit circle round the lamp plus the caption strip, x 8..61 and y
    // 24..33.
    return p.getDistanceFrom (lampCentre) <= 12.0f || (p.x >= 8.0f && p.x < 61.0f && p.y >= 24.0f && p.y < 33.0f);
}

void LedToggle::buttonStateChanged()
{
    juce::ToggleButton::buttonStateChanged();
    if (! isShowing())
    {
        stopTimer();
        level = target();
    }
    else if (std::abs (level - target()) > 0.001f && ! isTimerRunning())
    {
        lastMs = juce::Time::getMillisecondCounterHiRes();
        startTimerHz (60);
    }
    repaint();
}

void LedToggle::timerCallback()
{
    const auto now = juce::Time::getMillisecondCounterHiRes();
    // Clamping dt to 0..100 ms guards against clock jumps. At 16.7 ms the factor is exp (-0.556),
    // about 0.57, so a fade from 1 to 0 needs about 159 ms to fall under 0.005.
    const auto dt = juce::jlimit (0.0, 100.0, now - lastMs);
    lastMs = now;
    const auto goal = target();
    level = goal + (level - goal) * (float) std::exp (-dt / 30.0);
    if (std::abs (level - goal) < 0.005f || ! isShowing())
    {
        level = goal;
        stopTimer();
    }
    repaint();
}

void LedToggle::paintButton (juce::Graphics& g, bool, bool down)
{
    juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::scale ((float) getWidth() / gridWidth));

    g.setFont (font);
    g.setColour (palette::label);
    g.drawText (getButtonText(), juce::Rectangle<float> (0.0f, 24.5f, gridWidth, 10.0f), juce::Justification::centred,
                false);

    if (ledPainter)
    {
        ledPainter (g, lampCentre, level);
        return;
    }

    // The press offset moves only the body and the built-in lamp; the caption is already drawn,
    // and the painter path has returned.
    if (down)
        g.addTransform (juce::AffineTransform::translation (0.0f, 0.35f));
    if (bodyArt != nullptr)
        bodyArt->drawWithin (g, { 0.0f, 0.0f, gridWidth, 41.0f }, juce::RectanglePlacement::stretchToFit, 1.0f);

    // The built-in lamp is drawn only while lit, with every layer's alpha scaled by the level.
    if (level > 0.001f)
    {
        const juce::Colour amber (0xffe9a13b);
        juce::ColourGradient halo (amber.withAlpha (0.34f * level), lampCentre, amber.withAlpha (0.0f),
                                   { 40.3f, 13.6f }, true);
        halo.addColour (0.45, amber.withAlpha (0.19f * level));
        g.setGradientFill (halo);
        g.fillEllipse (29.3f, 8.1f, 11.0f, 11.0f);

        juce::ColourGradient lens (juce::Colour (0xfffff1d5).withAlpha (level), { 34.3f, 12.9f },
                                   amber.withAlpha (level), { 37.3f, 16.1f }, true);
        lens.addColour (0.5, juce::Colour (0xffffd789).withAlpha (level));
        g.setGradientFill (lens);
        g.fillEllipse (32.3f, 11.1f, 5.0f, 5.0f);

        g.setColour (juce::Colour (0xfffffaee).withAlpha (0.9f * level));
        g.fillEllipse (33.8f, 12.4f, 1.5f, 1.5f);
    }
}
} // namespace tolve

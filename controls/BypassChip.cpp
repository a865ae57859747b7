/*
 * Binds the bypass parameter through a ParameterAttachment. The attachment's callback mirrors the
 * parameter into the bypassed flag and repaints. Clicks and keys call toggle, which writes the
 * opposite value back. The chip is painted as a square-left, rounded-right bar segment with a
 * power glyph scaled to its height.
 */
#include "controls/BypassChip.h"

#include "controls/BarSegment.h"
#include "controls/Palette.h"

namespace tolve
{
BypassChip::BypassChip (juce::RangedAudioParameter& parameter, juce::UndoManager* undoManager)
    : attachment (
        parameter,
        [this] (float v) {
            // Anything above 0.5 counts as bypassed.
            bypassed = v > 0.5f;
            repaint();
        },
        undoManager)
{
    setWantsKeyboardFocus (true);
    setTitle ("Power");
    // Runs the callback once now, so bypassed matches the parameter before the first paint.
    attachment.sendInitialUpdate();
}

// Writes 1 or 0 from the cached flag; the flag itself changes only when the attachment reports
// back.
void BypassChip::toggle() { attachment.setValueAsCompleteGesture (bypassed ? 0.0f : 1.0f); }

// Any release counts, also after a drag: the chip has no pressed look to cancel from.
void BypassChip::mouseUp (const juce::MouseEvent&) { toggle(); }

bool BypassChip::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::spaceKey) || key.isKeyCode (juce::KeyPress::returnKey))
    {
        toggle();
        return true;
    }
    return false;
}

void BypassChip::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    drawBarSegment (g, b, 4.8f, false, true, false);

    // Removes the 0.6-pixel rim on each side, matching drawBarSegment's inset, so the glyph
    // centres on the face.
    const auto w = std::max (b.getWidth() - 1.2f, 0.0f), h = std::max (b.getHeight() - 1.2f, 0.0f);
    const auto cx = b.getX() + 0.6f + w / 2.0f, cy = b.getY() + 0.6f + h / 2.0f;
    // A face 22.8 high gives r = 2.85 and a stroke width of max(0.77, 0.9) = 0.9.
    const auto r = 0.125f * h;

    juce::Path glyph;
    // The arc stops short of the top on both sides, leaving an opening for the stem drawn next.
    glyph.addCentredArc (cx, cy, r, r, 0.0f, 0.6283185f, 5.654867f, true);
    glyph.startNewSubPath (cx, cy - 1.18f * r);
    glyph.lineTo (cx, cy - 0.18f * r);

    const auto stroke = [&] (float width, juce::Colour colour) {
        g.setColour (colour);
        g.strokePath (glyph, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    };
    const auto sw = std::max (0.27f * r, 0.9f);
    if (bypassed)
    {
        stroke (sw, palette::outline);
    }
    else
    {
        // A wide faint stroke under the solid one makes the lit glyph glow.
        stroke (3.0f * sw, palette::ledGreen.withAlpha (0.22f));
        stroke (sw, palette::ledGreen);
    }
}
} // namespace tolve

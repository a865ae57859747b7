#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

namespace tolve
{
// The large delay-time knob: one control for "Delay Time" (free) or "Division" (sync), switched by
// "Tempo Sync". The mode is frozen at the press, so a drag keeps editing the parameter it started
// on even when sync flips meanwhile, and the knob shows that parameter until the release.
class DualModeKnob : public juce::Component
{
public:
    DualModeKnob (juce::RangedAudioParameter& time, juce::RangedAudioParameter& division,
                  juce::RangedAudioParameter& sync, std::unique_ptr<juce::Drawable> plate,
                  std::unique_ptr<juce::Drawable> dot, juce::UndoManager* undoManager);
    ~DualModeKnob() override;

    std::function<void (juce::RangedAudioParameter&)> onValueEntryRequest;
    std::function<juce::String()> valueTextProvider;
    std::function<void()> onValueChange;
    juce::Font font;
    juce::Colour accent { 0xffe9a13b };
    juce::Colour textColour { 0xffe8eaec };
    // Replace the built-in body (square, plate drawable, pointer angle) and sync lamp (centre, radius).
    std::function<void (juce::Graphics&, juce::Rectangle<float>, const juce::Drawable&, float)> platePainter;
    std::function<void (juce::Graphics&, juce::Point<float>, float)> dotPainter;
    bool showsValueText = true;

    std::array<juce::RangedAudioParameter*, 2> params;
    std::unique_ptr<juce::Drawable> plate, dot;
    juce::Image material;

    juce::ParameterAttachment timeAttachment, divisionAttachment, syncAttachment;

    bool syncMode = false;
    std::array<float, 2> values {};
    float dragStartNormalised = 0.0f;
    juce::Point<float> dragStartPosition;
    bool dragging = false;
    bool dragMode = false;

    // The mode being edited or shown: the one frozen at the press while dragging.
    bool activeMode() const { return dragging ? dragMode : syncMode; }
    juce::RangedAudioParameter& activeParam() const;
    juce::ParameterAttachment& activeAttachment();

    // The active parameter's last reported value, 0..1.
    float normalised() const;
    void setNormalised (float n);

    juce::Rectangle<float> plateBounds() const;

    // The pointer angle in radians (0 up, clockwise) for a normalised value: about -135 to +135 degrees.
    static float pointerAngle (float normalised);
    // The frame of a 241-frame bank that shows the knob at each division, by division index.
    static std::array<int, 11> detentFrames();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void paint (juce::Graphics&) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;

private:
    void changeBy (float delta);
    void endDrag();

    float dragTarget = 0.0f;
    bool dragFine = false;
    bool focusShown = false;
};
} // namespace tolve

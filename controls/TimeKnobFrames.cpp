/*
 * Draws the sculpted time-knob body from the shared frame bank. The constructor hands the picker
 * an aliasing pointer to the bank's cache, which shares the bank's ownership; that relies on bank
 * being declared before picker. drawBody asks the picker for the frame for the pointer angle,
 * draws whatever image it returns, and hands the pick back to the caller.
 */
#include "controls/TimeKnobFrames.h"

namespace tolve
{
TimeKnobFrames::TimeKnobFrames (artwork::FrameWorker& worker,
                                std::shared_ptr<const skin::graphite::SculptedTimeKnob> bankToUse)
    : bank (std::move (bankToUse)), picker (worker, std::shared_ptr<const artwork::FrameCache> (bank, &bank->cache()))
{
}

int TimeKnobFrames::frameFor (float angle) { return vuvazod::knob::frameIndexForAngle ((double) angle); }

artwork::FramePicker::Pick TimeKnobFrames::drawBody (juce::Graphics& g, juce::Rectangle<float> knobSquare, float angle,
                                                     DualModeKnob& knob)
{
    // In sync mode the knob only ever rests on the eleven detents: worth having all of them.
    std::vector<int> wanted;
    // Outside sync mode (activeMode false) the wanted list stays empty and only the current frame
    // is asked for.
    if (knob.activeMode())
        for (const auto frame : DualModeKnob::detentFrames())
            wanted.push_back (frame);

    const auto pick = picker.pick (knob, frameFor (angle), wanted);
    // With no image yet, nothing is drawn and the empty pick is returned as it is.
    if (! pick.image.isValid())
        return pick;

    juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // 0.354089 of the square's width is the knob radius, the same factor the tactile plate uses.
    // For example, a square 100 wide gives a body 0.354089 x 2 x 1.29 x 100 = 91.4 across.
    const auto side = knobSquare.getWidth() * 0.354089f * 2.0f * 1.29f;
    g.drawImage (pick.image, juce::Rectangle<float> (side, side).withCentre (knobSquare.getCentre()),
                 juce::RectanglePlacement::stretchToFit, false);
    return pick;
}
} // namespace tolve

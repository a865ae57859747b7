#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tolve
{
// The small screen above the filter controls: the magnitude response of the output filter from
// 20 Hz to 20 kHz (log axis) between +18 and -30 dB, a guide and a dot at the cutoff, or an
// arrowhead at the edge the cutoff's response left the plot through. The editor's timer hands it
// what to show; it reads nothing itself and takes no mouse input.
class FilterCurve : public juce::Component
{
public:
    FilterCurve();

    // Each setter repaints only when what is drawn changes. Values the engine never runs with are
    // drawn as the nearest it does: a cutoff within 20 Hz ... 20 kHz, a resonance within 0 ... 1,
    // an unknown type as the high-pass. NaN, and a rate that is not a positive number, leave what
    // is shown (at first 20 Hz, resonance 0, high-pass, 48 kHz).
    void setCutoff (float hz); // the cutoff in use, moved by the filter envelope
    void setResonance (float resonance);
    void setType (int filterType); // 0 high-pass, 1 low-pass, 2 notch
    void setSampleRate (float hz);

    // The plotted response at a frequency in dB, before the plot clips it: the engine's filter,
    // and -100 dB at and above half the rate, where it has no response to show.
    float gainDbAt (float hz) const;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    float displayCutoffHz = 20.0f;
    float resonance = 0.0f;
    int type = 0;
    float sampleRate = 48000.0f;

    // What lies under and over the trace never changes with the filter: drawn once per size and
    // display scale, at the physical pixel scale.
    juce::Image under, over;
    float layerScale = 0.0f;

    template <typename T> void show (T& field, T value);
    void drawLayer (juce::Graphics&, juce::Image& layer, bool underTrace);
};
} // namespace tolve

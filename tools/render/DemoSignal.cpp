/*
 * Builds a stereo buffer, four seconds long, of eight notes, one on each half-second beat. Each
 * note is a sine plus 0.3 of its octave under an exponential decay, with successive notes panned
 * to opposite sides. A 10 ms noise burst is mixed equally into both channels at each note's start.
 */
#include "DemoSignal.h"

#include <cmath>

namespace render
{
juce::AudioBuffer<float> makeDemoSignal (double sampleRate)
{
    constexpr double seconds = 4.0;
    constexpr double beat = 0.5; // 120 BPM
    constexpr double notesHz[] = { 220.0, 329.63, 293.66, 392.0, 261.63, 349.23, 440.0, 196.0 };

    const auto length = static_cast<int> (seconds * sampleRate);
    juce::AudioBuffer<float> out (2, length);
    out.clear();

    juce::Random noise (20261212); // fixed seed: identical demo on every run
    for (int note = 0; note < 8; ++note)
    {
        const auto start = static_cast<int> (note * beat * sampleRate);
        // Even notes lean left: a pan of 0.3 sends 0.7 of the note to channel 0 and 0.3 to channel
        // 1.
        const auto pan = note % 2 == 0 ? 0.3f : 0.7f;
        const auto hz = notesHz[note];
        for (int i = start; i < length; ++i)
        {
            const auto t = (i - start) / sampleRate;
            // exp(-6t) drops below 1e-4 after ln(10000)/6 ≈ 1.54 s, which ends the note early; the
            // last note starts at 3.5 s, so the buffer's end cuts it first.
            const auto env = std::exp (-t * 6.0);
            if (env < 1.0e-4)
                break;
            const auto tone = std::sin (2.0 * juce::MathConstants<double>::pi * hz * t)
                              + 0.3 * std::sin (4.0 * juce::MathConstants<double>::pi * hz * t);
            const auto v = static_cast<float> (0.35 * env * tone);
            out.addSample (0, i, v * (1.0f - pan));
            out.addSample (1, i, v * pan);
        }
        // A short noise tick on each beat.
        for (int i = start; i < std::min (length, start + static_cast<int> (0.01 * sampleRate)); ++i)
        {
            const auto v = 0.2f * (noise.nextFloat() * 2.0f - 1.0f);
            out.addSample (0, i, v);
            out.addSample (1, i, v);
        }
    }
    return out;
}
} // namespace render

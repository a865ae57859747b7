#pragma once

#include <utility>
#include <vector>

namespace tolve
{
// A small stereo echo layered on a locked loop: two cross-coupled, low-passed, softly limited
// lines whose read positions drift with two very slow sines. "Jitter" mode plays at three
// quarters of the loop with wider drift; "alternate" mode plays at the loop length and moves its
// input from side to side on every pass.
class EvolvingEcho
{
public:
    static constexpr int capacity = 768388;
    static constexpr int longestEcho = 768386;

    EvolvingEcho();

    void reset() noexcept;
    // Called by prepareToPlay: resets when unlocked or when the rate changes, then sets the rate.
    void prepare (double sampleRate, bool keepRunning) noexcept;
    std::pair<float, float> process (float inL, float inR, float loopLength, bool active, bool jitter) noexcept;

    // A stretch of samples at once, with the arithmetic of process() on each in turn: the sines
    // first, then the sample-by-sample taps and low-passes, then the line writes. Only while
    // fading in, in the mode in force, and with echoes longer than twice the stretch (so no read
    // lands on a write of the same stretch): canRunStretch() tells, given the shortest loop
    // length of the stretch. The sines and tanh are the vector maths' (VectorMaths.h, its wide
    // build with `wideMaths`), a few units in the last place of a double from the library's.
    static constexpr int longestStretch = 64;
    bool canRunStretch (float shortestLoop, int count, bool active, bool jitter) const noexcept;
    void processStretch (const float* inL, const float* inR, const float* loopLength, int count, bool jitter,
                         float* outL, float* outR, bool wideMaths) noexcept;

    bool isIdle() const noexcept { return amount == 0.0 && echoFilled == 0; }

    std::vector<float> echoL, echoR;
    int echoWrite = 0;
    int echoFilled = 0;
    double echoRate = 48000.0;
    double lowpassCoeff;
    double amount = 0.0;
    double side = 0.5;
    double cycle = 0.0;
    bool mode = false;
    double lowpassL = 0.0, lowpassR = 0.0;
    double lfo1Phase = 0.0;
    double lfo2Phase = 1.3;

private:
    static float readTap (const float* line, int write, double delay, int filled) noexcept;
    // processStretch's work up to where a tap or low-pass stops being finite; how far it got.
    template <bool wide>
    int stretch (const float* inL, const float* inR, const float* loopLength, int count, float* outL, float* outR,
                 bool wideMaths) noexcept;
    int stretchWide (const float* inL, const float* inR, const float* loopLength, int count, float* outL,
                     float* outR) noexcept;
    void setRate (double sampleRate) noexcept;
    void updateSteps (double len, bool modeInForce) noexcept;
    void advanceDrift() noexcept; // both drift phases and the side cycle, one sample on

    // Per-sample steps, worked out when the rate (or the echo length and mode) last changed
    // rather than on every sample, with the same arithmetic.
    double lfo1Increment = 0.0, lfo2Increment = 0.0, fadeOutStep = 0.0, sideSlew = 0.0;
    double stepsLength = -1.0; // the echo length cycleStep and fadeInStep belong to; -1: none
    bool stepsMode = false;
    double cycleStep = 0.0, fadeInStep = 0.0;
};
} // namespace tolve

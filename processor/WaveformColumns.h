#pragma once

#include "processor/UiFeed.h"

#include <cstdint>

namespace tolve::feed
{
// The column peaks of the loop picture, and the last ones taken. The window of a loop stays put
// for a whole pass, so most pictures can reuse them: the engine's own writes since then (one per
// processed sample) tell whether any sampled point changed. Anything else that writes the loop
// buffer calls forget().
class WaveformColumns
{
public:
    // Column i covers [2 i L / 455, (2 i + 2) L / 455): 455, not 456, so the last column is a
    // little shorter than the others.
    static constexpr std::int64_t columnDivisor = 455;

    // The peaks of the `loop` samples from `start` of the two channels of a line of `length`.
    void take (const float* left, const float* right, int length, int start, int loop, std::int64_t processed,
               int writePosition, float* peaks) noexcept;
    void forget() noexcept { valid = false; }

private:
    bool stillHold (int start, int loop, std::int64_t processed, int writePosition, int length) const noexcept;

    bool valid = false;
    int lastStart = 0, lastLoop = 0, lastWritePosition = 0;
    std::int64_t lastProcessed = 0;
    float lastPeaks[WaveformSnapshot::numColumns] {};
};
} // namespace tolve::feed

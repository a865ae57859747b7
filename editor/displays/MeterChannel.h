#pragma once

namespace tolve
{
// One level meter's ballistics: the column jumps up at once and falls at 24 dB a second; the peak
// marker holds for a second, then falls at 12 dB a second; the clip light stays on for 1.5 s after
// the last block at full scale. Amplitudes are linear, times in seconds.
struct MeterChannel
{
    float level = 0.0f;
    float peak = 0.0f;
    float peakHold = 0.0f;
    float clipHold = 0.0f;

    // One tick of the editor's timer: `blockPeak` is the largest sample since the previous tick,
    // `seconds` the time since then. A peak that is negative or not finite counts as silence, and
    // a gap is taken as 0 ... 60 s, so a stalled host resets the meter instead of breaking it.
    void update (float blockPeak, double seconds) noexcept;
};
} // namespace tolve

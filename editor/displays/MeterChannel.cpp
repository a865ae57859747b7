/*
 * Advances one meter's column, held peak and clip light by the time since the last tick. Bad input
 * and bad stored values count as zero before anything decays.
 */
#include "editor/displays/MeterChannel.h"

#include <algorithm>
#include <cmath>

namespace tolve
{
namespace
{
// A fall of `db` decibels as a gain; from -100 dB on it is silence.
float fall (double db) { return db <= -100.0 ? 0.0f : (float) std::pow (10.0, db / 20.0); }

float usable (float v) { return std::isfinite (v) && v > 0.0f ? v : 0.0f; }
} // namespace

void MeterChannel::update (float blockPeak, double seconds) noexcept
{
    const auto x = usable (blockPeak);
    const auto dt = std::isfinite (seconds) ? std::clamp (seconds, 0.0, 60.0) : 0.0;
    level = usable (level);
    peak = usable (peak);
    peakHold = usable (peakHold);
    clipHold = usable (clipHold);

    // After 0.5 s the old level has fallen 12 dB, to about 0.25 of itself, unless the new block
    // peak is higher.
    level = std::max (level * fall (-24.0 * dt), x);

    if (x > 0.0f && x >= peak)
    {
        peak = x;
        peakHold = 1.0f;
    }
    else
    {
        // over is the part of the tick past the remaining hold. With 0.3 s held and a 0.5 s tick,
        // the peak falls for 0.2 s, or 2.4 dB.
        const auto over = std::max (dt - (double) peakHold, 0.0);
        peakHold = (float) std::max ((double) peakHold - dt, 0.0);
        peak = std::max (peak * fall (-12.0 * over), x);
    }

    clipHold = x >= 1.0f ? 1.5f : (float) std::max ((double) clipHold - dt, 0.0);

    // Below 0.001 (-60 dB) the values snap to zero. A cleared peak also drops its hold.
    if (level < 0.001f)
        level = 0.0f;
    if (peak < 0.001f)
        peak = peakHold = 0.0f;
}
} // namespace tolve

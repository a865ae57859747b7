#include "processor/WaveformColumns.h"

#include <algorithm>
#include <cmath>

namespace tolve::feed
{
// The same window, and none of the engine's writes since (one per processed sample, moving on
// from the write position then) landed inside it.
bool WaveformColumns::stillHold (int start, int loop, std::int64_t processed, int writePosition, int length) const noexcept
{
    if (! valid || start != lastStart || loop != lastLoop)
        return false;
    const auto written = processed - lastProcessed;
    if (written <= 0 || written >= length)
        return false;
    const auto count = static_cast<int> (written);
    if ((lastWritePosition + count) % length != writePosition)
        return false;
    // Relative to the old write position the writes cover [0, count), the window [gap, gap + loop).
    const auto gap = (start - lastWritePosition + length) % length;
    return gap >= count && gap + loop <= length;
}

void WaveformColumns::take (const float* left, const float* right, int length, int start, int loop,
                            std::int64_t processed, int writePosition, float* peaks) noexcept
{
    constexpr auto columns = WaveformSnapshot::numColumns;
    if (stillHold (start, loop, processed, writePosition, length))
    {
        std::copy (lastPeaks, lastPeaks + columns, peaks);
    }
    else
    {
        const auto loop64 = static_cast<std::int64_t> (loop);
        for (int i = 0; i < columns; ++i)
        {
            const auto a = static_cast<int> ((2 * i * loop64) / columnDivisor);
            auto b = static_cast<int> (((2 * i + 2) * loop64) / columnDivisor);
            b = std::max (b, a + 1);
            b = std::min (b, loop);
            const int stride = std::max (1, (b - a) / 6); // six or seven points once a column is long

            float peak = 0.0f;
            if (start + b <= length) // the column does not wrap
            {
                // Left and right in separate running maxima: the reads need not wait for each other.
                float peakLeft = 0.0f, peakRight = 0.0f;
                for (int j = start + a; j < start + b; j += stride)
                {
                    peakLeft = std::max (peakLeft, std::abs (left[j]));
                    peakRight = std::max (peakRight, std::abs (right[j]));
                }
                peak = std::max (peakLeft, peakRight);
            }
            else
            {
                for (int j = a; j < b; j += stride)
                {
                    auto index = start + j;
                    if (index >= length)
                        index -= length;
                    peak = std::max (peak, std::max (std::abs (left[index]), std::abs (right[index])));
                }
            }
            peaks[i] = peak;
        }

        std::copy (peaks, peaks + columns, lastPeaks);
        valid = true;
        lastStart = start;
        lastLoop = loop;
    }
    lastProcessed = processed;
    lastWritePosition = writePosition;
}
} // namespace tolve::feed

#pragma once

#include <atomic>
#include <cstdint>

namespace tolve
{
// One picture of the loop buffer for the screen: 228 column peaks over the loop window.
struct WaveformSnapshot
{
    static constexpr int numColumns = 228;

    float peaks[numColumns] {};
    int loopLength = 0; // samples covered by the columns
    int offset = 0;     // where the write position falls inside the window
};

// Triple-buffer word protocol: the low two bits hold a slot index, 4 marks a fresh picture.
namespace waveformExchange
{
inline constexpr int freshFlag = 4;
inline constexpr int slotMask = 3;
} // namespace waveformExchange
} // namespace tolve

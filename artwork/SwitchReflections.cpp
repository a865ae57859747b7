#include "artwork/SwitchReflections.h"

namespace tolve
{
juce::String softenSwitchReflections (juce::String svgText)
{
    // Listed lightest first. A target can be the source of a darker pair (141414 -> 090909 ->
    // 040404), so the pairs are applied from the darkest up and no stop is replaced twice.
    static constexpr const char* pairs[11][2] { { "FFFFFF", "787878" }, { "F6F6F6", "747474" }, { "C8C8C8", "5E5E5E" },
                                                { "9D9D9D", "4A4A4A" }, { "777777", "383838" }, { "575757", "292929" },
                                                { "3B3B3B", "1C1C1C" }, { "252525", "111111" }, { "141414", "090909" },
                                                { "090909", "040404" }, { "020202", "010101" } };

    for (int k = 10; k >= 0; --k)
        svgText = svgText.replace (juce::String ("stop-color:#") + pairs[k][0],
                                   juce::String ("stop-color:#") + pairs[k][1], false);
    return svgText;
}
} // namespace tolve

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// Parameter IDs, in the order the layout adds them (and hosts list them).
namespace tolve::paramIds
{
inline constexpr const char* delayMs = "delayMs";
inline constexpr const char* feedback = "feedback";
inline constexpr const char* mix = "mix";
inline constexpr const char* sync = "sync";
inline constexpr const char* division = "division";
inline constexpr const char* lock = "lock";
inline constexpr const char* lockSat = "lockSat";
inline constexpr const char* lockRing = "lockRing";
inline constexpr const char* filterType = "filterType";
inline constexpr const char* filterHz = "filterHz";
inline constexpr const char* filterRes = "filterRes";
inline constexpr const char* pingPong = "pingPong";
inline constexpr const char* width = "width";
inline constexpr const char* scDuck = "scDuck";
inline constexpr const char* scAttack = "scAttack";
inline constexpr const char* scRelease = "scRelease";
inline constexpr const char* scSource = "scSource";
inline constexpr const char* outGain = "outGain";
inline constexpr const char* srcMute = "srcMute";
inline constexpr const char* bypass = "bypass";
inline constexpr const char* filterEnv = "filterEnv";
inline constexpr const char* lockJitter = "lockJitter";
inline constexpr const char* lockTimeOffset = "lockTimeOffset";
inline constexpr const char* inGain = "inGain";

inline constexpr int count = 24;

// Layout order.
inline constexpr std::array<const char*, count> all {
    delayMs,    feedback, mix,       sync,     division,  lock,       lockSat,        lockRing,
    filterType, filterHz, filterRes, pingPong, width,     scDuck,     scAttack,       scRelease,
    scSource,   outGain,  srcMute,   bypass,   filterEnv, lockJitter, lockTimeOffset, inGain
};
} // namespace tolve::paramIds

namespace tolve
{
// Beat length of each "Division" choice in quarter notes, shortest first.
inline constexpr std::array<float, 11> divisionBeats { 0.25f, 1.0f / 3.0f, 0.375f, 0.5f, 2.0f / 3.0f, 0.75f,
                                                       1.0f,  4.0f / 3.0f, 1.5f,   2.0f, 4.0f };

inline constexpr int defaultDivision = 5;

// Range and default of every float parameter, for code that must make sense of a raw value
// without the parameter object at hand (damaged values are pulled back into range).
struct FloatRange
{
    float minimum, maximum, defaultValue;

    float sanitise (float v) const noexcept
    {
        if (! (v == v) || v > 3.0e38f || v < -3.0e38f) // NaN or infinity
            return defaultValue;
        return v < minimum ? minimum : (v > maximum ? maximum : v);
    }
};

namespace ranges
{
inline constexpr FloatRange delayMs { 1.0f, 4000.0f, 375.0f };
inline constexpr FloatRange feedback { 0.0f, 0.95f, 0.4f };
inline constexpr FloatRange mix { 0.0f, 1.0f, 0.5f };
inline constexpr FloatRange lockSat { 0.0f, 1.0f, 0.0f };
inline constexpr FloatRange lockRing { 0.0f, 8000.0f, 0.0f };
inline constexpr FloatRange filterHz { 20.0f, 20000.0f, 20.0f };
inline constexpr FloatRange filterRes { 0.0f, 1.0f, 0.0f };
inline constexpr FloatRange width { 0.0f, 2.0f, 1.0f };
inline constexpr FloatRange scDuck { 0.0f, 1.0f, 0.0f };
inline constexpr FloatRange scAttack { 1.0f, 100.0f, 5.0f };
inline constexpr FloatRange scRelease { 20.0f, 1000.0f, 150.0f };
inline constexpr FloatRange outGain { -18.0f, 18.0f, 0.0f };
inline constexpr FloatRange filterEnv { -4.0f, 4.0f, 0.0f };
inline constexpr FloatRange lockTimeOffset { -25.0f, 25.0f, 0.0f };
inline constexpr FloatRange inGain { -24.0f, 12.0f, 0.0f };
} // namespace ranges

// A choice index from its raw value: truncated toward zero and clamped, the default when damaged.
inline int choiceIndex (float raw, int numChoices, int defaultIndex) noexcept
{
    if (! (raw == raw) || raw > 1.0e6f || raw < -1.0e6f)
        return defaultIndex;
    const auto i = static_cast<int> (raw);
    return i < 0 ? 0 : (i >= numChoices ? numChoices - 1 : i);
}

inline bool isOn (float raw) noexcept { return raw > 0.5f; }

juce::AudioProcessorValueTreeState::ParameterLayout makeParameterLayout();

// The delay time in milliseconds for the given raw values: tempo-synced or free, 1 ... 4000 ms.
float delayTimeMs (float syncRaw, float divisionRaw, float delayMsRaw, double bpm) noexcept;
} // namespace tolve

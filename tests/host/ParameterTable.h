/*
 * Describes what a host should see of each parameter, one row per parameter in one shared table
 * that tests walk by index to find and check the matching hosted parameter. Each row carries its
 * plain range, step, skew and default, and a choice row also its texts. A row's normalised maps a
 * plain value onto its skewed range, so a skew of 1 is linear.
 */
#pragma once

#include <cmath>
#include <vector>

// What a host must see of the 24 parameters, in host order.
namespace hosted
{
// The kind decides which fields a check reads: real rows their range, step, skew and label; toggle
// and choice rows their default and step count.
enum class Kind
{
    real,
    toggle,
    choice
};

struct ParameterRow
{
    const char* id;
    const char* name;
    Kind kind;
    // A choice default is an index into choices and a toggle default is 0 or 1. With skew, delayMs
    // at its default 375 on 1 to 4000 and skew 0.4 maps to (374 / 3999)^0.4 ≈ 0.388.
    float minimum, maximum, interval, skew, defaultValue;
    const char* label;
    // Texts in index order; an empty list for real and toggle rows.
    std::vector<const char*> choices;

    // Normalised position of a plain value on the skewed range.
    float normalised (float plain) const { return std::pow ((plain - minimum) / (maximum - minimum), skew); }
};

inline const std::vector<ParameterRow>& parameterTable()
{
    // Built once, on the first call, as a function-local static, so every caller reads the same
    // rows.
    static const std::vector<ParameterRow> rows {
        { "delayMs", "Delay Time", Kind::real, 1.0f, 4000.0f, 0.1f, 0.4f, 375.0f, "ms", {} },
        { "feedback", "Feedback", Kind::real, 0.0f, 0.95f, 0.001f, 1.0f, 0.4f, "", {} },
        { "mix", "Mix", Kind::real, 0.0f, 1.0f, 0.001f, 1.0f, 0.5f, "", {} },
        { "sync", "Tempo Sync", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, "", {} },
        { "division",
          "Division",
          Kind::choice,
          0.0f,
          10.0f,
          1.0f,
          1.0f,
          5.0f,
          "",
          { "1/16", "1/8T", "1/16.", "1/8", "1/4T", "1/8.", "1/4", "1/2T", "1/4.", "1/2", "1/1" } },
        { "lock", "Lock", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "", {} },
        { "lockSat", "Lock Saturation", Kind::real, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, "", {} },
        { "lockRing", "Lock Ring Mod", Kind::real, 0.0f, 8000.0f, 0.1f, 0.25f, 0.0f, "Hz", {} },
        { "filterType", "Filter Type", Kind::choice, 0.0f, 2.0f, 1.0f, 1.0f, 0.0f, "", { "HP", "LP", "Notch" } },
        { "filterHz", "Filter Freq", Kind::real, 20.0f, 20000.0f, 0.1f, 0.25f, 20.0f, "Hz", {} },
        { "filterRes", "Resonance", Kind::real, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, "", {} },
        { "pingPong", "Ping Pong", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "", {} },
        { "width", "Width", Kind::real, 0.0f, 2.0f, 0.001f, 1.0f, 1.0f, "", {} },
        { "scDuck", "Duck", Kind::real, 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, "", {} },
        { "scAttack", "Duck Attack", Kind::real, 1.0f, 100.0f, 0.1f, 0.4f, 5.0f, "ms", {} },
        { "scRelease", "Duck Release", Kind::real, 20.0f, 1000.0f, 1.0f, 0.4f, 150.0f, "ms", {} },
        { "scSource", "Duck Source", Kind::choice, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "", { "Input", "Sidechain" } },
        { "outGain", "Output", Kind::real, -18.0f, 18.0f, 0.1f, 1.0f, 0.0f, "dB", {} },
        { "srcMute", "Mute Source", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "", {} },
        { "bypass", "Bypass", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "", {} },
        { "filterEnv", "Filter Envelope", Kind::real, -4.0f, 4.0f, 0.01f, 1.0f, 0.0f, "oct", {} },
        { "lockJitter", "Lock Jitter", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "", {} },
        { "lockTimeOffset", "Locked Loop Time", Kind::real, -25.0f, 25.0f, 0.01f, 1.0f, 0.0f, "%", {} },
        { "inGain", "Input Gain", Kind::real, -24.0f, 12.0f, 0.1f, 1.0f, 0.0f, "dB", {} },
    };
    return rows;
}
} // namespace hosted

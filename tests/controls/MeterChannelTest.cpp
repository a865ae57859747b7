#include "editor/displays/MeterChannel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinite = std::numeric_limits<float>::infinity();

void expectState (const tolve::MeterChannel& m, const tolve::MeterChannel& expected)
{
    EXPECT_NEAR (m.level, expected.level, 1e-6f * std::max (1.0f, expected.level));
    EXPECT_NEAR (m.peak, expected.peak, 1e-6f * std::max (1.0f, expected.peak));
    EXPECT_NEAR (m.peakHold, expected.peakHold, 1e-6f);
    EXPECT_NEAR (m.clipHold, expected.clipHold, 1e-6f);
}
} // namespace

// One tick from a given state: the column falls 24 dB/s and jumps up, the marker holds 1 s and then
// falls 12 dB/s, the clip light holds 1.5 s; below -60 dBFS both read 0. The expected figures are
// worked out by hand from those rates.
TEST (MeterChannel, OneTickFromAGivenState)
{
    const struct
    {
        const char* what;
        tolve::MeterChannel before;
        float x;
        double dt;
        tolve::MeterChannel after;
    } cases[] = {
        { "jumps up at once", {}, 0.5f, 0.033, { 0.5f, 0.5f, 1.0f, 0.0f } },
        { "falls 12 dB in half a second, marker held",
          { 0.5f, 0.5f, 1.0f, 0.0f },
          0.0f,
          0.5,
          { 0.1255943f, 0.5f, 0.5f, 0.0f } },
        { "marker falls 6 dB in the half second after its hold",
          { 0.1255943f, 0.5f, 0.5f, 0.0f },
          0.0f,
          1.0,
          { 0.0079244f, 0.2505936f, 0.0f, 0.0f } },
        { "a smaller peak leaves the marker and counts its hold down",
          { 0.5f, 0.5f, 1.0f, 0.0f },
          0.2f,
          0.3,
          { 0.2182579f, 0.5f, 0.7f, 0.0f } },
        { "an equal peak holds the marker again", { 0.4f, 0.5f, 0.2f, 0.0f }, 0.5f, 0.3, { 0.5f, 0.5f, 1.0f, 0.0f } },
        { "a smaller peak is the floor of a falling marker",
          { 0.0f, 0.5f, 0.0f, 0.0f },
          0.45f,
          1.0,
          { 0.45f, 0.45f, 0.0f, 0.0f } },
        { "full scale lights the clip light for 1.5 s", { 0.2f, 0.2f, 0.0f, 0.0f }, 1.0f, 0.1, { 1.0f, 1.0f, 1.0f, 1.5f } },
        { "the clip light counts down", { 0.0f, 0.0f, 0.0f, 1.5f }, 0.0f, 1.4, { 0.0f, 0.0f, 0.0f, 0.1f } },
        { "and goes out", { 0.0f, 0.0f, 0.0f, 0.1f }, 0.0f, 0.2, { 0.0f, 0.0f, 0.0f, 0.0f } },
        { "below -60 dBFS reads 0", { 0.0012f, 0.00105f, 0.05f, 0.0f }, 0.0f, 0.1, { 0.0f, 0.0f, 0.0f, 0.0f } },
        { "a stalled host: the gap counts as 60 s", { 1.0f, 1.0f, 1.0f, 1.5f }, 0.0f, 1.0e6, { 0.0f, 0.0f, 0.0f, 0.0f } },
        { "a stall with signal shows the new block", { 1.0f, 1.0f, 1.0f, 1.5f }, 0.3f, 1.0e6, { 0.3f, 0.3f, 0.0f, 0.0f } },
        // Damaged input.
        { "a NaN peak is silence", { 0.5f, 0.5f, 1.0f, 0.0f }, notANumber, 0.0, { 0.5f, 0.5f, 1.0f, 0.0f } },
        { "an infinite peak is silence", { 0.5f, 0.5f, 1.0f, 0.0f }, infinite, 0.5, { 0.1255943f, 0.5f, 0.5f, 0.0f } },
        { "a negative peak is silence", {}, -1.0f, 0.1, {} },
        { "a NaN gap is no time", { 0.5f, 0.5f, 1.0f, 1.0f }, 0.0f, std::nan (""), { 0.5f, 0.5f, 1.0f, 1.0f } },
        { "a negative gap is no time", { 0.5f, 0.5f, 1.0f, 1.0f }, 0.0f, -5.0, { 0.5f, 0.5f, 1.0f, 1.0f } },
        { "a damaged state starts again from silence",
          { notANumber, infinite, notANumber, -infinite },
          0.25f,
          0.1,
          { 0.25f, 0.25f, 1.0f, 0.0f } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto m = c.before;
        m.update (c.x, c.dt);
        expectState (m, c.after);
    }
}

// One full-scale block, then silence at the editor's 30 Hz: clip for 1.5 s, the marker held for 1 s
// and then falling at 12 dB/s, the column falling at 24 dB/s from the start.
TEST (MeterChannel, AFullScaleBlockThenSilence)
{
    tolve::MeterChannel m;
    m.update (1.0f, 1.0 / 30.0);
    for (int tick = 1; tick <= 120; ++tick)
    {
        m.update (0.0f, 1.0 / 30.0);
        const auto t = tick / 30.0;
        SCOPED_TRACE (t);
        if (tick == 45 || tick == 75)
            continue; // the clip light's and the column's last moment: either side of rounding
        EXPECT_EQ (m.clipHold > 0.0f, t < 1.5);
        const auto levelDb = -24.0 * t;
        EXPECT_NEAR (m.level, levelDb > -60.0 ? std::pow (10.0, levelDb / 20.0) : 0.0, 2e-5);
        const auto peakDb = t <= 1.0 ? 0.0 : -12.0 * (t - 1.0);
        EXPECT_NEAR (m.peak, std::pow (10.0, peakDb / 20.0), 2e-5);
    }
}

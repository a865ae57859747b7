// The evolving echo on its own: fade-in times of both modes, the start one echo length after
// activation, the fade-out back to exact silence, a mode change that waits for silence, and a
// tap a hair behind the start of its line.
#include "processor/EvolvingEcho.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
constexpr double rate = 48000.0;

std::unique_ptr<tolve::EvolvingEcho> preparedEcho()
{
    auto echo = std::make_unique<tolve::EvolvingEcho>();
    echo->prepare (rate, false);
    return echo;
}
} // namespace

TEST (EvolvingEcho, FadeInTimes)
{
    struct Row
    {
        float loopLength;
        bool jitter;
        double seconds;
    };
    const Row rows[] = {
        { 18000.0f, true, 3.0 },   // jitter: always 3 s
        { 18000.0f, false, 0.75 }, // alternate: two echo lengths, 2 × 18000 / 48000
        { 1000.0f, false, 0.2 },   // at least 0.2 s
        { 96000.0f, false, 2.0 },  // at most 2 s
    };
    for (const auto& r : rows)
    {
        auto echo = preparedEcho();
        const auto calls = static_cast<int> (std::lround (r.seconds * rate));
        for (int i = 0; i < calls - 2; ++i)
            echo->process (0.1f, 0.1f, r.loopLength, true, r.jitter);
        EXPECT_LT (echo->amount, 1.0) << r.loopLength << " " << r.jitter;
        for (int i = 0; i < 4; ++i)
            echo->process (0.1f, 0.1f, r.loopLength, true, r.jitter);
        EXPECT_EQ (echo->amount, 1.0) << r.loopLength << " " << r.jitter;
    }
}

TEST (EvolvingEcho, SoundsOneEchoLengthAfterActivation)
{
    // Jitter at a 375 ms loop: 13500 samples, drifting by at most min(202.5, 96) = 96 samples.
    auto echo = preparedEcho();
    int first = -1;
    for (int i = 0; i < 20000 && first < 0; ++i)
    {
        const auto out = echo->process (0.5f, -0.5f, 18000.0f, true, true);
        if (out.first != 0.0f || out.second != 0.0f)
            first = i;
    }
    EXPECT_GE (first, 13500 - 96);
    EXPECT_LE (first, 13500 + 96 + 1);
}

TEST (EvolvingEcho, FadesOutToExactSilenceAndClears)
{
    auto echo = preparedEcho();
    for (int i = 0; i < 60000; ++i)
        echo->process (0.5f, 0.5f, 18000.0f, true, false);
    ASSERT_GT (echo->amount, 0.0);

    const auto fadeCalls = static_cast<int> (0.2 * rate);
    for (int i = 0; i < fadeCalls - 2; ++i)
        echo->process (0.5f, 0.5f, 18000.0f, false, false);
    EXPECT_GT (echo->amount, 0.0);
    for (int i = 0; i < 3; ++i)
        echo->process (0.5f, 0.5f, 18000.0f, false, false);
    EXPECT_EQ (echo->amount, 0.0);
    const auto out = echo->process (0.5f, 0.5f, 18000.0f, false, false);
    EXPECT_EQ (out.first, 0.0f);
    EXPECT_EQ (out.second, 0.0f);
    EXPECT_EQ (echo->echoFilled, 0);
    EXPECT_EQ (echo->echoWrite, 0);
    EXPECT_TRUE (echo->isIdle());
}

TEST (EvolvingEcho, ModeChangesOnlyAfterFadingOut)
{
    auto echo = preparedEcho();
    for (int i = 0; i < 20000; ++i)
        echo->process (0.5f, 0.5f, 18000.0f, true, false);
    int calls = 0;
    while (echo->amount > 0.0 && calls < 20000)
    {
        echo->process (0.5f, 0.5f, 18000.0f, true, true);
        EXPECT_FALSE (echo->mode);
        ++calls;
    }
    EXPECT_NEAR (calls, 0.2 * rate * (20000.0 / 36000.0), 2.0); // the fade-out from where it stood
    echo->process (0.5f, 0.5f, 18000.0f, true, true);
    EXPECT_TRUE (echo->mode);
    EXPECT_EQ (echo->echoFilled, 1);
}

TEST (EvolvingEcho, NonFiniteInputCountsAsSilence)
{
    auto a = preparedEcho();
    auto b = preparedEcho();
    for (int i = 0; i < 30000; ++i)
    {
        const float x = i % 5000 == 7 ? std::numeric_limits<float>::quiet_NaN() : 0.3f * std::sin (0.01f * i);
        const auto outA = a->process (x, x, 10000.0f, true, true);
        const auto outB = b->process (std::isfinite (x) ? x : 0.0f, std::isfinite (x) ? x : 0.0f, 10000.0f, true, true);
        ASSERT_EQ (outA, outB) << i;
        ASSERT_TRUE (std::isfinite (outA.first) && std::isfinite (outA.second));
    }
}

TEST (EvolvingEcho, TapAHairBelowZeroReadsTheStartOfTheLine)
{
    // Write position 100, echo length 100 and a drift of 1.5e-12 samples: the read position is
    // 1.5e-12 below 0, which rounds to exactly the capacity once the capacity is added. That is
    // position 0 with no fraction, not 768388 steps of interpolation from there.
    auto echo = preparedEcho();
    echo->echoWrite = 100;
    echo->echoFilled = 1000;
    echo->echoL[0] = 0.25f;
    echo->echoL[1] = 0.75f;
    echo->lfo1Phase = 1.0e-12;
    echo->process (0.0f, 0.0f, 100.0f, true, false);
    EXPECT_EQ (echo->lowpassL, 0.25 * echo->lowpassCoeff);
}

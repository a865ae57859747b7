// The recursions run with the engine's own kernels and in its own shapes: stretches of 64
// samples; at the defaults the detector, the oscillator and the filter in one loop as the plain
// stretches run them; with everything active the detector in one loop with the oscillators, the
// echo's chains in a second and the output filter in a third, as the settled stretches do. Only the work that vectorises is left out, so no exact engine can be
// faster than these loops; the figure says how close the engine comes.
#include "Floors.h"

#include "processor/StretchKernels.h"
#include "processor/VectorMaths.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <random>

namespace enginebench
{
namespace
{
using namespace tolve::engine;

constexpr int stretch = 64;
constexpr double sampleRate = 48000.0;

double threadSeconds()
{
    timespec ts {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double> (ts.tv_sec) + 1.0e-9 * static_cast<double> (ts.tv_nsec);
}

struct Signals
{
    alignas (16) double level[stretch];
    alignas (16) float mixed[2 * stretch], band[2 * stretch], low[2 * stretch];
    alignas (16) float a1[stretch], a2[stretch], a3[stretch];
    alignas (32) float taps[2][stretch];
    alignas (32) double phases[3][stretch];
    alignas (32) float floats[2 * stretch], results[2 * stretch];
    alignas (32) double doubles[2 * stretch];
};
} // namespace

double floorFactor (Floor floor, double seconds)
{
    const bool everything = floor != Floor::defaultsRecursions;
    const bool recursions = floor != Floor::everythingMaths;
    const bool maths = floor == Floor::everythingMaths || floor == Floor::everythingBoth;
    Signals s;
    std::mt19937 random (3);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    for (int j = 0; j < stretch; ++j)
    {
        s.level[j] = std::abs (noise (random));
        s.mixed[2 * j] = noise (random);
        s.mixed[2 * j + 1] = noise (random);
        s.taps[0][j] = noise (random);
        s.taps[1][j] = noise (random);
        s.a1[j] = 0.8f + 0.01f * noise (random);
        s.a2[j] = 0.2f;
        s.a3[j] = 0.05f;
    }
    const bool wide = tolve::vectormaths::processorHasWideMaths();
    const auto attack = _mm_set_sd (0.99), release = _mm_set_sd (0.9999);
    auto env = _mm_set_sd (0.0);
    auto ic1 = _mm_setzero_ps(), ic2 = _mm_setzero_ps();
    double phase[3] = { 0.0, 0.0, 1.3 }, lowpass[2] = {}, amount = 0.0, side = 0.5, cycle = 0.0;
    const double steps[3] = { twoPi * 220.0 / sampleRate, 0.45867252742410974 / sampleRate,
                              0.5717698629533423 / sampleRate };

    const auto stretches = static_cast<long> (seconds * sampleRate / stretch);
    const auto t0 = threadSeconds();
    for (long n = 0; n < stretches; ++n)
    {
        if (! everything && recursions)
        {
            // The plain stretches' loop: the detector, the ring phase and the filter together.
            const auto a1 = _mm_set1_ps (s.a1[0]), a2 = _mm_set1_ps (s.a2[0]), a3 = _mm_set1_ps (s.a3[0]);
            for (int j = 0; j < stretch; ++j)
            {
                env = followStep (env, _mm_load_sd (s.level + j), attack, release);
                advancePhase (phase[0], steps[0]);
                uncheckedFilterStep (s.mixed + 2 * j, ic1, ic2, a1, a2, a3, s.band + 2 * j, s.low + 2 * j);
            }
        }
        else if (everything)
        {
            for (int j = 0; recursions && j < stretch; ++j)
            {
                env = followStep (env, _mm_load_sd (s.level + j), attack, release);
                for (int p = 0; p < 3; ++p)
                {
                    s.phases[p][j] = phase[p];
                    advancePhase (phase[p], steps[p]);
                }
            }
            for (int j = 0; recursions && j < stretch; ++j)
            {
                lowpass[0] += (s.taps[0][j] - lowpass[0]) * 0.54;
                lowpass[1] += (s.taps[1][j] - lowpass[1]) * 0.54;
                amount = std::min (1.0, amount + 1.0e-5);
                const auto target = cycle < 1.0 ? 0.0 : 1.0;
                side = side < target ? std::min (target, side + 7.0e-4) : std::max (target, side - 7.0e-4);
                cycle += 1.0e-4;
                cycle = cycle >= 2.0 ? cycle - 2.0 : cycle;
            }
            // A stretch's maths, in the engine's batches: the saturation's tanh on both channels,
            // the envelope's exp2 and the filter's tangents, the ring's sine, the drift sines and
            // the echo's tanh on both channels.
            if (maths)
            {
                std::copy (s.mixed, s.mixed + 2 * stretch, s.floats);
                tolve::vectormaths::tanhOf (s.floats, s.results, 2 * stretch, wide);
                tolve::vectormaths::exp2Of (s.floats, s.results, stretch, wide);
                tolve::vectormaths::tanOf (s.a1, s.results, stretch, wide);
                tolve::vectormaths::sinOf (s.phases[0], s.results, stretch, wide);
                std::copy (s.phases[1], s.phases[1] + stretch, s.doubles);
                std::copy (s.phases[2], s.phases[2] + stretch, s.doubles + stretch);
                tolve::vectormaths::sinOf (s.doubles, 2 * stretch, wide);
                tolve::vectormaths::tanhOf (s.doubles, 2 * stretch, wide);
                s.mixed[0] = s.results[0] * 1.0e-3f; // keeps the maths from being dropped
            }
            for (int j = 0; recursions && j < stretch; ++j)
                uncheckedFilterStep (s.mixed + 2 * j, ic1, ic2, _mm_set1_ps (s.a1[j]), _mm_set1_ps (s.a2[j]),
                                     _mm_set1_ps (s.a3[j]), s.band + 2 * j, s.low + 2 * j);
        }
        // The states fall back to silence between stretches, so nothing grows or goes denormal.
        ic1 = _mm_mul_ps (ic1, _mm_set1_ps (0.5f));
        ic2 = _mm_mul_ps (ic2, _mm_set1_ps (0.5f));
        lowpass[0] *= 0.5;
        lowpass[1] *= 0.5;
    }
    const auto elapsed = threadSeconds() - t0;
    // The loops' results feed the clock's: the compiler cannot drop them.
    const volatile float kept = _mm_cvtss_f32 (ic1) + s.band[1]
                                + static_cast<float> (_mm_cvtsd_f64 (env) + lowpass[0] + side + amount);
    (void) kept;
    return static_cast<double> (stretches) * stretch / sampleRate / elapsed;
}
} // namespace enginebench

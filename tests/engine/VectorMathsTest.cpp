// The vector maths against the C library, over the arguments the engine gives each function, at
// the edges of the library's own branches and at damaged values: the float functions must return
// the library's float bit for bit, the double ones stay within their stated units in the last
// place. Both builds where the processor has the wide one.
#include "processor/VectorMaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace vm = tolve::vectormaths;

namespace
{
std::vector<bool> builds()
{
    if (vm::processorHasWideMaths())
        return { false, true };
    return { false };
}

std::uint32_t bitsOf (float x)
{
    std::uint32_t b;
    std::memcpy (&b, &x, sizeof b);
    return b;
}

// Floats from lo to hi (both positive) evenly by their bits, so every binade gets its share.
std::vector<float> spread (float lo, float hi, int count)
{
    std::vector<float> values;
    const auto from = bitsOf (lo), to = bitsOf (hi);
    for (int i = 0; i < count; ++i)
    {
        const auto b = from + static_cast<std::uint32_t> (static_cast<double> (to - from) * i / (count - 1));
        float x;
        std::memcpy (&x, &b, sizeof x);
        values.push_back (x);
    }
    return values;
}

// How many doubles lie between a and b.
long long unitsApart (double a, double b)
{
    std::int64_t x, y;
    std::memcpy (&x, &a, sizeof x);
    std::memcpy (&y, &b, sizeof y);
    x = x < 0 ? std::numeric_limits<std::int64_t>::min() - x : x;
    y = y < 0 ? std::numeric_limits<std::int64_t>::min() - y : y;
    return x > y ? x - y : y - x;
}

constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
} // namespace

TEST (VectorMaths, FloatFunctionsReturnTheLibrarysFloat)
{
    using Ours = void (*) (const float*, float*, int, bool);
    using Library = float (*) (float);
    struct Row
    {
        const char* what;
        Ours ours;
        Library library;
        float lo, hi; // the magnitudes swept, both signs
        std::vector<float> edges;
    };
    const Row rows[] = {
        { "tan of the filter's prewarp angles",
          vm::tanOf,
          [] (float x) { return std::tan (x); },
          1.5e-4f,
          1.5394f,
          { 0.0f, 1.0e-40f, 1.2e-4f, 0.6744f, 0.7853981f, 0.7853982f, 1.5707963f, 1.5707964f, 2.0f, 99.0f } },
        { "exp2 of the envelope's shifts",
          vm::exp2Of,
          [] (float x) { return std::exp2 (x); },
          1.0e-9f,
          4.0f,
          { 0.0f, 1.0e-40f, 0.015625f, 0.5f, 1.0f, 127.9f, -125.9f, 128.0f, -150.0f, notANumber } },
        { "tanh of driven loop samples",
          vm::tanhOf,
          [] (float x) { return std::tanh (x); },
          1.0e-12f,
          30.0f,
          { 0.0f, 1.0e-40f, 2.7e-17f, 0.17328f, 0.5198603f, 1.0f, 0.99999994f, 9.357f, 22.0f, 21.999998f, 3.0e38f,
            infinity, notANumber } },
    };
    for (const bool wide : builds())
        for (const auto& r : rows)
        {
            auto x = spread (r.lo, r.hi, 1 << 18);
            x.insert (x.end(), r.edges.begin(), r.edges.end());
            const auto positives = x.size();
            for (size_t i = 0; i < positives; ++i)
                x.push_back (-x[i]);
            std::vector<float> y (x.size());
            r.ours (x.data(), y.data(), static_cast<int> (x.size()), wide);

            int differing = 0;
            for (size_t i = 0; i < x.size(); ++i)
            {
                const auto expected = r.library (x[i]);
                const bool same = bitsOf (y[i]) == bitsOf (expected) || (std::isnan (y[i]) && std::isnan (expected));
                if (! same && ++differing <= 3)
                    ADD_FAILURE() << r.what << (wide ? " (wide)" : " (narrow)") << ": f (" << x[i] << ") = " << y[i]
                                  << ", the library's " << expected;
            }
            EXPECT_EQ (differing, 0) << r.what << (wide ? " (wide)" : " (narrow)");
        }
}

TEST (VectorMaths, DoubleFunctionsStayWithinTheirBound)
{
    struct Row
    {
        const char* what;
        bool sine;
        double lo, hi;
        long long units; // the stated bound
    };
    const Row rows[] = {
        { "sin of oscillator phases", true, 0.0, 7.3, 1 },
        { "sin further out", true, -2000.0, 2000.0, 2 },
        { "tanh of the echo's limiter", false, -25.0, 25.0, 4 },
        { "tanh near zero", false, -1.0e-3, 1.0e-3, 4 },
    };
    std::mt19937_64 random (12345);
    for (const bool wide : builds())
        for (const auto& r : rows)
        {
            std::vector<double> x (1 << 18);
            for (auto& v : x)
                v = std::uniform_real_distribution<double> (r.lo, r.hi) (random);
            x.insert (x.end(), { 0.0, -0.0, 1.0e-300, 3.14159265358979323846, 6.283185307179586 });
            auto y = x;
            if (r.sine)
                vm::sinOf (y.data(), static_cast<int> (y.size()), wide);
            else
                vm::tanhOf (y.data(), static_cast<int> (y.size()), wide);

            long long largest = 0;
            for (size_t i = 0; i < x.size(); ++i)
                largest = std::max (largest, unitsApart (y[i], r.sine ? std::sin (x[i]) : std::tanh (x[i])));
            EXPECT_LE (largest, r.units) << r.what << (wide ? " (wide)" : " (narrow)");
        }
}

// The ring's sine ends in a float: the library's float, but for a double rounded on the other
// side of a float's halfway point, at most one unit off.
TEST (VectorMaths, SineToFloatIsTheLibrarysFloatOrOneUnitOff)
{
    std::vector<double> phases (1 << 16);
    for (size_t i = 0; i < phases.size(); ++i)
        phases[i] = 6.283185307179586 * static_cast<double> (i) / static_cast<double> (phases.size());
    for (const bool wide : builds())
    {
        std::vector<float> y (phases.size());
        vm::sinOf (phases.data(), y.data(), static_cast<int> (y.size()), wide);
        for (size_t i = 0; i < phases.size(); ++i)
        {
            const auto expected = static_cast<float> (std::sin (phases[i]));
            ASSERT_LE (std::abs (static_cast<long long> (bitsOf (y[i])) - static_cast<long long> (bitsOf (expected))), 1)
                << "sin (" << phases[i] << ")" << (wide ? " (wide)" : " (narrow)");
        }
    }
}

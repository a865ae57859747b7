// tolve-maths-accuracy [stride]: how far the vector maths (processor/VectorMaths.h) lies from the C
// library. The float functions are swept over every float of the ranges the engine gives them
// (every `stride`-th with a stride), both signs, in each build the processor runs; the double
// functions over 100 million random arguments. Prints the largest difference in units in the last
// place and how many results differ at all. A full sweep takes some minutes.
#include "processor/VectorMaths.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
namespace vm = tolve::vectormaths;

std::int64_t ordered (float x)
{
    std::int32_t b;
    std::memcpy (&b, &x, sizeof b);
    return b < 0 ? std::int64_t { INT32_MIN } - b : b;
}

std::int64_t ordered (double x)
{
    std::int64_t b;
    std::memcpy (&b, &x, sizeof b);
    return b < 0 ? INT64_MIN - b : b;
}

float fromBits (std::uint32_t b)
{
    float x;
    std::memcpy (&x, &b, sizeof x);
    return x;
}

std::uint32_t bitsOf (float x)
{
    std::uint32_t b;
    std::memcpy (&b, &x, sizeof b);
    return b;
}

struct Tally
{
    long long count = 0, differing = 0, largest = 0;

    template <typename T> void add (T ours, T library)
    {
        ++count;
        if (std::isnan (ours) && std::isnan (library))
            return;
        const auto d = std::llabs (ordered (ours) - ordered (library));
        differing += d != 0 ? 1 : 0;
        largest = std::max (largest, static_cast<long long> (d));
    }
};

// Every stride-th float from lo to hi (magnitudes), with both signs.
template <typename Ours, typename Library>
Tally sweep (float lo, float hi, std::uint32_t stride, bool wide, Ours ours, Library library)
{
    Tally t;
    std::vector<float> x, y;
    for (const std::uint32_t sign : { 0u, 0x80000000u })
        for (std::uint64_t b = bitsOf (lo); b <= bitsOf (hi);)
        {
            x.clear();
            while (x.size() < 65536 && b <= bitsOf (hi))
            {
                x.push_back (fromBits (static_cast<std::uint32_t> (b) | sign));
                b += stride;
            }
            y.resize (x.size());
            ours (x.data(), y.data(), static_cast<int> (x.size()), wide);
            for (size_t i = 0; i < x.size(); ++i)
                t.add (y[i], library (x[i]));
        }
    return t;
}

template <typename Ours, typename Library> Tally sample (double lo, double hi, bool wide, Ours ours, Library library)
{
    Tally t;
    std::mt19937_64 random (1);
    std::vector<double> x (1 << 20), y;
    for (int round = 0; round < 100; ++round)
    {
        for (auto& v : x)
            v = std::uniform_real_distribution<double> (lo, hi) (random);
        y = x;
        ours (y.data(), static_cast<int> (y.size()), wide);
        for (size_t i = 0; i < x.size(); ++i)
            t.add (y[i], library (x[i]));
    }
    return t;
}

// The ring's sine, rounded to float as the engine uses it.
Tally sampleRing (bool wide)
{
    Tally t;
    std::mt19937_64 random (2);
    std::vector<double> x (1 << 20);
    std::vector<float> y (x.size());
    for (int round = 0; round < 100; ++round)
    {
        for (auto& v : x)
            v = std::uniform_real_distribution<double> (0.0, 7.3) (random);
        vm::sinOf (x.data(), y.data(), static_cast<int> (x.size()), wide);
        for (size_t i = 0; i < x.size(); ++i)
            t.add (y[i], static_cast<float> (std::sin (x[i])));
    }
    return t;
}

void print (const char* what, bool wide, const Tally& t)
{
    std::printf ("%-44s %-6s largest %lld ulp, %lld of %lld differ\n", what, wide ? "wide" : "narrow", t.largest,
                 t.differing, t.count);
    std::fflush (stdout);
}
} // namespace

int main (int argc, char** argv)
{
    const auto stride = static_cast<std::uint32_t> (argc > 1 ? std::max (1, std::atoi (argv[1])) : 1);
    std::vector<bool> builds { false };
    if (vm::processorHasWideMaths())
        builds.push_back (true);
    const auto tanF = [] (float x) { return std::tan (x); };
    const auto exp2F = [] (float x) { return std::exp2 (x); };
    const auto tanhF = [] (float x) { return std::tanh (x); };
    const auto ourTanh = [] (const float* x, float* y, int n, bool w) { vm::tanhOf (x, y, n, w); };
    for (const bool wide : builds)
    {
        // The prewarp angles: pi 20 / 384000 ... 0.49 pi. The envelope's shifts: -4 ... 4 octaves.
        // The driven loop samples: any float, infinity included.
        print ("tan, prewarp angles, |x| 1.6e-4 ... 1.5394", wide,
               sweep (1.6e-4f, 1.5394f, stride, wide, vm::tanOf, tanF));
        print ("exp2, envelope shifts, |x| <= 4", wide, sweep (0.0f, 4.0f, stride, wide, vm::exp2Of, exp2F));
        print ("tanh, driven loop samples, every float", wide,
               sweep (0.0f, std::numeric_limits<float>::infinity(), stride, wide, ourTanh, tanhF));
        print ("sin, oscillator phases 0 ... 7.3 (double)", wide,
               sample (
                   0.0, 7.3, wide, [] (double* x, int n, bool w) { vm::sinOf (x, n, w); },
                   [] (double x) { return std::sin (x); }));
        print ("sin, the ring's, rounded to float", wide, sampleRing (wide));
        print ("tanh, the echo's limiter, |x| <= 25 (double)", wide,
               sample (
                   -25.0, 25.0, wide, [] (double* x, int n, bool w) { vm::tanhOf (x, n, w); },
                   [] (double x) { return std::tanh (x); }));
    }
    return 0;
}

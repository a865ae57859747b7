#pragma once

// The transcendental functions of the engine's stretches, a whole stretch at a time in vector
// registers. The float functions (tan, exp2, tanh) follow the C library's own algorithms lane by
// lane and round every operation as it does, so they return what the scalar calls return; the
// double ones (the sines and the echo's tanh) are within a few units in the last place of a double
// of the library's, which almost never changes the float they end in. README, "Vectorised
// maths", gives the measured figures. `wide` picks the AVX2 build (with FMA where the library's
// own build for such processors fuses), which only a processor with both may run.

namespace tolve::vectormaths
{
bool processorHasWideMaths() noexcept;

// out[i] = f (x[i]) for i < n (out may be x); the double versions work in place. Domains: the
// sines |x| < 2^19, tan |x| < 100; exp2 and tanh take any value.
void sinOf (double* x, int n, bool wide) noexcept;
void sinOf (const double* x, float* out, int n, bool wide) noexcept;
void tanOf (const float* x, float* out, int n, bool wide) noexcept;
void exp2Of (const float* x, float* out, int n, bool wide) noexcept;
void tanhOf (const float* x, float* out, int n, bool wide) noexcept;
void tanhOf (double* x, int n, bool wide) noexcept;
} // namespace tolve::vectormaths

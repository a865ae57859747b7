#pragma once

#include "artwork/KnobRayTracer.h"

#include <vector>

// The soft shadow a knob casts on the panel, per sub-sample of a raster: shared by the tracer's
// plain path and the quick fill used for rasters and shadow images.
namespace vuvazod::knob
{
constexpr double flatTilt = 1e-6;

double tiltRadians (const Options&);
const Profile& profileOf (Shape);

// The sampling grid of a raster: sub-sample coordinates in the image plane and the camera.
struct Camera
{
    Camera (int n, const Options& options)
        : sub (2 * n), extent (options.extent), tilt (tiltRadians (options)), s (std::sin (tilt)), c (std::cos (tilt)),
          flat (tilt < flatTilt)
    {
    }

    double x (int j) const { return (((j + 0.5) / sub) * 2.0 - 1.0) * extent; }
    double y (int i) const { return (1.0 - ((i + 0.5) / sub) * 2.0) * extent + s * 0.14 / 0.374606593415912; }
    double contactRadius (double px, double py) const { return std::hypot (px, py / std::max (c, 0.7)); }

    int sub;
    double extent, tilt, s, c;
    bool flat;
};

// One horizontal slice of the knob projected onto the panel along the light.
struct ShadowSection
{
    double cx, cy, radius, softness;
};

// The panel shadow of one sub-sample, straight from the formulas.
class PlainShadows
{
public:
    PlainShadows (const Camera&, const Options&);

    double at (double x, double y) const;

private:
    const Camera& camera;
    const Options& options;
    std::vector<ShadowSection> sections;
};

// The panel shadow the quick way, one row of sub-samples at a time (any thread): rows of the flat
// shadow copy their mirrored columns and prune the section search. The values are those of
// PlainShadows::at.
class QuickShadows
{
public:
    QuickShadows (const Camera&, const Options&);

    // Fills the 2N shadows of sub-sample row i.
    void fillRow (int i, double* row) const;

private:
    const Camera& camera;
    const Options& options;
    std::vector<ShadowSection> sections;
    std::vector<bool> mirrored;
};

// Every row of a raster, (2N) x (2N) row-major, spread over the cores.
void fillShadowsQuickly (const Camera&, const Options&, double* shadows);
} // namespace vuvazod::knob

#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

// A small analytic ray tracer for the rotary knobs: a surface of revolution closed by a flat top
// disc, lit by a key and a fill light, with soft self-shadowing, a knurl band, an indicator mark and
// a soft drop shadow on the panel. Model units: base radius 1, z out of the panel, y up.
namespace vuvazod::knob
{
struct Vec
{
    double x = 0.0, y = 0.0, z = 0.0;
};

enum Shape : int
{
    standard = 0,
    wide = 1,
    sculpted = 2
};

struct ProfilePoint
{
    double r, z;
};

using Profile = std::array<ProfilePoint, 15>;

extern const Profile profile;
extern const Profile wideMainProfile;
extern const Profile sculptedMainProfile;

struct Options
{
    int capFinish = 1;
    Shape shape = standard;
    double tiltDegrees = 0.0;
    double extent = 1.29;
    bool castShadow = false;
    bool fluted = false;
    bool knurled = false;
    double angle = 0.0;
    double markRed = 0.87, markGreen = 0.89, markBlue = 0.83;
};

struct Hit
{
    double t = 1e9;
    Vec p;
    Vec n;
    bool cap = false;
};

struct Sample
{
    Hit hit;
    double r = 0.0, g = 0.0, b = 0.0;
    double coverage = 0.0;
    double shadow = 0.0;
    double visibility = 1.0;
};

struct Rgba
{
    double red = 0.0, green = 0.0, blue = 0.0, alpha = 0.0;
};

// How a raster is traced. `plain` follows the formulas literally (every segment, nearest hit, one
// thread) and is the reference; `fast` gives bit-identical samples with culled intersection tests,
// early-out shadow rays, a pruned shadow search and the rows spread over the cores.
enum class Tracing
{
    plain,
    fast
};

// Where the indicator marks lie: above (and below) a height on the knob, between two distances
// from its axis. The frame bank uses the same zones to tell which pixels turn with the knob.
struct MarkZone
{
    double above, below, from, to;
};
inline constexpr MarkZone standardCapMark { 0.92, 2.0, 0.371, 0.623 };
inline constexpr MarkZone standardSkirtMark { 0.07, 0.139, 0.804, 0.966 };
inline constexpr MarkZone wideCapMark { 0.407, 2.0, 0.59, 0.763 };

Hit intersect (Vec origin, Vec direction, const Options&);
double lightVisibility (const Hit&, const Options&);
Rgba shade (const Hit&, Vec view, const Options&, double visibility);
Rgba marked (const Sample&, double angle, const Options&);

// marked() with cos and sin of the angle already at hand (they are the same for a whole frame).
Rgba markedTurned (const Sample&, double angle, double cosAngle, double sinAngle, const Options&);

// The integer-hash grain of the knob surface at (px, py), in [-0.5, 0.5].
double grain (double px, double py);

// Weight of the knurl band at height z (0 outside it).
double knurlWeight (double z, Shape);

// Blends the four sub-samples of one output pixel for a knob turned by `angle`.
Rgba combinePixel (const std::array<const Sample*, 4>& subSamples, double angle, const Options&);

class Raster
{
public:
    Raster (int size, Options, Tracing = Tracing::fast);

    Rgba pixel (int x, int y, double angle) const;

    // Sub-sample (row, column) of the (2N) x (2N) grid.
    const Sample& at (int row, int column) const { return samples[(size_t) (row * 2 * size + column)]; }

    int size;
    Options options;
    std::vector<Sample> samples;
};

// Sub-sample row i of a raster of this size traced the fast way, into 2N samples; the same samples
// as Raster holds, except that the panel shadow is left at 0.
void traceRowQuickly (int size, const Options&, int i, Sample* row);

constexpr int frameCount = 241;

// Frame i shows the knob turned by (i * 360 / 240 - 180) degrees.
double frameAngle (int index);

// The one rule every caller uses to pick the frame of a knob angle in radians.
int frameIndexForAngle (double angle);

// A channel in 0..1 (or beyond) as the byte written into the images.
juce::uint8 channelByte (double c);

// Writes one pixel of `pixel()` into an ARGB bitmap the way every bank does.
void writePixel (juce::Image::BitmapData&, int x, int y, const Rgba&);
} // namespace vuvazod::knob

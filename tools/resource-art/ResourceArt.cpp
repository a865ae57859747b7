// Renders the four embedded pictures (amber cabochon, charcoal panel texture, gem-cut script
// letter, sheet of three carved gems) at their fixed pixel sizes and writes them as PNG files.
// Runs at build time, before the shared code exists, so it uses libpng directly. Every pixel is a
// pure function of its position: the output is the same on every run.
//
// Usage: tolve-resource-art <output folder>

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr float pi = 3.14159265358979f;

struct Vec3
{
    float x, y, z;
};

Vec3 operator+ (Vec3 a, Vec3 b) { return { a.x + b.x, a.y + b.y, a.z + b.z }; }
Vec3 operator* (Vec3 a, float s) { return { a.x * s, a.y * s, a.z * s }; }
float dot (Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 normalised (Vec3 v)
{
    const auto l = std::sqrt (dot (v, v));
    return l > 0.0f ? v * (1.0f / l) : Vec3 { 0.0f, 0.0f, 1.0f };
}

float clamp01 (float v) { return std::clamp (v, 0.0f, 1.0f); }
float smoothstep (float a, float b, float v)
{
    const auto t = clamp01 ((v - a) / (b - a));
    return t * t * (3.0f - 2.0f * t);
}
float mix (float a, float b, float t) { return a + (b - a) * t; }
Vec3 mix (Vec3 a, Vec3 b, float t) { return a + (b + a * -1.0f) * t; }

// Integer hash noise: no global state, no seeds from the clock.
uint32_t hash (int32_t x, int32_t y, uint32_t salt)
{
    auto h = (uint32_t) x * 0x8da6b343u ^ (uint32_t) y * 0xd8163841u ^ salt * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

float random01 (int32_t x, int32_t y, uint32_t salt) { return (float) (hash (x, y, salt) & 0xffffffu) / 16777215.0f; }

float valueNoise (float x, float y, uint32_t salt)
{
    const auto xi = (int32_t) std::floor (x), yi = (int32_t) std::floor (y);
    const auto fx = x - (float) xi, fy = y - (float) yi;
    const auto sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
    const auto a = random01 (xi, yi, salt), b = random01 (xi + 1, yi, salt);
    const auto c = random01 (xi, yi + 1, salt), d = random01 (xi + 1, yi + 1, salt);
    return mix (mix (a, b, sx), mix (c, d, sx), sy);
}

float fbm (float x, float y, int octaves, uint32_t salt)
{
    float sum = 0.0f, amplitude = 0.5f, norm = 0.0f;
    for (int i = 0; i < octaves; ++i)
    {
        sum += amplitude * valueNoise (x, y, salt + (uint32_t) i);
        norm += amplitude;
        x = x * 2.03f + 17.1f;
        y = y * 2.03f + 5.3f;
        amplitude *= 0.5f;
    }
    return sum / norm;
}

struct Picture
{
    int width = 0, height = 0, channels = 3;
    std::vector<uint8_t> pixels;

    Picture (int w, int h, int c) : width (w), height (h), channels (c), pixels ((size_t) (w * h * c), 0) {}

    void set (int x, int y, Vec3 colour, float alpha = 1.0f)
    {
        auto* p = &pixels[(size_t) ((y * width + x) * channels)];
        p[0] = (uint8_t) std::lround (clamp01 (colour.x) * 255.0f);
        p[1] = (uint8_t) std::lround (clamp01 (colour.y) * 255.0f);
        p[2] = (uint8_t) std::lround (clamp01 (colour.z) * 255.0f);
        if (channels == 4)
            p[3] = (uint8_t) std::lround (clamp01 (alpha) * 255.0f);
    }
};

bool writePng (const Picture& picture, const std::string& path)
{
    auto* file = std::fopen (path.c_str(), "wb");
    if (file == nullptr)
        return false;

    auto* png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    auto* info = png != nullptr ? png_create_info_struct (png) : nullptr;
    if (info == nullptr || setjmp (png_jmpbuf (png)))
    {
        png_destroy_write_struct (&png, &info);
        std::fclose (file);
        return false;
    }

    png_init_io (png, file);
    png_set_IHDR (png, info, (png_uint_32) picture.width, (png_uint_32) picture.height, 8,
                  picture.channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                  PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info (png, info);
    for (int y = 0; y < picture.height; ++y)
        png_write_row (png, &picture.pixels[(size_t) (y * picture.width * picture.channels)]);
    png_write_end (png, nullptr);
    png_destroy_write_struct (&png, &info);
    return std::fclose (file) == 0;
}

//==============================================================================
// Amber cabochon: a domed disc lit from the upper left, warm light scattered inside, a few dark
// inclusions and cloudy veils, an antialiased rim on a transparent background.
Picture makeAmberCabochon()
{
    constexpr int size = 1254;
    Picture picture (size, size, 4);
    const float centre = 0.5f * (float) size, radius = 0.47f * (float) size;
    const Vec3 light = normalised ({ -0.45f, -0.6f, 0.66f });
    const Vec3 deep { 0.36f, 0.12f, 0.01f }, honey { 0.93f, 0.55f, 0.1f }, glow { 1.0f, 0.83f, 0.42f };

    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            const auto u = ((float) x + 0.5f - centre) / radius, v = ((float) y + 0.5f - centre) / radius;
            const auto r = std::sqrt (u * u + v * v);
            const auto coverage = clamp01 ((1.0f - r) * radius + 0.5f);
            if (coverage <= 0.0f)
                continue;

            const auto rc = std::min (r, 1.0f);
            const auto z = std::sqrt (std::max (1.0f - rc * rc, 0.0f)) * 0.55f;
            const auto n = normalised ({ u, v, z + 0.02f });

            // Light enters the dome and gathers opposite the light source, as in real amber.
            const auto inner = std::exp (-((u - 0.22f) * (u - 0.22f) + (v - 0.3f) * (v - 0.3f)) / 0.22f);
            const auto cloud = fbm (u * 3.2f + 4.0f, v * 3.2f + 1.0f, 5, 11u);
            const auto veil = smoothstep (0.52f, 0.8f, fbm (u * 6.0f, v * 6.0f, 4, 23u)) * 0.35f;
            auto colour = mix (deep, honey, clamp01 (0.25f + 0.55f * cloud + 0.3f * z));
            colour = mix (colour, glow, clamp01 (inner * 0.75f));
            colour = mix (colour, Vec3 { 0.98f, 0.78f, 0.45f }, veil);

            // Inclusions: a few small dark specks, gas bubbles and one fine crack.
            const auto speckField = fbm (u * 15.0f + 3.0f, v * 15.0f + 9.0f, 3, 41u);
            const auto speck = smoothstep (0.75f, 0.79f, speckField)
                               * smoothstep (0.45f, 0.6f, fbm (u * 2.0f, v * 2.0f, 2, 43u));
            const auto crack = std::exp (-std::pow ((v - 0.35f * std::sin (u * 3.0f + 1.0f) + 0.1f) * 90.0f, 2.0f))
                               * smoothstep (-0.5f, -0.1f, u) * (1.0f - smoothstep (0.3f, 0.6f, u));
            colour = colour * (1.0f - 0.5f * speck) * (1.0f - 0.3f * crack);
            float bubble = 0.0f;
            for (int b = 0; b < 9; ++b)
            {
                const auto bx = random01 (b, 1, 53u) * 1.2f - 0.6f, by = random01 (b, 2, 53u) * 1.2f - 0.6f;
                const auto br = 0.006f + 0.014f * random01 (b, 3, 53u);
                const auto d = std::sqrt ((u - bx) * (u - bx) + (v - by) * (v - by)) / br;
                bubble = std::max (bubble, smoothstep (1.0f, 0.6f, d) * smoothstep (0.0f, 0.8f, d));
            }
            colour = colour + Vec3 { 1.0f, 0.85f, 0.55f } * (0.35f * bubble);

            const auto diffuse = std::max (dot (n, light), 0.0f);
            colour = colour * (0.55f + 0.6f * diffuse);
            const auto edge = smoothstep (0.82f, 1.0f, r);
            colour = colour * (1.0f - 0.45f * edge);

            // Gloss: a sharp highlight, a broad sheen and the window reflection of a soft box.
            const Vec3 halfway = normalised (light + Vec3 { 0.0f, 0.0f, 1.0f });
            const auto facing = std::max (dot (n, halfway), 0.0f);
            const auto specular = std::pow (facing, 260.0f) * 1.4f + std::pow (facing, 16.0f) * 0.1f;
            const auto wu = (u + 0.34f) / 0.2f, wv = (v + 0.42f) / 0.1f;
            const auto window = smoothstep (1.0f, 0.55f, std::sqrt (wu * wu + wv * wv)) * 0.55f;
            const auto rim = smoothstep (0.9f, 0.99f, r) * clamp01 (v + u * 0.3f + 0.2f) * 0.35f;
            colour = colour + Vec3 { 1.0f, 0.97f, 0.9f } * (specular + window) + Vec3 { 1.0f, 0.75f, 0.35f } * rim;

            picture.set (x, y, colour, coverage);
        }
    }
    return picture;
}

// Charcoal panel texture: fine grain on a dark base, a slow cloudy variation and a soft light
// from the top left.
Picture makeCharcoalTexture()
{
    constexpr int width = 1289, height = 1220;
    Picture picture (width, height, 3);
    const Vec3 base { 0.094f, 0.106f, 0.114f };

    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const auto u = (float) x / (float) width, v = (float) y / (float) height;
            const auto lightFall = std::exp (-(u * u + v * v) * 1.6f);
            const auto cloud = fbm (u * 7.0f, v * 7.0f, 4, 5u) - 0.5f;
            const auto grain = random01 (x, y, 7u) - 0.5f;
            const auto fibre = fbm ((float) x * 0.35f, (float) y * 0.05f, 2, 9u) - 0.5f;
            const auto level = 1.0f + 0.55f * lightFall + 0.18f * cloud + 0.16f * grain + 0.1f * fibre;
            picture.set (x, y, base * level);
        }
    }
    return picture;
}

//==============================================================================
// The script letter of the logo's accent, in the logo's design units: a tilted loop with a thick
// and a thin side, and a small flourish leaving it at the top right.
float ellipseDistance (float x, float y, float cx, float cy, float rx, float ry, float tilt)
{
    const auto c = std::cos (tilt), s = std::sin (tilt);
    const auto dx = x - cx, dy = y - cy;
    const auto px = c * dx + s * dy, py = -s * dx + c * dy;
    const auto k = std::sqrt ((px / rx) * (px / rx) + (py / ry) * (py / ry));
    return (k - 1.0f) * std::min (rx, ry);
}

float segmentDistance (float x, float y, float ax, float ay, float bx, float by, float ra, float rb)
{
    const auto pax = x - ax, pay = y - ay, bax = bx - ax, bay = by - ay;
    const auto t = clamp01 ((pax * bax + pay * bay) / (bax * bax + bay * bay));
    const auto dx = pax - bax * t, dy = pay - bay * t;
    return std::sqrt (dx * dx + dy * dy) - mix (ra, rb, t);
}

float scriptLetterDistance (float x, float y)
{
    const auto outer = ellipseDistance (x, y, 45.15f, 18.6f, 10.15f, 10.4f, 0.12f);
    const auto counter = ellipseDistance (x, y, 45.25f, 18.65f, 5.4f, 7.15f, 0.26f);
    const auto loop = std::max (outer, -counter);
    const auto flourish = segmentDistance (x, y, 51.2f, 11.0f, 55.9f, 6.9f, 1.1f, 0.35f);
    return std::min (loop, flourish);
}

struct GemColours
{
    Vec3 deep, body, bright;
    float clarity; // how much of the environment shows through the facets
};

struct GemSample
{
    Vec3 colour;
    float coverage;
};

// One pixel of the letter as a cut gem: a flat table, two rings of crown facets around it whose
// normals snap to sixteen directions, lit from the upper left with sharp facet glints.
GemSample sampleGem (float x, float y, float pixelSize, const GemColours& gem)
{
    const auto d = scriptLetterDistance (x, y);
    const auto coverage = clamp01 (0.5f - d / pixelSize);
    if (coverage <= 0.0f)
        return { { 0.0f, 0.0f, 0.0f }, 0.0f };

    constexpr float e = 0.02f;
    const auto gx = scriptLetterDistance (x + e, y) - scriptLetterDistance (x - e, y);
    const auto gy = scriptLetterDistance (x, y + e) - scriptLetterDistance (x, y - e);
    const auto angle = std::atan2 (gy, gx);
    const auto sector = std::floor (angle / (2.0f * pi) * 16.0f + 0.5f);
    const auto snapped = sector / 16.0f * 2.0f * pi;
    const auto inside = -d;

    float slope = 0.0f;
    int ring = 2;
    if (inside < 0.55f)
    {
        slope = 1.5f;
        ring = 0;
    }
    else if (inside < 1.3f)
    {
        slope = 0.6f;
        ring = 1;
    }
    const auto n = normalised ({ std::cos (snapped) * slope, std::sin (snapped) * slope, 1.0f });

    const Vec3 light = normalised ({ -0.5f, -0.62f, 0.6f });
    const auto diffuse = std::max (dot (n, light), 0.0f);
    const Vec3 halfway = normalised (light + Vec3 { 0.0f, 0.0f, 1.0f });
    const auto glint = std::pow (std::max (dot (n, halfway), 0.0f), 60.0f);

    // Each facet reflects its own patch of the surroundings: a fixed brightness per facet.
    const auto facetTone = random01 ((int32_t) sector + 64, ring, 97u);
    const auto depth = ring == 2 ? 0.75f + 0.25f * fbm (x * 0.9f, y * 0.9f, 3, 61u) : 0.5f + 0.5f * facetTone;
    auto colour = mix (gem.deep, gem.body, clamp01 (0.25f + 0.75f * diffuse * depth));
    colour = mix (colour, gem.bright, clamp01 (gem.clarity * facetTone * (ring == 2 ? 0.2f : 0.55f)));
    colour = colour + Vec3 { 1.0f, 0.98f, 0.94f } * (glint * 0.9f);

    // A thin dark edge where facets meet keeps the cut readable.
    const auto facetEdge = std::min ({ std::abs (inside - 0.55f), std::abs (inside - 1.3f) });
    colour = colour * (1.0f - 0.35f * (1.0f - smoothstep (0.0f, 0.08f, facetEdge)));
    return { colour, coverage };
}

// The accent's box in design units; the gem picture stretched into it lines up with the accent.
constexpr float accentX = 34.978241f, accentY = 6.557507f, accentW = 21.392616f, accentH = 22.422955f;

Picture makeSuppliedGem()
{
    constexpr int width = 1225, height = 1284;
    Picture picture (width, height, 4);
    const GemColours amber { { 0.42f, 0.16f, 0.01f }, { 0.96f, 0.6f, 0.12f }, { 1.0f, 0.86f, 0.5f }, 0.8f };
    const auto pixelSize = accentW / (float) width;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto s = sampleGem (accentX + ((float) x + 0.5f) * pixelSize,
                                      accentY + ((float) y + 0.5f) * accentH / (float) height, pixelSize, amber);
            if (s.coverage > 0.0f)
                picture.set (x, y, s.colour, s.coverage);
        }
    return picture;
}

Picture makeCarvedGemstones()
{
    constexpr int cell = 724, width = 3 * cell, height = cell;
    Picture picture (width, height, 3);
    const GemColours gems[] = {
        { { 0.4f, 0.15f, 0.02f }, { 0.95f, 0.58f, 0.12f }, { 1.0f, 0.86f, 0.52f }, 0.8f }, // amber
        { { 0.2f, 0.07f, 0.3f }, { 0.58f, 0.3f, 0.82f }, { 0.88f, 0.74f, 1.0f }, 0.8f },   // amethyst
        { { 0.36f, 0.4f, 0.44f }, { 0.78f, 0.83f, 0.88f }, { 1.0f, 1.0f, 1.0f }, 1.0f },   // crystal
    };
    // A square around the letter with a margin, so each gem sits centred in its cell on black.
    const auto side = accentH * 1.16f, left = accentX + 0.5f * accentW - 0.5f * side,
               top = accentY + 0.5f * accentH - 0.5f * side;
    const auto pixelSize = side / (float) cell;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto& gem = gems[x / cell];
            const auto s = sampleGem (left + ((float) (x % cell) + 0.5f) * pixelSize,
                                      top + ((float) y + 0.5f) * pixelSize, pixelSize, gem);
            if (s.coverage > 0.0f)
                picture.set (x, y, s.colour * s.coverage);
        }
    return picture;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const struct
    {
        const char* name;
        Picture (*make)();
    } outputs[] = {
        { "lock_natural_amber.png", makeAmberCabochon },
        { "panel_charcoal_texture.png", makeCharcoalTexture },
        { "tolve_supplied_gem.png", makeSuppliedGem },
        { "carved_gemstones.png", makeCarvedGemstones },
    };
    for (const auto& output : outputs)
    {
        const auto path = folder + "/" + output.name;
        if (! writePng (output.make(), path))
        {
            std::fprintf (stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

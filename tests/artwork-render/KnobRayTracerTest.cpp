#include "ImageCompare.h"

#include "artwork/GraphiteArtwork.h"

#include <cmath>
#include <random>
#include <thread>

namespace knob = vuvazod::knob;
using artwork_test::brightness;
using artwork_test::samePixels;

namespace
{
constexpr double pi = 3.14159265358979323846;
} // namespace

TEST (FrameLookup, PicksTheFrameOfTheNearestOneAndAHalfDegrees)
{
    const struct
    {
        double angle;
        int frame;
    } cases[] {
        { -pi, 0 },
        { pi, 240 },
        { 0.0, 120 },
        { -pi / 2.0, 60 },
        { pi / 2.0, 180 },
        { 2.0 * pi, 120 },          // whole turns fold back
        { 1.5 * pi, 60 },           // three quarters clockwise is a quarter anticlockwise
        { 0.74 * pi / 180.0, 120 }, // just under half a step rounds down
        { 0.76 * pi / 180.0, 121 }, // just over rounds up
        { std::nan (""), 120 },     // no angle: the centre frame rather than garbage
    };
    for (const auto& c : cases)
        EXPECT_EQ (knob::frameIndexForAngle (c.angle), c.frame) << "angle " << c.angle;

    for (int i = 0; i < knob::frameCount; ++i)
        EXPECT_EQ (knob::frameIndexForAngle (knob::frameAngle (i)), i);
}

TEST (KnobRayTracer, CentreRayHitsTheTopDiscAndAnOuterRayMisses)
{
    const auto options = skin::graphite::standardKnobOptions();
    const auto centre = knob::intersect ({ 0.0, 0.0, 4.0 }, { 0.0, 0.0, -1.0 }, options);
    EXPECT_TRUE (centre.cap);
    EXPECT_NEAR (centre.t, 4.0 - 0.935, 1e-12);
    EXPECT_NEAR (centre.p.z, 0.935, 1e-12);
    EXPECT_EQ (centre.n.x, 0.0);
    EXPECT_EQ (centre.n.y, 0.0);
    EXPECT_EQ (centre.n.z, 1.0);
    EXPECT_EQ (knob::lightVisibility (centre, options), 1.0);

    const auto miss = knob::intersect ({ 1.2, 0.0, 4.0 }, { 0.0, 0.0, -1.0 }, options);
    EXPECT_EQ (miss.t, 1e9);
    EXPECT_FALSE (miss.cap);

    // On the body the normal leans outwards and up, as the profile's slope gives.
    const auto body = knob::intersect ({ 0.7, 0.0, 4.0 }, { 0.0, 0.0, -1.0 }, options);
    ASSERT_LT (body.t, 1e8);
    EXPECT_FALSE (body.cap);
    const auto k = (0.642 - 0.721) / (0.77 - 0.18);
    const auto length = std::sqrt (1.0 + k * k);
    EXPECT_NEAR (body.n.x, 1.0 / length, 1e-9);
    EXPECT_NEAR (body.n.z, -k / length, 1e-9);
    EXPECT_NEAR (body.p.z, 0.18 + (0.7 - 0.721) / k, 1e-9);
}

TEST (KnobRayTracer, PixelBlendsKnobAndShadowWithoutPremultiplying)
{
    knob::Raster raster (16, skin::graphite::standardKnobOptions());
    raster.options.knurled = false; // no re-shading: the stored colour is the knob's colour
    for (auto& sample : raster.samples)
        sample = {};

    // Pixel (0, 0): two knob sub-samples away from any mark, two empty ones without shadow.
    for (const auto column : { 0, 1 })
    {
        auto& sample = raster.samples[(size_t) column];
        sample.hit.t = 1.0;
        sample.hit.p = { 0.1, 0.1, 0.5 };
        sample.r = 0.2;
        sample.g = 0.3;
        sample.b = 0.4;
        sample.coverage = 1.0;
    }
    const auto half = raster.pixel (0, 0, 0.0);
    EXPECT_DOUBLE_EQ (half.alpha, 0.5);
    EXPECT_DOUBLE_EQ (half.red, 0.2);
    EXPECT_DOUBLE_EQ (half.green, 0.3);
    EXPECT_DOUBLE_EQ (half.blue, 0.4);

    // Pixel (1, 0): only shadow, weighted by itself: black at the mean shadow.
    raster.samples[2].shadow = 0.4;
    raster.samples[3].shadow = 0.2;
    const auto shadow = raster.pixel (1, 0, 0.0);
    EXPECT_DOUBLE_EQ (shadow.alpha, 0.15);
    EXPECT_EQ (shadow.red, 0.0);

    const auto empty = raster.pixel (2, 2, 0.0);
    EXPECT_EQ (empty.alpha, 0.0);
}

TEST (KnobRayTracer, SizesAreClamped)
{
    EXPECT_EQ (knob::Raster (5, skin::graphite::standardKnobOptions()).size, 16);

    const knob::FrameBank tiny (skin::graphite::standardKnobOptions(), 10);
    EXPECT_EQ (tiny.frameSize(), 32);
    EXPECT_EQ (tiny.frame (0).getWidth(), 32);
    EXPECT_EQ (tiny.frame (-5).getHeight(), 32); // an index outside the bank picks its nearest end

    auto options = skin::graphite::standardKnobOptions();
    options.knurled = false;
    const knob::FrameBank huge (options, 1000);
    EXPECT_EQ (huge.frameSize(), 384);
    EXPECT_EQ (huge.frame (120).getWidth(), 384);
}

// The lazily rendered bank against the plain render, on frames 0, 120, 240, the quarter turns and
// a few random frames.
TEST (StandardBank, FramesMatchThePlainRenderBitForBit)
{
    const auto bank = skin::graphite::standard();
    const knob::Raster plain (skin::graphite::standardSize, skin::graphite::standardKnobOptions(), knob::Tracing::plain);

    std::vector<int> frames { 0, 60, 120, 180, 240 };
    std::mt19937 random (20261212);
    for (int i = 0; i < 3; ++i)
        frames.push_back (std::uniform_int_distribution<int> (0, 240) (random));

    for (const auto i : frames)
        EXPECT_TRUE (samePixels (bank->frame (i), knob::renderFramePlain (plain, i))) << "frame " << i;

    // The same frame asked for twice is the same image.
    EXPECT_TRUE (bank->frame (60).getPixelData() == bank->frame (60).getPixelData());
}

TEST (StandardBank, MarksPointWhereTheKnobIsTurnedAndCornersAreClear)
{
    const auto bank = skin::graphite::standard();
    const auto n = bank->frameSize();
    const auto c = n / 2;
    const auto unit = (n / 2) / 1.29; // pixels per model unit
    const auto line = (int) std::lround (0.5 * unit), skirt = (int) std::lround (0.88 * unit);

    const auto up = bank->frame (120);
    EXPECT_LT (brightness (up, c, c - line), 0.5f * brightness (up, c + line, c)) << "dark line up";
    EXPECT_GT (brightness (up, c, c - skirt), 3.0f * brightness (up, c + skirt, c)) << "painted line up";

    const auto& left = bank->frame (60);
    EXPECT_LT (brightness (left, c - line, c), 0.5f * brightness (left, c, c - line)) << "dark line left";
    EXPECT_GT (brightness (left, c - skirt, c), 3.0f * brightness (left, c, c - skirt)) << "painted line left";

    // The two ends of the turn are the same picture.
    EXPECT_TRUE (samePixels (bank->frame (0), bank->frame (240)));

    for (const auto frame : { 0, 120, 200 })
        for (const auto& [x, y] : { std::pair { 0, 0 }, { n - 1, 0 }, { 0, n - 1 }, { n - 1, n - 1 } })
            EXPECT_EQ (bank->frame (frame).getPixelAt (x, y).getAlpha(), 0);
    EXPECT_EQ (up.getPixelAt (c, c).getAlpha(), 255);
}

// Several painters asking for frames at once: each frame is rendered once and is the plain frame.
TEST (StandardBank, ConcurrentFirstUseRendersEachFrameOnce)
{
    const auto options = skin::graphite::standardKnobOptions();
    const knob::FrameBank bank (options, 48);
    const std::vector<int> wanted { 3, 120, 77, 240, 0, 121, 200 };

    std::vector<std::thread> painters;
    std::vector<std::vector<const juce::ImagePixelData*>> seen (4);
    for (size_t p = 0; p < seen.size(); ++p)
        painters.emplace_back ([&, p] {
            for (size_t k = 0; k < wanted.size(); ++k)
                seen[p].push_back (bank.frame (wanted[(k + p) % wanted.size()]).getPixelData());
        });
    for (auto& painter : painters)
        painter.join();

    EXPECT_EQ (bank.renderedFrames(), (int) wanted.size());
    for (size_t p = 1; p < seen.size(); ++p)
        for (size_t k = 0; k < wanted.size(); ++k)
            EXPECT_EQ (seen[p][k], seen[0][(k + p) % wanted.size()]);

    const knob::Raster plain (48, options, knob::Tracing::plain);
    for (const auto i : wanted)
        EXPECT_TRUE (samePixels (bank.frame (i), knob::renderFramePlain (plain, i))) << "frame " << i;
}

// The filter response curve: its response against the engine's measured one, what a user sees of
// the trace and the cutoff marker, when it repaints, and what it makes of values the engine never
// produces.

#include "editor/displays/FilterCurve.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace
{
constexpr int hp = 0, lp = 1, notch = 2;
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// The panel's size of the screen, drawn large enough to measure positions to a fraction of a
// panel pixel. The plot is inset by 4 on each side: 103 x 41.
constexpr int width = 111, height = 49;
constexpr float scale = 4.0f;

struct Setting
{
    int type;
    float cutoff, resonance, rate;
};

void show (tolve::FilterCurve& curve, const Setting& s)
{
    curve.setType (s.type);
    curve.setCutoff (s.cutoff);
    curve.setResonance (s.resonance);
    curve.setSampleRate (s.rate);
}

juce::Image render (tolve::FilterCurve& curve, int w = width, int h = height, float at = scale)
{
    curve.setSize (w, h);
    juce::Image image (juce::Image::ARGB, std::max (1, juce::roundToInt ((float) w * at)),
                       std::max (1, juce::roundToInt ((float) h * at)), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    g.addTransform (juce::AffineTransform::scale (at));
    curve.paintEntireComponent (g, true);
    return image;
}

juce::Image render (const Setting& s)
{
    tolve::FilterCurve curve;
    show (curve, s);
    return render (curve);
}

bool samePicture (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// Where a frequency and a gain sit in panel pixels: 20 Hz ... 20 kHz on a log axis across the
// plot, +18 dB at its top and -30 dB at its bottom.
float xOf (float hz) { return 4.0f + 103.0f * std::log (hz / 20.0f) / std::log (1000.0f); }
float yOf (float db) { return 4.0f + 41.0f * (18.0f - db) / 48.0f; }

juce::Colour at (const juce::Image& image, float x, float y)
{
    return image.getPixelAt (juce::roundToInt (x * scale - 0.5f), juce::roundToInt (y * scale - 0.5f));
}

// The dot's centre in panel pixels, if there is a dot. Its core is pale, where the trace and the
// arrowheads are amber, and wider than the trace's pale centre line: the pale pixels whose whole
// neighbourhood is pale are the core's. Paleness is a ratio of the channels, which the glass's
// shadows and scan lines leave as it is.
std::optional<juce::Point<float>> dotCentre (const juce::Image& image)
{
    const auto pale = [&image] (int x, int y) {
        const auto c = image.getPixelAt (x, y);
        return c.getRed() > 110 && c.getBlue() > 0.5f * (float) c.getRed();
    };
    const int reach = juce::roundToInt (0.5f * scale); // the trace's centre line is 0.4 wide
    double sx = 0.0, sy = 0.0;
    int count = 0;
    for (int y = reach; y < image.getHeight() - reach; ++y)
        for (int x = reach; x < image.getWidth() - reach; ++x)
        {
            bool core = true;
            for (int dy = -reach; dy <= reach && core; ++dy)
                for (int dx = -reach; dx <= reach && core; ++dx)
                    core = pale (x + dx, y + dy);
            if (core)
            {
                sx += x + 0.5;
                sy += y + 0.5;
                ++count;
            }
        }
    if (count == 0)
        return std::nullopt;
    return juce::Point<float> ((float) (sx / count / scale), (float) (sy / count / scale));
}

// The height of the trace's bright core in one column of device pixels, in panel pixels.
std::optional<float> traceY (const juce::Image& image, int column)
{
    double sy = 0.0, sw = 0.0;
    for (int y = juce::roundToInt (4 * scale); y < juce::roundToInt (45 * scale); ++y)
    {
        const auto weight = (double) image.getPixelAt (column, y).getRed() - 150.0;
        if (weight > 0.0)
        {
            sy += weight * (y + 0.5);
            sw += weight;
        }
    }
    if (sw == 0.0)
        return std::nullopt;
    return (float) (sy / sw / scale);
}

// The engine's output for an impulse with everything but the output filter transparent (dry
// only, no feedback into the output), and its spectrum at a frequency.
std::vector<float> engineImpulseResponse (const Setting& s, int length)
{
    juce::ScopedJuceInitialiser_GUI juce;
    DelayProcessor processor;
    const auto set = [&processor] (const char* id, float v) {
        processor.parameters.getRawParameterValue (id)->store (v);
    };
    set (tolve::paramIds::mix, 0.0f);
    set (tolve::paramIds::filterType, (float) s.type);
    set (tolve::paramIds::filterHz, s.cutoff);
    set (tolve::paramIds::filterRes, s.resonance);
    processor.setRateAndBufferSizeDetails (s.rate, 512);
    processor.prepareToPlay (s.rate, 512);

    std::vector<float> out;
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block (2, 512);
    for (int start = 0; start < length; start += 512)
    {
        block.clear();
        if (start == 0)
            for (int c = 0; c < 2; ++c)
                block.setSample (c, 0, 1.0f);
        processor.processBlock (block, midi);
        out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + 512);
    }
    return out;
}

double magnitudeAt (const std::vector<float>& h, double hz, double rate)
{
    std::complex<double> sum;
    for (size_t n = 0; n < h.size(); ++n)
        sum += (double) h[n] * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * hz * (double) n / rate);
    return std::abs (sum);
}
} // namespace

TEST (FilterCurve, ResponseIsTheEnginesMeasuredResponse)
{
    // Each type at both ends of the resonance, low in the band and close to the top, where an
    // unwarped or otherwise restated formula would part from the engine's filter.
    const Setting tunings[] = { { 0, 1000.0f, 0.0f, 48000.0f },
                                { 0, 1000.0f, 1.0f, 48000.0f },
                                { 0, 15000.0f, 0.0f, 44100.0f },
                                { 0, 15000.0f, 1.0f, 44100.0f } };
    const float named[] = { 50.0f,   300.0f,  800.0f,   950.0f,   1000.0f, 1050.0f,
                            3000.0f, 9000.0f, 14000.0f, 15000.0f, 17000.0f };
    for (const int type : { hp, lp, notch })
        for (auto tuning : tunings)
        {
            tuning.type = type;
            const auto h = engineImpulseResponse (tuning, 16384);
            tolve::FilterCurve curve;
            show (curve, tuning);
            for (const auto hz : named)
            {
                const auto measured = magnitudeAt (h, hz, tuning.rate);
                const auto drawn = std::pow (10.0, curve.gainDbAt (hz) / 20.0);
                EXPECT_NEAR (drawn, measured, 1.0e-4 + 1.0e-4 * measured)
                    << "type " << type << ", cutoff " << tuning.cutoff << ", resonance " << tuning.resonance << ", at "
                    << hz << " Hz";
            }
            // Nothing to show at and above half the rate.
            EXPECT_EQ (curve.gainDbAt (0.5f * tuning.rate), -100.0f);
            EXPECT_EQ (curve.gainDbAt (0.6f * tuning.rate), -100.0f);
        }
}

TEST (FilterCurve, DotSitsOnTheCutoffsResponse)
{
    const struct
    {
        Setting setting;
        float db; // the response at the cutoff: 20 log10 Q for the high- and low-pass
    } rows[] = {
        { { lp, 1000.0f, 0.0f, 48000.0f }, -3.01f },   { { hp, 200.0f, 0.0f, 48000.0f }, -3.01f },
        { { lp, 5000.0f, 0.5f, 48000.0f }, 9.634f },   // Q 3.032
        { { hp, 20.0f, 0.0f, 48000.0f }, -3.01f },     // the left end of the axis
        { { lp, 20000.0f, 0.0f, 96000.0f }, -3.01f },  // the right end
        { { hp, 3000.0f, 0.85f, 44100.0f }, 17.415f }, // Q 7.426, just inside the top
    };
    for (const auto& row : rows)
    {
        const auto image = render (row.setting);
        const auto dot = dotCentre (image);
        ASSERT_TRUE (dot.has_value()) << row.setting.cutoff;
        EXPECT_NEAR (dot->x, xOf (row.setting.cutoff), 0.15f) << row.setting.cutoff;
        EXPECT_NEAR (dot->y, yOf (row.db), 0.15f) << row.setting.cutoff;
    }
}

TEST (FilterCurve, MarkerIsAnArrowheadExactlyWhenTheCutoffsResponseIsOffThePlot)
{
    enum Marker
    {
        dot,
        up,
        down
    };
    const struct
    {
        Setting setting;
        Marker marker;
    } rows[] = {
        { { lp, 1000.0f, 0.0f, 48000.0f }, dot },
        { { lp, 1000.0f, 0.87f, 48000.0f }, dot },    // +17.8 dB at the cutoff
        { { lp, 1000.0f, 0.89f, 48000.0f }, up },     // +18.1 dB
        { { hp, 1000.0f, 1.0f, 48000.0f }, up },      // +20 dB
        { { notch, 1000.0f, 0.0f, 48000.0f }, down }, // a zero at the cutoff
        { { notch, 300.0f, 1.0f, 48000.0f }, down },
        { { lp, 15000.0f, 0.0f, 32000.0f }, dot },
        { { lp, 17000.0f, 0.0f, 32000.0f }, down }, // above half the rate: no response there
    };
    for (const auto& row : rows)
    {
        const auto image = render (row.setting);
        const auto cx = xOf (row.setting.cutoff);
        // The ends of the arrowhead's two strokes, 2 pixels in from the edge it points at.
        const auto arrowAt = [&] (float tip, float back) {
            for (const auto side : { -1.0f, 1.0f })
                if (at (image, cx + side * 1.6f, tip + 0.9f * (back - tip)).getRed() < 120)
                    return false;
            return true;
        };
        EXPECT_EQ (dotCentre (image).has_value(), row.marker == dot)
            << row.setting.cutoff << " " << row.setting.resonance;
        EXPECT_EQ (arrowAt (4.5f, 6.5f), row.marker == up) << row.setting.cutoff << " " << row.setting.resonance;
        EXPECT_EQ (arrowAt (44.5f, 42.5f), row.marker == down) << row.setting.cutoff << " " << row.setting.resonance;
    }
}

TEST (FilterCurve, NotchIsSymmetricAboutItsCutoffOnTheLogAxis)
{
    // The cutoff in the middle of the axis, at a rate high enough that prewarping bends nothing
    // a pixel could show.
    const auto middle = 20.0f * std::sqrt (1000.0f);
    for (const auto resonance : { 0.0f, 0.5f, 1.0f })
    {
        const auto image = render ({ notch, middle, resonance, 384000.0f });
        const auto centre = juce::roundToInt (xOf (middle) * scale); // a device pixel boundary
        int compared = 0;
        for (int d = 2 * (int) scale; d < 50 * (int) scale; ++d)
        {
            const auto left = traceY (image, centre - 1 - d), right = traceY (image, centre + d);
            ASSERT_EQ (left.has_value(), right.has_value()) << d;
            if (left.has_value())
            {
                EXPECT_NEAR (*left, *right, 0.1f) << "resonance " << resonance << ", " << d / scale << " px out";
                ++compared;
            }
        }
        EXPECT_GT (compared, 150) << resonance; // the trace was found on both sides
    }
}

TEST (FilterCurve, FlatLowPassBelowItsCutoffSitsAtZeroDecibels)
{
    const auto image = render ({ lp, 2000.0f, 0.0f, 48000.0f });
    for (const auto hz : { 25.0f, 50.0f, 100.0f })
    {
        const auto y = traceY (image, juce::roundToInt (xOf (hz) * scale));
        ASSERT_TRUE (y.has_value()) << hz;
        EXPECT_NEAR (*y, yOf (0.0f), 0.15f) << hz;
    }
}

TEST (FilterCurve, RepaintsOnlyWhenWhatItShowsChanges)
{
    // Counts the repaints the component asks for, as a cached image would be told of them.
    struct RepaintCounter : juce::CachedComponentImage
    {
        int& count;
        explicit RepaintCounter (int& c) : count (c) {}
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { return ++count > 0; }
        bool invalidate (const juce::Rectangle<int>&) override { return ++count > 0; }
        void releaseResources() override {}
    };

    juce::ScopedJuceInitialiser_GUI juce;
    tolve::FilterCurve curve;
    curve.setSize (width, height);
    curve.setVisible (true);
    int repaints = 0;
    curve.setCachedComponentImage (new RepaintCounter (repaints));

    const struct
    {
        const char* what;
        std::function<void()> change;
        bool repaints;
    } steps[] = {
        { "the initial cutoff", [&] { curve.setCutoff (20.0f); }, false },
        { "a new cutoff", [&] { curve.setCutoff (1000.0f); }, true },
        { "the same cutoff", [&] { curve.setCutoff (1000.0f); }, false },
        { "a NaN cutoff", [&] { curve.setCutoff (notANumber); }, false },
        { "a cutoff above the axis", [&] { curve.setCutoff (30000.0f); }, true },
        { "another cutoff above it", [&] { curve.setCutoff (inf); }, false },
        { "the initial resonance", [&] { curve.setResonance (0.0f); }, false },
        { "a new resonance", [&] { curve.setResonance (0.5f); }, true },
        { "a NaN resonance", [&] { curve.setResonance (notANumber); }, false },
        { "the initial type", [&] { curve.setType (hp); }, false },
        { "an unknown type, drawn as the high-pass", [&] { curve.setType (7); }, false },
        { "a new type", [&] { curve.setType (notch); }, true },
        { "the initial rate", [&] { curve.setSampleRate (48000.0f); }, false },
        { "a rate of 0", [&] { curve.setSampleRate (0.0f); }, false },
        { "a NaN rate", [&] { curve.setSampleRate (notANumber); }, false },
        { "a new rate", [&] { curve.setSampleRate (44100.0f); }, true },
    };
    for (const auto& step : steps)
    {
        const auto before = repaints;
        step.change();
        EXPECT_EQ (repaints > before, step.repaints) << step.what;
    }
}

TEST (FilterCurve, ScreenDrawnAgainAtAnotherSizeOrScaleLooksAsANewOneDoes)
{
    const Setting setting { lp, 1000.0f, 0.5f, 48000.0f };
    tolve::FilterCurve reused;
    show (reused, setting);
    render (reused, width, height, 2.0f);
    const struct
    {
        int w, h;
        float scale;
    } steps[] = { { width, height, 4.0f }, { 150, 60, 4.0f }, { 150, 60, 1.5f }, { width, height, 1.5f } };
    for (const auto& step : steps)
    {
        tolve::FilterCurve fresh;
        show (fresh, setting);
        EXPECT_TRUE (samePicture (render (reused, step.w, step.h, step.scale), render (fresh, step.w, step.h, step.scale)))
            << step.w << " x " << step.h << " at " << step.scale;
    }
}

TEST (FilterCurve, ValuesTheEngineNeverRunsWithDrawAsTheNearestItDoes)
{
    const struct
    {
        const char* what;
        Setting given, drawnAs;
    } rows[] = {
        { "cutoff below 20 Hz", { lp, 5.0f, 0.3f, 48000.0f }, { lp, 20.0f, 0.3f, 48000.0f } },
        { "negative cutoff", { lp, -100.0f, 0.3f, 48000.0f }, { lp, 20.0f, 0.3f, 48000.0f } },
        { "cutoff above 20 kHz", { hp, 1.0e9f, 0.3f, 96000.0f }, { hp, 20000.0f, 0.3f, 96000.0f } },
        { "infinite cutoff", { hp, -inf, 0.3f, 96000.0f }, { hp, 20.0f, 0.3f, 96000.0f } },
        { "NaN cutoff", { notch, notANumber, 0.3f, 48000.0f }, { notch, 20.0f, 0.3f, 48000.0f } },
        { "resonance above 1", { lp, 800.0f, 5.0f, 48000.0f }, { lp, 800.0f, 1.0f, 48000.0f } },
        { "infinite resonance", { lp, 800.0f, inf, 48000.0f }, { lp, 800.0f, 1.0f, 48000.0f } },
        { "negative resonance", { lp, 800.0f, -1.0f, 48000.0f }, { lp, 800.0f, 0.0f, 48000.0f } },
        { "unknown type", { 3, 800.0f, 0.5f, 48000.0f }, { hp, 800.0f, 0.5f, 48000.0f } },
        { "negative type", { -1, 800.0f, 0.5f, 48000.0f }, { hp, 800.0f, 0.5f, 48000.0f } },
        { "rate of 0", { lp, 800.0f, 0.5f, 0.0f }, { lp, 800.0f, 0.5f, 48000.0f } },
        { "negative rate", { lp, 800.0f, 0.5f, -44100.0f }, { lp, 800.0f, 0.5f, 48000.0f } },
        { "infinite rate", { lp, 800.0f, 0.5f, inf }, { lp, 800.0f, 0.5f, 48000.0f } },
    };
    for (const auto& row : rows)
    {
        EXPECT_TRUE (samePicture (render (row.given), render (row.drawnAs))) << row.what;
    }
}

TEST (FilterCurve, ExtremeRatesAndSizesStillDrawACurve)
{
    // Rates far outside what hosts use, and screens too small for a plot, draw without trouble;
    // every point of the response is a number.
    for (const auto rate : { 1.0f, 1.0e-30f, 100.0f, 1.0e30f, std::numeric_limits<float>::max() })
    {
        tolve::FilterCurve curve;
        show (curve, { lp, 20000.0f, 1.0f, rate });
        for (int i = 0; i <= 100; ++i)
            ASSERT_TRUE (std::isfinite (curve.gainDbAt (20.0f * std::pow (1000.0f, (float) i / 100.0f)))) << rate;
        render (curve);
    }
    for (const auto size : { juce::Point<int> (0, 0), { 3, 3 }, { 8, 8 }, { 1, 200 }, { 400, 2 } })
    {
        tolve::FilterCurve curve;
        show (curve, { notch, 1000.0f, 1.0f, 48000.0f });
        render (curve, size.x, size.y);
    }
}

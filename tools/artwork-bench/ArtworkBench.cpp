// Measures, from cold caches, the wall time and the resident bytes of every piece of artwork the
// editor's first paint needs, then the straightforward full render of all of it, and checks that
// every pixel of every frame, shadow and material agrees with that render. A sweep of both knobs
// through their whole range measures the time to render a frame again after it was dropped, and
// the resident bytes the kept frames leave.
//
// Usage: tolve-artwork-bench [runs]   (default 5 runs of the first-paint measurement)

#include "artwork/GradualPanelSwell.h"
#include "artwork/GraphiteArtwork.h"
#include "artwork/ProceduralMaterials.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <string>

namespace
{
using Clock = std::chrono::steady_clock;

// Uses the monotonic steady clock, so changes to the system clock cannot skew timings.
double secondsSince (Clock::time_point start) { return std::chrono::duration<double> (Clock::now() - start).count(); }

// Reads the VmRSS line of the Linux process status file, given in kilobytes; stol skips the spaces
// after the label and stops at the unit. Returns -1 if the file or line is missing.
long residentKilobytes()
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::stol (line.substr (6));
    return -1;
}

// Estimated at four bytes a pixel whatever the image's format; an invalid image counts as zero.
size_t imageBytes (const juce::Image& image)
{
    return image.isValid() ? (size_t) image.getWidth() * (size_t) image.getHeight() * 4 : 0;
}

// Pixel-exact: size and format must match, then each row is compared over width times pixel
// stride, which leaves out any row padding past the last pixel.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight() || a.getFormat() != b.getFormat())
        return false;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (a.getWidth() * da.pixelStride)) != 0)
            return false;
    return true;
}

// The eleven small knobs of the panel sit at different angles at first; the time knob at one more.
const int firstPaintFrames[] { 0, 24, 48, 72, 96, 120, 144, 168, 192, 216, 240 };
// The one frame index the time knob is drawn at in the first paint.
constexpr int firstPaintMainFrame = 60;

// Holds everything one first-paint build made; the sweep and the comparison later reuse these same
// knob objects rather than new ones.
struct FirstPaint
{
    std::shared_ptr<const vuvazod::knob::FrameBank> standard;
    std::shared_ptr<const skin::graphite::SculptedTimeKnob> main;
    juce::Image smallShadow, mainShadow, charcoal, vertical, tactile, swell;

    // The two knobs report their own bytes; each plain image is added at four bytes a pixel.
    size_t residentBytes() const
    {
        return standard->residentBytes() + main->residentBytes() + imageBytes (smallShadow) + imageBytes (mainShadow)
               + imageBytes (charcoal) + imageBytes (vertical) + imageBytes (tactile) + imageBytes (swell);
    }
};

// Everything the first paint draws, built from scratch (what the cached accessors do on first use).
// With `breakdown`, prints the time of each piece.
FirstPaint buildFirstPaint (bool breakdown)
{
    FirstPaint art;
    // start and cpuStart are reset at each step, so each printed figure covers only the work since
    // the previous step; std::clock counts the whole process's CPU time, so work on other threads
    // adds to it.
    auto start = Clock::now();
    auto cpuStart = std::clock();
    auto step = [&] (const char* what) {
        if (breakdown)
            std::printf ("  %-28s %7.1f ms wall, %7.1f ms CPU\n", what, secondsSince (start) * 1e3,
                         (double) (std::clock() - cpuStart) * 1e3 / CLOCKS_PER_SEC);
        start = Clock::now();
        cpuStart = std::clock();
    };
    // Constructing the bank and asking it for frames are timed as separate steps.
    art.standard = std::make_shared<const vuvazod::knob::FrameBank> (skin::graphite::standardKnobOptions(),
                                                                     skin::graphite::standardSize);
    step ("standard bank raster");
    for (const auto index : firstPaintFrames)
        art.standard->frame (index);
    step ("11 standard frames");
    art.main = std::make_shared<const skin::graphite::SculptedTimeKnob> (skin::graphite::mainSize);
    step ("sculpted normal map");
    art.main->frame (firstPaintMainFrame);
    step ("1 sculpted frame");
    art.smallShadow = skin::graphite::makeShadow (vuvazod::knob::standard);
    art.mainShadow = skin::graphite::makeShadow (vuvazod::knob::sculpted);
    step ("2 panel shadows");
    art.charcoal = tolve::renderMaterial (tolve::Material::switchCharcoal);
    art.vertical = tolve::renderMaterial (tolve::Material::verticalSwitch);
    art.tactile = tolve::renderMaterial (tolve::Material::timeTactile);
    step ("3 materials");
    // Same arguments as the accessor block in main and the plain render below, so the images can
    // be compared.
    art.swell = skin::GradualPanelSwell::make (43.8f, 68.0f);
    step ("panel swell");
    return art;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI init;
    // At least 1 run, even for a 0, negative or non-numeric argument (atoi gives 0 for text).
    const auto runs = argc > 1 ? std::max (1, std::atoi (argv[1])) : 5;

    // The real accessors, from cold caches, once per process.
    const auto rssBefore = residentKilobytes();
    auto start = Clock::now();
    {
        const auto bank = skin::graphite::standard();
        const auto knob = skin::graphite::main();
        skin::graphite::panelShadow (false);
        tolve::makeSwitchCharcoalMaterial();
        tolve::makeVerticalSwitchMaterial();
        tolve::makeTimeTactileMaterial();
        const auto swell = skin::GradualPanelSwell::make (43.8f, 68.0f);
        for (const auto index : firstPaintFrames)
            bank->frame (index);
        knob->frame (firstPaintMainFrame);
    }
    const auto accessorSeconds = secondsSince (start);
    const auto rssAfter = residentKilobytes();

    // Any second argument, whatever its value, prints one build's per-step breakdown and exits
    // without the timed runs.
    if (argc > 2)
    {
        buildFirstPaint (true);
        return 0;
    }

    std::vector<double> times, cpuTimes;
    FirstPaint art;
    for (int run = 0; run < runs; ++run)
    {
        start = Clock::now();
        const auto cpuStart = std::clock();
        // Only the last run prints its breakdown, so printing cannot slow the earlier runs; art
        // keeps that last build for the sweep and the comparison.
        art = buildFirstPaint (run == runs - 1);
        times.push_back (secondsSince (start));
        cpuTimes.push_back ((double) (std::clock() - cpuStart) / CLOCKS_PER_SEC);
    }
    // Sorted so front is best, back worst and the middle element the median: with 5 runs, times[2]
    // is the third fastest; for an even count it is the upper middle.
    std::sort (times.begin(), times.end());
    std::sort (cpuTimes.begin(), cpuTimes.end());
    const auto best = times.front();

    std::printf ("first paint via the cached accessors (cold): %.1f ms, process RSS +%.1f MB\n", accessorSeconds * 1e3,
                 (rssAfter - rssBefore) / 1024.0);
    std::printf ("first paint, %d runs: best %.1f ms, median %.1f ms, worst %.1f ms\n", runs, best * 1e3,
                 times[times.size() / 2] * 1e3, times.back() * 1e3);
    std::printf ("first paint CPU time (all threads), best %.1f ms, worst %.1f ms\n", cpuTimes.front() * 1e3,
                 cpuTimes.back() * 1e3);
    std::printf ("resident artwork after first paint: %.2f MB\n", art.residentBytes() / (1024.0 * 1024.0));

    // Both knobs turned through their whole range, as a slow drag does: every frame not kept is
    // rendered, and the bank drops the least recently used ones.
    auto sweep = [] (auto& bank, const char* what) {
        // A generic lambda, so one body serves the frame bank and the sculpted knob. A frame
        // counts only when renderedFrames changes during the call, so frames still kept are left
        // out of the mean and the worst.
        double total = 0.0, worst = 0.0, cpu = 0.0;
        int renders = 0;
        for (int i = 0; i < vuvazod::knob::frameCount; ++i)
        {
            const auto before = bank.renderedFrames();
            const auto frameStart = Clock::now();
            const auto cpuStart = std::clock();
            bank.frame (i);
            const auto seconds = secondsSince (frameStart);
            if (bank.renderedFrames() != before)
            {
                total += seconds;
                cpu += (double) (std::clock() - cpuStart) / CLOCKS_PER_SEC;
                worst = std::max (worst, seconds);
                ++renders;
            }
        }
        // Averages over rendered frames only, giving zero rather than dividing by zero when every
        // frame was kept.
        const auto per = [&] (double sum) { return renders > 0 ? sum * 1e3 / renders : 0.0; };
        std::printf (
            "sweep of the %s knob (%d frames kept): %d frames rendered, mean %.2f ms (CPU %.2f ms), worst %.2f ms each\n",
            what, bank.frameCapacity(), renders, per (total), per (cpu), worst * 1e3);
    };
    sweep (*art.standard, "standard");
    sweep (*art.main, "time");
    std::printf ("resident artwork after a full sweep: %.2f MB\n", art.residentBytes() / (1024.0 * 1024.0));

    // The straightforward full render: plain tracing, every frame, one thread.
    start = Clock::now();
    // All plain renders are timed as one total, without a per-step split.
    const auto plainCpuStart = std::clock();
    const auto plainStandard = vuvazod::knob::renderFrameBankPlain (skin::graphite::standardKnobOptions(),
                                                                    skin::graphite::standardSize);
    const auto plainMain = skin::graphite::SculptedTimeKnob::renderPlain (skin::graphite::mainSize);
    const auto plainSmallShadow = skin::graphite::makeShadowPlain (vuvazod::knob::standard);
    const auto plainMainShadow = skin::graphite::makeShadowPlain (vuvazod::knob::sculpted);
    const auto plainCharcoal = tolve::renderMaterial (tolve::Material::switchCharcoal, true);
    const auto plainVertical = tolve::renderMaterial (tolve::Material::verticalSwitch, true);
    const auto plainTactile = tolve::renderMaterial (tolve::Material::timeTactile, true);
    const auto plainSwell = skin::GradualPanelSwell::makePlain (43.8f, 68.0f);
    const auto plainSeconds = secondsSince (start);
    const auto plainCpuSeconds = (double) (std::clock() - plainCpuStart) / CLOCKS_PER_SEC;

    // Every frame of both knobs plus the six other images, to compare with what the cached set
    // holds.
    size_t plainBytes = imageBytes (plainSmallShadow) + imageBytes (plainMainShadow) + imageBytes (plainCharcoal)
                        + imageBytes (plainVertical) + imageBytes (plainTactile) + imageBytes (plainSwell);
    for (const auto& frame : plainStandard)
        plainBytes += imageBytes (frame);
    for (const auto& frame : plainMain)
        plainBytes += imageBytes (frame);

    std::printf ("straightforward full render: %.1f ms (CPU %.1f ms), %.2f MB of images\n", plainSeconds * 1e3,
                 plainCpuSeconds * 1e3, plainBytes / (1024.0 * 1024.0));
    // Both ratios divide the full render by the cached path: its time by the best run's, and its
    // image bytes by what art holds now, after the sweep rather than right after the first paint.
    std::printf ("ratio full render / first paint (best): %.1f x faster, %.1f x less memory\n", plainSeconds / best,
                 (double) plainBytes / (double) art.residentBytes());

    // Every frame that can ever be drawn, and every other image, against the full render.
    int mismatches = 0;
    // Asking art for each frame renders again whatever the bank dropped, so rerendered frames are
    // checked too; the resident bytes printed afterwards include them.
    for (int i = 0; i < vuvazod::knob::frameCount; ++i)
    {
        mismatches += samePixels (art.standard->frame (i), plainStandard[(size_t) i]) ? 0 : 1;
        mismatches += samePixels (art.main->frame (i), plainMain[(size_t) i]) ? 0 : 1;
    }
    mismatches += samePixels (art.smallShadow, plainSmallShadow) ? 0 : 1;
    mismatches += samePixels (art.mainShadow, plainMainShadow) ? 0 : 1;
    mismatches += samePixels (art.charcoal, plainCharcoal) ? 0 : 1;
    mismatches += samePixels (art.vertical, plainVertical) ? 0 : 1;
    mismatches += samePixels (art.tactile, plainTactile) ? 0 : 1;
    mismatches += samePixels (art.swell, plainSwell) ? 0 : 1;
    std::printf ("all 482 frames and 6 images compared with the full render: %d differ\n", mismatches);
    std::printf ("resident artwork after comparing every frame: %.2f MB\n", art.residentBytes() / (1024.0 * 1024.0));
    // Exit status 1 when any image differs, so a script can treat a pixel mismatch as a failure.
    return mismatches == 0 ? 0 : 1;
}

#pragma once

#include "artwork/FrameCache.h"

#include <cstdint>
#include <vector>

namespace skin::graphite
{
// The large time knob: a scalloped height field lit from the top, with a light indicator line.
// Like the ray-traced banks it holds 241 frames, frame i turned by (i * 1.5 - 180) degrees; frames
// are rendered on use from a normal map built in the constructor, and the last `keptFrames` used
// are kept (see FrameCache).
class SculptedTimeKnob
{
public:
    // A frame takes some 15-30 ms to render, so this bank keeps more than the small knobs' (48
    // frames of 256 pixels, 12 MB, 72 degrees of turn) within the artwork's 40 MB.
    static constexpr int defaultKeptFrames = 48;

    explicit SculptedTimeKnob (int size, int keptFrames = defaultKeptFrames);

    SculptedTimeKnob (const SculptedTimeKnob&) = delete;
    SculptedTimeKnob& operator= (const SculptedTimeKnob&) = delete;

    juce::Image frame (int index) const;
    juce::Image frameForAngle (double angle) const;

    int frameSize() const { return size; }
    // The kept frames, for callers that must not wait for a render (see FrameWorker).
    const tolve::artwork::FrameCache& cache() const { return frames; }
    int renderedFrames() const { return frames.renders(); }
    int keptFrames() const { return frames.keptFrames(); }
    int frameCapacity() const { return frames.capacity(); }

    // Bytes kept: kept frames, the normal map and the coverage mask.
    size_t residentBytes() const;

    static int clampSize (int size) { return std::clamp (size, 64, 384); }

    // Height of the knob face at model point (x, y), and the warped radius its rings follow.
    static double height (double x, double y);
    static double warpedRadius (double x, double y);

    // The straightforward render of every frame (or of the given ones), for comparison.
    static std::vector<juce::Image> renderPlain (int size);
    static std::vector<juce::Image> renderPlain (int size, const std::vector<int>& indices);

    struct Cell
    {
        float nx, ny, nz, h;
    };

    static constexpr int mapSize = 768;

private:
    int size;
    std::vector<Cell> map;
    std::vector<std::uint8_t> covered;
    tolve::artwork::FrameCache frames;
};
} // namespace skin::graphite

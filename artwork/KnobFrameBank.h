#pragma once

#include "artwork/KnobRayTracer.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace vuvazod::knob
{
// The 241 pre-rotated frames of one knob. Frames are rendered on first use, each exactly once even
// when several threads ask at the same time, and kept. Only the pixels that a rotation can change
// (knurl band and indicator marks) are recomputed per frame; all other pixels come from one shared
// picture, so every frame is identical to renderFramePlain.
class FrameBank
{
public:
    FrameBank (Options, int size);

    FrameBank (const FrameBank&) = delete;
    FrameBank& operator= (const FrameBank&) = delete;

    // Frame i (clamped to 0..240): the knob turned by frameAngle (i).
    const juce::Image& frame (int index) const;

    // The frame for a knob angle in radians, by frameIndexForAngle.
    const juce::Image& frameForAngle (double angle) const { return frame (frameIndexForAngle (angle)); }

    int frameSize() const { return size; }
    int renderedFrames() const { return rendered.load(); }

    // Bytes kept by the bank: rendered frames, the shared picture and the per-frame samples.
    size_t residentBytes() const;

    static int clampSize (int size) { return std::clamp (size, 32, 384); }

private:
    struct MovingPixel
    {
        int x, y;
        std::array<Sample, 4> samples;
    };

    juce::Image render (int index) const;

    Options options;
    int size;
    juce::Image still;
    std::vector<MovingPixel> moving;

    mutable std::vector<juce::Image> frames;
    mutable std::unique_ptr<std::once_flag[]> once;
    mutable std::atomic<int> rendered { 0 };
};

// The straightforward render of one frame from a raster: every pixel through Raster::pixel.
juce::Image renderFramePlain (const Raster&, int index);

// The straightforward full bank: a raster traced the plain way, then all 241 frames.
std::vector<juce::Image> renderFrameBankPlain (Options, int size);
} // namespace vuvazod::knob

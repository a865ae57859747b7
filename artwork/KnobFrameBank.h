#pragma once

#include "artwork/FrameCache.h"
#include "artwork/KnobRayTracer.h"

namespace vuvazod::knob
{
// The 241 pre-rotated frames of one knob. Frames are rendered on use, once even when several
// threads ask at the same time, and the last `keptFrames` used are kept (see FrameCache). Only the pixels that a rotation can change
// (knurl band and indicator marks) are recomputed per frame; all other pixels come from one shared
// picture, so every frame is identical to renderFramePlain.
class FrameBank
{
public:
    // 32 kept frames of 192 pixels are 4.5 MB: room for every small knob of the panel at its own
    // angle plus a turn's recent frames. A dropped frame renders again in about 2 ms.
    static constexpr int defaultKeptFrames = 32;

    FrameBank (Options, int size, int keptFrames = defaultKeptFrames);

    FrameBank (const FrameBank&) = delete;
    FrameBank& operator= (const FrameBank&) = delete;

    // Frame i (clamped to 0..240): the knob turned by frameAngle (i).
    juce::Image frame (int index) const;

    // The frame for a knob angle in radians, by frameIndexForAngle.
    juce::Image frameForAngle (double angle) const { return frame (frameIndexForAngle (angle)); }

    int frameSize() const { return size; }
    // The kept frames, for callers that must not wait for a render (see FrameWorker).
    const tolve::artwork::FrameCache& cache() const { return frames; }
    // Frames rendered so far, counting each render again after its frame was dropped.
    int renderedFrames() const { return frames.renders(); }
    int keptFrames() const { return frames.keptFrames(); }
    int frameCapacity() const { return frames.capacity(); }

    // Bytes kept by the bank: kept frames, the shared picture and the per-frame samples.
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
    tolve::artwork::FrameCache frames;
};

// The straightforward render of one frame from a raster: every pixel through Raster::pixel.
juce::Image renderFramePlain (const Raster&, int index);

// The straightforward full bank: a raster traced the plain way, then all 241 frames.
std::vector<juce::Image> renderFrameBankPlain (Options, int size);
} // namespace vuvazod::knob

#pragma once

#include <juce_graphics/juce_graphics.h>

// Drawing a large picture at a small fraction of its size. The software renderer's best
// resampling reads only the 2 x 2 source pixels around each destination pixel, so a picture shrunk
// by much more than half skips most of its pixels and aliases (a 1225-pixel gem drawn at 86 pixels
// sparkles along its facets). These draw from a copy halved in 2 x 2 box-filter steps until the
// last resampling shrinks it by no more than half.
namespace tolve::artwork
{
// `image` halved `steps` times (the odd last row or column of a step is averaged with itself).
// The halvings of an image are made once and kept as long as someone else keeps the image, so a
// picture kept for the life of the process is halved once per process. Any thread.
juce::Image halved (const juce::Image& image, int steps);

// How many halvings to use for a picture drawn at `pixelsPerSourcePixel` device pixels per pixel of
// it: 0 from half size up.
int halvingStepsFor (float pixelsPerSourcePixel);

// As Graphics::drawImageTransformed, from the halving that fits the device pixels the picture
// covers (the context's physical pixel scale times the transform's). Uses the context's
// resampling quality, opacity and, with `fillAlphaChannel`, its brush.
void drawImageSmoothly (juce::Graphics&, const juce::Image&, const juce::AffineTransform&, bool fillAlphaChannel = false);

// The picture stretched into `area`, as Graphics::drawImage with RectanglePlacement::stretchToFit.
void drawImageSmoothly (juce::Graphics&, const juce::Image&, juce::Rectangle<float> area, bool fillAlphaChannel = false);
} // namespace tolve::artwork

#pragma once

#include "artwork/KnobFrameBank.h"
#include "artwork/SculptedTimeKnob.h"

#include <memory>

// The editor's cached knob artwork: created on first use, shared, kept for the life of the process.
namespace skin::graphite
{
// The options of the standard graphite knob bank and of the shadow images.
vuvazod::knob::Options standardKnobOptions();
vuvazod::knob::Options shadowOptions (vuvazod::knob::Shape);

constexpr int standardSize = 192;
constexpr int mainSize = 256;
constexpr int shadowSize = 384;

std::shared_ptr<const vuvazod::knob::FrameBank> standard();
std::shared_ptr<const SculptedTimeKnob> main();

// A soft panel shadow of the given profile, 384 x 384, black with the shadow as alpha. One model
// unit (the knob's base radius) is 384 / 4.5 pixels.
juce::Image makeShadow (vuvazod::knob::Shape);

// The same image through a plainly traced raster, for comparison.
juce::Image makeShadowPlain (vuvazod::knob::Shape);

// The sculpted knob's shadow when `main`, else the standard knob's; both are made on the first call.
const juce::Image& panelShadow (bool main);
} // namespace skin::graphite

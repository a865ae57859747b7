#pragma once

// What bounds the engine's speed in the benchmark's scenarios, measured on this machine: the
// sample-by-sample recursions an exact engine cannot avoid, run alone, and with everything
// active the vector maths of the same samples as well.
namespace enginebench
{
enum class Floor
{
    defaultsRecursions,   // the detector, the ring phase and the output filter, as the plain stretches run them
    everythingRecursions, // also the echo's low-passes, fade and side, and the drift phases
    everythingMaths,      // the vector maths of everything active, in the settled stretches' batches
    everythingBoth
};

// The real-time factor at 48 kHz stereo of one of the floors, for `seconds` of audio.
double floorFactor (Floor floor, double seconds);
} // namespace enginebench

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace tolve
{
// Turns embedded SVG bytes (exactly `size` bytes, UTF-8) into a drawable; null when the bytes are
// missing or do not parse.
std::unique_ptr<juce::Drawable> loadSVG (const char* data, int size);
} // namespace tolve

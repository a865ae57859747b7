#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace gallery
{
// One named picture; the tool writes it as <name>.png into the output folder.
struct Picture
{
    juce::String name;
    juce::Image image;
};

using PageWriter = std::function<std::vector<Picture>()>;

// Pages register themselves from their own files through a static Page object.
struct Page
{
    Page (const char* name, PageWriter writer);
};

struct RegisteredPage
{
    const char* name;
    PageWriter writer;
};

std::vector<RegisteredPage>& registry();

// A component and its children painted at `scale` times their size over an opaque background, as
// a window at that display scale would show them.
juce::Image snapshot (juce::Component&, float scale, juce::Colour background);

// Pictures side by side with a gap, on one background; the row is as tall as the tallest.
juce::Image row (const std::vector<juce::Image>&, int gap, juce::Colour background);
} // namespace gallery

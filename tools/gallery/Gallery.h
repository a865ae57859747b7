#pragma once

#include <juce_graphics/juce_graphics.h>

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
} // namespace gallery

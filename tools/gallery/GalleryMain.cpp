/*
 * Runs the gallery tool. Each page, built as a static object, adds its name and writer to a shared
 * registry; main then calls the writers and saves every returned picture as <name>.png in an
 * output folder. snapshot and row are the helpers pages use to paint a component at a display
 * scale and to set pictures side by side.
 */
#include "Gallery.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace gallery
{
std::vector<RegisteredPage>& registry()
{
    // A function-local static is built on first use, so it exists before any Page constructor in
    // another file reaches it, whatever order those statics are initialised in.
    static std::vector<RegisteredPage> pages;
    return pages;
}

Page::Page (const char* name, PageWriter writer) { registry().push_back ({ name, std::move (writer) }); }

juce::Image snapshot (juce::Component& component, float scale, juce::Colour background)
{
    const auto w = juce::roundToInt ((float) component.getWidth() * scale);
    const auto h = juce::roundToInt ((float) component.getHeight() * scale);
    juce::Image image (juce::Image::ARGB, std::max (1, w), std::max (1, h), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, true);
    return image;
}

juce::Image row (const std::vector<juce::Image>& images, int gap, juce::Colour background)
{
    int w = 0, h = 1;
    for (const auto& image : images)
    {
        // Each image adds its width plus a gap, and the last gap is taken off below. Two 30-wide
        // images with gap 8 give 76 − 8 = 68; no images give a 1 × 1 image.
        w += image.getWidth() + gap;
        h = std::max (h, image.getHeight());
    }
    juce::Image out (juce::Image::ARGB, std::max (1, w - gap), h, true, juce::SoftwareImageType());
    juce::Graphics g (out);
    g.fillAll (background);
    int x = 0;
    for (const auto& image : images)
    {
        g.drawImageAt (image, x, 0);
        x += image.getWidth() + gap;
    }
    return out;
}
} // namespace gallery

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI init;

    const juce::File out (argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                   : juce::File::getCurrentWorkingDirectory().getChildFile ("gallery"));
    if (! out.createDirectory())
    {
        std::cerr << "Cannot create " << out.getFullPathName() << "\n";
        return 1;
    }

    // A second argument keeps the pages whose name contains it.
    const juce::String only = argc > 2 ? argv[2] : "";
    int written = 0;
    for (const auto& page : gallery::registry())
    {
        // Matching is by case-sensitive substring. With no second argument, every page runs.
        if (only.isNotEmpty() && ! juce::String (page.name).contains (only))
            continue;
        for (const auto& picture : page.writer())
        {
            const auto file = out.getChildFile (picture.name + ".png");
            // FileOutputStream appends to an existing file, so the old picture is deleted first.
            file.deleteFile();
            juce::FileOutputStream stream (file);
            juce::PNGImageFormat png;
            // The first failure ends the run with status 1, and pictures already written stay on
            // disk.
            if (! stream.openedOk() || ! picture.image.isValid() || ! png.writeImageToStream (picture.image, stream))
            {
                std::cerr << "Cannot write " << file.getFullPathName() << "\n";
                return 1;
            }
            ++written;
        }
    }
    std::cout << written << " pictures written to " << out.getFullPathName() << "\n";
    return 0;
}

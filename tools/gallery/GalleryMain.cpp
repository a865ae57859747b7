#include "Gallery.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace gallery
{
std::vector<RegisteredPage>& registry()
{
    static std::vector<RegisteredPage> pages;
    return pages;
}

Page::Page (const char* name, PageWriter writer) { registry().push_back ({ name, std::move (writer) }); }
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

    int written = 0;
    for (const auto& page : gallery::registry())
    {
        for (const auto& picture : page.writer())
        {
            const auto file = out.getChildFile (picture.name + ".png");
            file.deleteFile();
            juce::FileOutputStream stream (file);
            juce::PNGImageFormat png;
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

// Gallery pages of the ray-traced and procedural artwork: knob frames, panel shadows, materials and
// the panel swell. Transparent images are shown on a mid-grey panel colour so edges and shadows
// can be judged.
#include "Gallery.h"

#include "artwork/GradualPanelSwell.h"
#include "artwork/GraphiteArtwork.h"
#include "artwork/ProceduralMaterials.h"

namespace
{
// Composites the art over an opaque fill of its own size, so the transparent parts and soft edges
// show against a known colour.
juce::Image onPanel (const juce::Image& art, juce::Colour background = juce::Colour (0xff3a3f44))
{
    juce::Image image (juce::Image::ARGB, art.getWidth(), art.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);
    g.drawImageAt (art, 0, 0);
    return image;
}

const int shownFrames[] { 0, 60, 120, 180, 240 };

// Each shown frame index yields two pictures, standard then sculpted, so the two banks interleave.
const gallery::Page knobBanks ("knob banks", [] {
    std::vector<gallery::Picture> pictures;
    const auto standard = skin::graphite::standard();
    const auto main = skin::graphite::main();
    for (const auto i : shownFrames)
    {
        pictures.push_back ({ "knob-standard-frame-" + juce::String (i), onPanel (standard->frame (i)) });
        pictures.push_back ({ "knob-sculpted-frame-" + juce::String (i), onPanel (main->frame (i)) });
    }
    return pictures;
});

// The shadows are drawn on a background lighter than onPanel's default.
const gallery::Page panelShadows ("panel shadows", [] {
    return std::vector<gallery::Picture> {
        { "panel-shadow-standard", onPanel (skin::graphite::panelShadow (false), juce::Colour (0xffb0b4b8)) },
        { "panel-shadow-sculpted", onPanel (skin::graphite::panelShadow (true), juce::Colour (0xffb0b4b8)) },
    };
});

// The first three materials use the default background. The swell gets a darker one.
const gallery::Page materials ("materials", [] {
    return std::vector<gallery::Picture> {
        { "material-switch-charcoal", onPanel (tolve::makeSwitchCharcoalMaterial()) },
        { "material-vertical-switch", onPanel (tolve::makeVerticalSwitchMaterial()) },
        { "material-time-tactile", onPanel (tolve::makeTimeTactileMaterial()) },
        { "panel-swell", onPanel (skin::GradualPanelSwell::make (43.8f, 68.0f), juce::Colour (0xff1b1e20)) },
    };
});
} // namespace

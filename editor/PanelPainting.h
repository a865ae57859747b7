#pragma once

#include "artwork/InlaidLogo.h"
#include "artwork/PressedMetalMark.h"

#include <memory>

// The panel behind the controls (TolveContent::paint and setLogoFinish live with these) and the
// small painters the panel installs into its lamps and its time knob. Panel units throughout.
namespace tolve
{
// The engraved module captions DELAY, LOCK and FILTER; FILTER centred on `filterHeadingCentreY`.
void drawPanelHeadings (juce::Graphics&, float filterHeadingCentreY);

// The footer's brand word recessed into the panel: what the footer shows when the pressed mark
// could not be made.
void drawFooterBrand (juce::Graphics&);

// The brand word's outline where the footer shows it.
juce::Path footerWordmark();

// What never changes on the panel, in painting order: face, texture, the halo behind the lock
// button, the knobs' shadows, logo, version, headings, footer mark, the frequency scale under the
// filter curve, the dividers and the meter captions.
struct StaticPanel
{
    juce::Image texture, swell;
    float swellSize = 68.0f;
    std::shared_ptr<const product_logo::InlaidLogo> logo;
    product_logo::PressedMetalMark footer;
    juce::Typeface::Ptr mono;

    void draw (juce::Graphics&) const;

    // The same, drawn once into an image `scale` device pixels per panel unit and kept for the
    // life of the process (a few scales at a time, the latest always). A panel too large to keep
    // gets an invalid image: draw it directly then.
    juce::Image layer (float scale) const;
};

// The version the plug-in reports to hosts, as the panel prints it ("v" and the number).
juce::String versionText();

// The lamp toggles' lamp in its bezel.
void drawPanelLamp (juce::Graphics&, juce::Point<float> centre, float level);

// The time knob's lit division lamp, a little smaller than the knob's own dot.
void drawTimeKnobDot (juce::Graphics&, juce::Point<float> centre, float radius);

// The eleven unlit division lamps around the time knob's square.
void drawTimeKnobLamps (juce::Graphics&, juce::Rectangle<float> knobSquare);
} // namespace tolve

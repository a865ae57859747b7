#pragma once

#include "artwork/InlaidLogo.h"
#include "artwork/PressedMetalMark.h"

#include <future>
#include <memory>

namespace tolve
{
// The panel's pictures that never change: decoded once per process, made on other threads while
// the first editor builds its controls, and kept for the life of the process so that every later
// editor opens without decoding or rendering anything. Preparing also warms the shared knob banks,
// panel shadows and materials the controls draw.
class PanelArtwork
{
public:
    juce::Image texture;  // the charcoal panel texture
    juce::Image lockFace; // the lit lock stone, cut to its visible pixels and halved
    juce::Image swell;    // the halo behind the lock button

    // The header logo and the footer mark in one pressed finish.
    struct Brand
    {
        std::shared_ptr<const product_logo::InlaidLogo> logo; // null when the logo artwork does not parse
        product_logo::PressedMetalMark footer;
    };

    // The brand in a finish, made on first use and kept. The panel's own (grained, raised amber)
    // is made by `prepare`. Message thread or any other.
    const Brand& brand (product_logo::PressedFinish finish, bool raisedAmber) const;

    // Starts the work on other threads unless it has started; returns at once.
    static std::shared_future<const PanelArtwork*> prepare();
    // Everything, waiting for the work if it is still going on.
    static const PanelArtwork& get() { return *prepare().get(); }

    // The lit stone cut to its pixels of alpha 0x61 and above: the part of the photograph that the
    // button shows. An empty image when no pixel is that opaque.
    static juce::Image trimmedLockFace (const juce::Image& photograph);

    // The charcoal texture, drawn over the whole panel.
    static juce::Rectangle<float> textureArea() { return { 0.0f, 0.0f, 495.0f, 457.0f }; }

private:
    PanelArtwork() = default;
    const Brand& keepBrand (product_logo::PressedFinish, bool raisedAmber, const juce::Image& gemSheet,
                            const juce::Image& gem) const;
};
} // namespace tolve

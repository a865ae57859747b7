// Gallery pages of the time knob at 1x and 2x: free mode at several times, sync mode on several
// divisions, keyboard focus and hover, a fractional and an out-of-range division, and the sculpted
// body that the panel draws through the frame worker.

#include "Gallery.h"

#include "BinaryData.h"
#include "artwork/FrameWorker.h"
#include "controls/Palette.h"
#include "controls/TimeKnobFrames.h"
#include "controls/TolveLookAndFeel.h"
#include "processor/PluginProcessor.h"
#include "resources/SvgLoading.h"

namespace
{
const juce::Colour background = tolve::palette::panel;

struct TimeKnobScene
{
    DelayProcessor processor;
    tolve::LookAndFeel lookAndFeel;
    juce::RangedAudioParameter& time = *processor.parameters.getParameter ("delayMs");
    juce::RangedAudioParameter& division = *processor.parameters.getParameter ("division");
    juce::RangedAudioParameter& sync = *processor.parameters.getParameter ("sync");
    tolve::DualModeKnob knob { time,
                               division,
                               sync,
                               tolve::loadSVG (BinaryData::knob_time_plate_svg, BinaryData::knob_time_plate_svgSize),
                               tolve::loadSVG (BinaryData::knob_time_dot_svg, BinaryData::knob_time_dot_svgSize),
                               &processor.undoManager };

    TimeKnobScene()
    {
        knob.setBounds (0, 0, 124, 124);
        knob.font = juce::Font (lookAndFeel.monoRegular);
    }

    void setFree (float normalised)
    {
        sync.setValueNotifyingHost (0.0f);
        time.setValueNotifyingHost (normalised);
    }

    void setSync (float divisionValue)
    {
        sync.setValueNotifyingHost (1.0f);
        division.setValueNotifyingHost (division.convertTo0to1 (divisionValue));
    }
};

// One row per scale, one picture per state; every state sets all it relies on.
std::vector<gallery::Picture> atBothScales (const juce::String& name, TimeKnobScene& scene,
                                            const std::vector<std::function<void()>>& states)
{
    std::vector<gallery::Picture> pictures;
    for (const auto scale : { 1.0f, 2.0f })
    {
        std::vector<juce::Image> shots;
        for (const auto& state : states)
        {
            scene.knob.showsValueText = true;
            scene.knob.focusLost (juce::Component::focusChangedDirectly);
            state();
            shots.push_back (gallery::snapshot (scene.knob, scale, background));
        }
        pictures.push_back ({ name + "-" + juce::String ((int) scale) + "x",
                              gallery::row (shots, juce::roundToInt (8 * scale), juce::Colour (0xff0b0c0d)) });
    }
    return pictures;
}

const gallery::Page timeKnob ("time knob", [] {
    TimeKnobScene scene;
    std::vector<gallery::Picture> pictures;

    // Free: minimum (no arc), a quarter, half, three quarters, maximum.
    std::vector<std::function<void()>> free;
    for (const auto n : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
        free.push_back ([&scene, n] { scene.setFree (n); });
    for (auto& p : atBothScales ("time-knob-free", scene, free))
        pictures.push_back (std::move (p));

    // Sync: the first, a middle and the last division, then 3.6 (lights 4) and 12 (lights 10).
    std::vector<std::function<void()>> sync;
    for (const auto d : { 0.0f, 5.0f, 10.0f })
        sync.push_back ([&scene, d] { scene.setSync (d); });
    sync.push_back ([&scene] {
        scene.setSync (3.0f);
        scene.knob.values[1] = 3.6f;
    });
    sync.push_back ([&scene] {
        scene.setSync (10.0f);
        scene.knob.values[1] = 12.0f;
    });
    for (auto& p : atBothScales ("time-knob-sync", scene, sync))
        pictures.push_back (std::move (p));

    // Keyboard focus and hover, in free and sync mode; then the same without the centre text.
    std::vector<std::function<void()>> states {
        [&scene] {
            scene.setFree (0.4f);
            scene.knob.focusGained (juce::Component::focusChangedByTabKey);
        },
        [&scene] {
            scene.setSync (6.0f);
            scene.knob.focusGained (juce::Component::focusChangedByTabKey);
        },
        [&scene] {
            scene.setFree (0.4f);
            scene.knob.mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 62.0f, 62.0f },
                                                     {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &scene.knob, &scene.knob,
                                                     juce::Time(), { 62.0f, 62.0f }, juce::Time(), 0, false));
        },
        [&scene] {
            scene.setSync (2.0f);
            scene.knob.showsValueText = false;
        },
    };
    for (auto& p : atBothScales ("time-knob-states", scene, states))
        pictures.push_back (std::move (p));
    return pictures;
});

// The panel's body for the knob: the sculpted bank's exact frame, fetched by the worker, instead of
// the built-in plate and pointer; shown once the worker delivered, as after a turn settles.
const gallery::Page sculptedTimeKnob ("time knob, sculpted body", [] {
    TimeKnobScene scene;
    tolve::artwork::FrameWorker worker;
    tolve::TimeKnobFrames frames (worker);
    scene.knob.showsValueText = false;
    scene.knob.platePainter = [&] (juce::Graphics& g, juce::Rectangle<float> square, const juce::Drawable&,
                                   float angle) { frames.drawBody (g, square, angle, scene.knob); };

    const auto settle = [&] (float scale) {
        gallery::snapshot (scene.knob, scale, background);
        worker.waitUntilIdle (10000);
    };
    std::vector<std::function<void()>> states;
    for (const auto n : { 0.0f, 0.5f, 1.0f })
        states.push_back ([&scene, n] { scene.setFree (n); });
    for (const auto d : { 2.0f, 8.0f })
        states.push_back ([&scene, d] { scene.setSync (d); });

    std::vector<gallery::Picture> pictures;
    for (const auto scale : { 1.0f, 2.0f })
    {
        std::vector<juce::Image> shots;
        for (const auto& state : states)
        {
            state();
            settle (scale);
            shots.push_back (gallery::snapshot (scene.knob, scale, background));
        }
        pictures.push_back ({ "time-knob-sculpted-" + juce::String ((int) scale) + "x",
                              gallery::row (shots, juce::roundToInt (8 * scale), juce::Colour (0xff0b0c0d)) });
    }
    scene.knob.platePainter = nullptr;
    return pictures;
});
} // namespace

// Gallery pages of the lever switches and the sliders, bound to a real processor's parameters, at
// 1x and 2x: each side or stop, a lever caught mid-way, the sliders at their ends and middle and the
// envelope caption at several levels. Keyboard focus changes nothing they draw, so it has no
// picture of its own.
#include "Gallery.h"

#include "BinaryData.h"
#include "artwork/GraphiteKnobLookAndFeel.h"
#include "artwork/SwitchReflections.h"
#include "controls/EnvelopeSlider.h"
#include "controls/InputTrimControl.h"
#include "controls/Palette.h"
#include "controls/ThreePositionSwitch.h"
#include "controls/ToggleSwitch.h"
#include "controls/TolveLookAndFeel.h"
#include "controls/UserSlider.h"
#include "processor/PluginProcessor.h"

namespace
{
const juce::Colour background = tolve::palette::panel;
const float scales[] { 1.0f, 2.0f };

std::unique_ptr<juce::Drawable> switchThumb()
{
    const auto text = tolve::softenSwitchReflections (
        juce::String::fromUTF8 (BinaryData::switch_thumb_svg, BinaryData::switch_thumb_svgSize));
    const auto xml = juce::XmlDocument::parse (text);
    return xml != nullptr ? juce::Drawable::createFromSVG (*xml) : nullptr;
}

void setParameter (DelayProcessor& processor, const char* id, float value)
{
    auto* p = processor.parameters.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

template <typename Lever> void settle (Lever& lever)
{
    for (int tick = 0; tick < 200 && lever.isTimerRunning(); ++tick)
        lever.timerCallback();
}

// One row per scale: the component in each state.
void addRows (std::vector<gallery::Picture>& pictures, const juce::String& name, juce::Component& component,
              const std::vector<std::function<void()>>& states)
{
    for (const auto scale : scales)
    {
        std::vector<juce::Image> images;
        for (const auto& state : states)
        {
            state();
            images.push_back (gallery::snapshot (component, scale, background));
        }
        pictures.push_back ({ name + "_" + juce::String ((int) scale) + "x", gallery::row (images, 8, background) });
    }
}

const gallery::Page switches ("switches", [] {
    std::vector<gallery::Picture> pictures;
    tolve::LookAndFeel lf;
    DelayProcessor processor;
    const juce::Font mono (lf.monoRegular);

    // "SYNC" / "MS": off, on, and on its way back to off.
    {
        tolve::ToggleSwitch sync (*processor.parameters.getParameter ("sync"), "SYNC", "MS", switchThumb(),
                                  &processor.undoManager);
        sync.font = mono;
        sync.setSize (117, 22);
        addRows (pictures, "switch_sync", sync,
                 { [&] {
                      setParameter (processor, "sync", 0.0f);
                      settle (sync);
                  },
                   [&] {
                       setParameter (processor, "sync", 1.0f);
                       settle (sync);
                   },
                   [&] {
                       setParameter (processor, "sync", 0.0f);
                       for (int tick = 0; tick < 3; ++tick)
                           sync.timerCallback();
                   } });
    }

    // "INT" / "EXT" for the duck source, where the left side is choice 0.
    {
        tolve::ToggleSwitch source (*processor.parameters.getParameter ("scSource"), "INT", "EXT", switchThumb(),
                                    &processor.undoManager, false);
        source.font = mono;
        source.setSize (88, 22);
        addRows (pictures, "switch_source", source,
                 { [&] {
                      setParameter (processor, "scSource", 0.0f);
                      settle (source);
                  },
                   [&] {
                       setParameter (processor, "scSource", 1.0f);
                       settle (source);
                   },
                   [&] {
                       setParameter (processor, "scSource", 0.0f);
                       for (int tick = 0; tick < 2; ++tick)
                           source.timerCallback();
                   } });
    }

    // "HP" / "NH" / "LP": each stop, then the lever on its way from the top to the bottom stop.
    {
        tolve::ThreePositionSwitch filter (*processor.parameters.getParameter ("filterType"), mono,
                                           { "HP", "NH", "LP" }, { 0, 2, 1 }, &processor.undoManager);
        filter.setSize (40, 65);
        addRows (pictures, "switch_filter", filter,
                 { [&] {
                      setParameter (processor, "filterType", 0.0f);
                      settle (filter);
                  },
                   [&] {
                       setParameter (processor, "filterType", 2.0f);
                       settle (filter);
                   },
                   [&] {
                       setParameter (processor, "filterType", 1.0f);
                       settle (filter);
                   },
                   [&] {
                       setParameter (processor, "filterType", 0.0f);
                       settle (filter);
                       setParameter (processor, "filterType", 1.0f);
                       for (int tick = 0; tick < 3; ++tick)
                           filter.timerCallback();
                   } });
    }
    return pictures;
});

const gallery::Page sliders ("sliders", [] {
    std::vector<gallery::Picture> pictures;
    tolve::LookAndFeel lf;
    DelayProcessor processor;
    const juce::Font mono (lf.monoRegular);

    // A feedback knob as the editor sets it up, at its ends and in the middle.
    {
        skin::GraphiteKnobLookAndFeel knobLook (tolve::palette::amber);
        tolve::UserSlider knob;
        knob.setLookAndFeel (&knobLook);
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        knob.setColour (juce::Slider::rotarySliderFillColourId, tolve::palette::amber);
        knob.setSize (47, 47);
        juce::AudioProcessorValueTreeState::SliderAttachment attachment (processor.parameters, "feedback", knob);
        addRows (pictures, "slider_knob", knob,
                 { [&] { setParameter (processor, "feedback", 0.0f); },
                   [&] { setParameter (processor, "feedback", 0.5f); },
                   [&] { setParameter (processor, "feedback", 1.0f); } });
        knob.setLookAndFeel (nullptr);
    }

    // The envelope slider, caption below as on the panel: -4, 0, +1.25 and +4, then the caption at
    // rising envelope levels, then the caption at the row's left end.
    {
        tolve::EnvelopeSlider envelope (mono);
        envelope.labelBelow = true;
        envelope.setSize (100, 38);
        envelope.resized();
        juce::AudioProcessorValueTreeState::SliderAttachment attachment (processor.parameters, "filterEnv", envelope);
        addRows (pictures, "slider_envelope", envelope,
                 { [&] { setParameter (processor, "filterEnv", -4.0f); },
                   [&] { setParameter (processor, "filterEnv", 0.0f); },
                   [&] { setParameter (processor, "filterEnv", 1.25f); },
                   [&] { setParameter (processor, "filterEnv", 4.0f); } });

        std::vector<std::function<void()>> levels;
        for (const auto level : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
            levels.push_back ([&envelope, level] { envelope.envelopeLevel = level; });
        addRows (pictures, "slider_envelope_levels", envelope, levels);

        envelope.labelBelow = false;
        envelope.resized();
        std::vector<std::function<void()>> beside;
        for (const auto level : { 0.0f, 0.5f, 1.0f })
            beside.push_back ([&envelope, level] { envelope.envelopeLevel = level; });
        addRows (pictures, "slider_envelope_beside", envelope, beside);
    }

    // The input trim: -24 dB, a cut, 0 dB, a boost and +12 dB.
    {
        kestrun::InputTrimControl trim (processor.parameters, mono);
        trim.setBounds (316, 349, 25, 84);
        addRows (pictures, "slider_trim", trim,
                 { [&] { setParameter (processor, "inGain", -24.0f); },
                   [&] { setParameter (processor, "inGain", -6.0f); },
                   [&] { setParameter (processor, "inGain", 0.0f); }, [&] { setParameter (processor, "inGain", 3.5f); },
                   [&] { setParameter (processor, "inGain", 12.0f); } });
    }
    return pictures;
});
} // namespace

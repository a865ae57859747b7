// The whole editor as a window shows it, at its opening size and at its largest, for comparing
// with the design: every control at its place, the panel painted behind them. The processor runs
// real audio for the states that need it: locked with jitter and a moving envelope, bypassed, and
// free time instead of sync.

#include "Gallery.h"

#include "editor/DelayEditor.h"

#include <cmath>
#include <functional>

namespace
{
// Every pixel as a block, to judge the small lettering and the logo's edges.
juce::Image zoomed (const juce::Image& image, int factor)
{
    juce::Image out (juce::Image::ARGB, image.getWidth() * factor, image.getHeight() * factor, false,
                     juce::SoftwareImageType());
    juce::Graphics g (out);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (image, juce::AffineTransform::scale ((float) factor));
    return out;
}

void set (DelayProcessor& p, const char* id, float plain)
{
    auto& parameter = *p.parameters.getParameter (id);
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (plain));
}

// Plucked notes, two a second, for `seconds` at 48 kHz in 512-sample blocks.
void play (DelayProcessor& p, double seconds)
{
    constexpr int block = 512;
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    static long long sample = 0;
    for (int done = 0; done < (int) (seconds * 48000.0); done += block)
    {
        for (int i = 0; i < block; ++i, ++sample)
        {
            const auto t = (double) (sample % 24000) / 48000.0;
            const auto v = (float) (0.7 * std::exp (-t * 9.0)
                                    * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t));
            buffer.setSample (0, i, v);
            buffer.setSample (1, i, v);
        }
        p.processBlock (buffer, midi);
    }
}

struct State
{
    const char* name;
    std::function<void (DelayProcessor&)> prepare;
};

const State states[] {
    { "defaults", [] (DelayProcessor&) {} },
    { "locked",
      [] (DelayProcessor& p) {
          set (p, "lockJitter", 1.0f);
          set (p, "filterEnv", 2.5f);
          set (p, "filterType", 1.0f);
          set (p, "filterHz", 900.0f);
          set (p, "filterRes", 0.5f);
          play (p, 1.2);
          set (p, "lock", 1.0f);
          play (p, 0.6);
      } },
    { "bypassed",
      [] (DelayProcessor& p) {
          play (p, 0.8);
          set (p, "bypass", 1.0f);
          play (p, 0.3);
      } },
    { "free-time",
      [] (DelayProcessor& p) {
          set (p, "sync", 0.0f);
          set (p, "delayMs", 620.0f);
          play (p, 1.0);
      } },
};

const gallery::Page editor ("editor", [] {
    std::vector<gallery::Picture> pictures;
    for (const auto& state : states)
    {
        DelayProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        state.prepare (processor);
        for (const auto& [width, height] : { std::pair { 594, 548 }, std::pair { 1188, 1097 } })
        {
            DelayEditor window (processor);
            window.setSize (width, height);
            window.content.selectReadout ("time");
            // The mirror's ticks as audio keeps coming: meters, envelope and screen settle in.
            const auto audio = juce::String (state.name) != "defaults";
            for (int tick = 0; tick < 4; ++tick)
            {
                if (audio)
                    play (processor, 1.0 / 30.0);
                window.content.timerCallback();
                window.content.bufferDisplay.refresh();
            }
            const auto shot = gallery::snapshot (window, 1.0f, juce::Colours::black);
            const auto name = "editor-" + juce::String (state.name) + "-" + juce::String (width) + "x"
                              + juce::String (height);
            pictures.push_back ({ name, shot });
            if (width == 594 && ! audio)
                pictures.push_back ({ name + "-header-4x", zoomed (shot.getClippedImage ({ 0, 0, 180, 60 }), 4) });
        }
    }
    return pictures;
});
} // namespace

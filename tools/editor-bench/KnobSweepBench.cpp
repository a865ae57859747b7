// Knob sweeps: a knob turned through its whole range one step per display frame, as a drag does.
// Each step sets the value and paints the knob as a 1.2x window would; the message-thread time of
// every step is recorded. With the worker, frames come from the background; inline, the bank
// renders on the message thread as the knob asks. Both start from a fresh bank holding only the
// starting frame, as after the editor opened.

#include "EditorBench.h"

#include "artwork/GraphiteKnobLookAndFeel.h"
#include "controls/TimeKnobFrames.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include <cstdio>

namespace
{
using editorbench::Clock;
using editorbench::millisecondsSince;

constexpr int sweepSteps = 120; // a 2-second sweep at 60 steps a second
constexpr double stepIntervalMs = 1000.0 / 60.0;
constexpr float windowScale = 1.2f;

struct Sweep
{
    std::vector<double> stepMs;
    int exactSteps = 0;
    double lagSum = 0.0, lagWorst = 0.0; // frames between the one a knob shows and its exact one
    double settleMs = -1.0;              // from the last step until the exact frame is shown
};

void pumpMessagesUntil (Clock::time_point end)
{
    while (Clock::now() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}

// Steps through the sweep: `step (i)` moves the knobs, `paint()` paints them and returns, per knob,
// how many frames its picture is off the exact one (0 when it shows its exact frame).
Sweep sweep (const std::function<void (int)>& step, const std::function<std::vector<int>()>& paint)
{
    const auto offBy = [] (const std::vector<int>& lags) {
        int worst = 0;
        for (const auto lag : lags)
            worst = std::max (worst, lag);
        return worst;
    };

    Sweep result;
    for (int i = 1; i <= sweepSteps; ++i)
    {
        const auto start = Clock::now();
        step (i);
        const auto lags = paint();
        result.stepMs.push_back (millisecondsSince (start));
        result.exactSteps += offBy (lags) == 0 ? 1 : 0;
        for (const auto lag : lags)
            result.lagSum += lag / (double) lags.size();
        result.lagWorst = std::max (result.lagWorst, (double) offBy (lags));
        pumpMessagesUntil (start + std::chrono::microseconds ((long) (stepIntervalMs * 1000.0)));
    }

    const auto stopped = Clock::now();
    while (millisecondsSince (stopped) < 2000.0)
    {
        if (offBy (paint()) == 0)
        {
            result.settleMs = millisecondsSince (stopped);
            break;
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    return result;
}

// Paints a component as a window at the benchmark's scale would.
struct Canvas
{
    explicit Canvas (juce::Component& c)
        : component (c), image (juce::Image::ARGB, juce::roundToInt ((float) c.getWidth() * windowScale),
                                juce::roundToInt ((float) c.getHeight() * windowScale), true, juce::SoftwareImageType())
    {
    }

    void paint()
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (windowScale));
        component.paintEntireComponent (g, false);
    }

    juce::Component& component;
    juce::Image image;
};

void print (const char* what, const Sweep& s)
{
    const auto spread = editorbench::spread (s.stepMs);
    std::printf ("  %-24s per step: median %6.2f ms, longest %6.2f ms; exact frame on %3d of %d steps, "
                 "a knob %.1f frames off on average, %.0f at most; exact frame %6.1f ms after the last step\n",
                 what, spread.median, spread.worst, s.exactSteps, sweepSteps, s.lagSum / sweepSteps, s.lagWorst,
                 s.settleMs);
}

void printRatios (const Sweep& worker, const Sweep& inlined)
{
    const auto w = editorbench::spread (worker.stepMs), i = editorbench::spread (inlined.stepMs);
    std::printf ("  inline / worker: longest step %.1f x, median step %.1f x\n", i.worst / std::max (w.worst, 1e-3),
                 i.median / std::max (w.median, 1e-3));
}

Sweep timeKnobSweep (bool withWorker)
{
    DelayProcessor processor;
    auto& state = processor.parameters;
    auto* sync = state.getParameter ("sync");
    sync->setValueNotifyingHost (0.0f);
    tolve::DualModeKnob knob (*state.getParameter ("delayMs"), *state.getParameter ("division"), *sync, nullptr,
                              nullptr, &processor.undoManager);
    knob.setBounds (0, 0, 124, 124);
    knob.showsValueText = false;

    const auto bank = std::make_shared<const skin::graphite::SculptedTimeKnob> (skin::graphite::mainSize);
    tolve::artwork::FrameWorker worker;
    tolve::TimeKnobFrames frames (worker, bank);
    knob.setNormalised (0.0f);
    bank->frameForAngle (tolve::DualModeKnob::pointerAngle (0.0f));

    int lag = 0;
    knob.platePainter = [&] (juce::Graphics& g, juce::Rectangle<float> square, const juce::Drawable&, float angle) {
        if (withWorker)
        {
            const auto pick = frames.drawBody (g, square, angle, knob);
            lag = pick.index < 0 ? 240 : std::abs (pick.index - tolve::TimeKnobFrames::frameFor (angle));
            return;
        }
        const auto side = square.getWidth() * 0.354089f * 2.0f * 1.29f;
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (bank->frameForAngle (angle), juce::Rectangle<float> (side, side).withCentre (square.getCentre()),
                     juce::RectanglePlacement::stretchToFit, false);
        lag = 0;
    };

    Canvas canvas (knob);
    return sweep ([&] (int i) { knob.setNormalised ((float) i / sweepSteps); },
                  [&] {
                      canvas.paint();
                      return std::vector<int> { lag };
                  });
}

// `knobs` graphite knobs sharing one look-and-feel, all turned together (as automation or a
// preset change can move them), each from its own starting angle so that they need different
// frames.
Sweep graphiteKnobSweep (bool withWorker, int knobs)
{
    skin::GraphiteKnobLookAndFeel lookAndFeel (juce::Colour (0xff42b9ff));
    lookAndFeel.bank = std::make_shared<const vuvazod::knob::FrameBank> (skin::graphite::standardKnobOptions(),
                                                                         skin::graphite::standardSize);
    tolve::artwork::FrameWorker worker;
    if (withWorker)
        lookAndFeel.setFrameWorker (&worker);

    std::vector<std::unique_ptr<juce::Slider>> sliders;
    std::vector<std::unique_ptr<Canvas>> canvases;
    for (int i = 0; i < knobs; ++i)
    {
        auto slider = std::make_unique<juce::Slider> (juce::Slider::RotaryHorizontalVerticalDrag,
                                                      juce::Slider::NoTextBox);
        slider->setLookAndFeel (&lookAndFeel);
        slider->setRange (0.0, 1.0);
        slider->setBounds (0, 0, 47, 47);
        canvases.push_back (std::make_unique<Canvas> (*slider));
        sliders.push_back (std::move (slider));
    }
    // The starting frames are kept, as after the editor opened.
    for (size_t k = 0; k < sliders.size(); ++k)
    {
        const auto start = std::fmod (0.09 * (double) k, 1.0);
        const auto rotary = sliders[k]->getRotaryParameters();
        sliders[k]->setValue (start, juce::dontSendNotification);
        lookAndFeel.bank->frameForAngle (rotary.startAngleRadians
                                         + start * (rotary.endAngleRadians - rotary.startAngleRadians));
    }

    auto result = sweep (
        [&] (int i) {
            for (size_t k = 0; k < sliders.size(); ++k)
            {
                auto v = (double) i / sweepSteps + 0.09 * (double) k;
                sliders[k]->setValue (v > 1.0 ? v - 1.0 : v, juce::dontSendNotification);
            }
        },
        [&] {
            std::vector<int> lags;
            for (auto& canvas : canvases)
            {
                canvas->paint();
                lags.push_back (lookAndFeel.lastFrameOffset < 0 ? 240 : lookAndFeel.lastFrameOffset);
            }
            return lags;
        });

    // The look-and-feel goes before the sliders that use it.
    for (auto& slider : sliders)
        slider->setLookAndFeel (nullptr);
    return result;
}

const editorbench::Section timeKnob ("time knob sweep", [] (int runs) {
    for (int run = 0; run < std::min (runs, 3); ++run)
    {
        const auto worker = timeKnobSweep (true);
        const auto inlined = timeKnobSweep (false);
        std::printf (" run %d, sculpted bank %d px, %d steps of %.1f ms\n", run + 1, skin::graphite::mainSize,
                     sweepSteps, stepIntervalMs);
        print ("with the worker", worker);
        print ("rendered inline", inlined);
        printRatios (worker, inlined);
    }
});

const editorbench::Section graphiteKnob ("graphite knob sweep", [] (int runs) {
    for (int run = 0; run < std::min (runs, 3); ++run)
    {
        for (const auto knobs : { 1, 11 })
        {
            const auto worker = graphiteKnobSweep (true, knobs);
            const auto inlined = graphiteKnobSweep (false, knobs);
            std::printf (" run %d, %d knob%s turned together, standard bank %d px, %d steps of %.1f ms\n", run + 1,
                         knobs, knobs > 1 ? "s" : "", skin::graphite::standardSize, sweepSteps, stepIntervalMs);
            print ("with the worker", worker);
            print ("rendered inline", inlined);
            printRatios (worker, inlined);
        }
    }
});
} // namespace

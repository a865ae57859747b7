/*
 * Builds the whole front panel and keeps it wired to the processor's parameters. The constructor
 * creates every control, gives it a look-and-feel, painters and fonts, and binds it to its
 * parameter through slider and button attachments; these attachments live in two vectors owned by
 * the component. Knob frames are handled in two steps: requestStartingFrames runs first and asks
 * the frame worker for the frames that match the current parameter values, then warmKnobFrames
 * runs after setSize and renders those frames in parallel, so the first paint has them. resized
 * puts each control on its layout rectangle, sometimes with a drawing shift. The destructor stops
 * the timer and detaches the look-and-feels before the members are destroyed.
 */
#include "editor/TolveContent.h"

#include "BinaryData.h"
#include "artwork/GraphiteArtwork.h"
#include "artwork/ParallelRows.h"
#include "artwork/SwitchReflections.h"
#include "controls/Palette.h"
#include "editor/EngineMirror.h"
#include "editor/PanelLayout.h"
#include "editor/PanelPainting.h"
#include "resources/SvgLoading.h"

#include <set>

namespace tolve
{
namespace
{
// Fixed decimals with the zeros after the point dropped: 0.500 prints "0.5", 2.000 prints "2".
juce::String trimmedNumber (double value, int decimals)
{
    // juce::String (value, decimals) always writes exactly `decimals` digits after the point.
    // Trailing zeros are trimmed only when a point exists, so a whole number printed with 0
    // decimals, such as "100", keeps its zeros.
    auto text = juce::String (value, decimals);
    // The zero trim stops at the point, so the integer part is never touched: 10.0 with 1 decimal
    // gives "10.0", then "10.", then "10".
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return text;
}

// The decimal count is captured by value, so each slider's textFromValueFunction keeps its own
// precision.
std::function<juce::String (double)> trimmedFormatter (int decimals)
{
    return [decimals] (double value) { return trimmedNumber (value, decimals); };
}

// The switch levers' art with its grey rim toned down to charcoal; null if it does not parse.
std::unique_ptr<juce::Drawable> switchThumb()
{
    // The SVG text is rewritten before it is parsed. Each call builds a fresh drawable, because
    // every ToggleSwitch takes its thumb as a unique_ptr.
    const auto svg = softenSwitchReflections (
        juce::String::fromUTF8 (BinaryData::switch_thumb_svg, BinaryData::switch_thumb_svgSize));
    const auto xml = juce::parseXML (svg);
    // A failed parse gives a null thumb here instead of a crash.
    return xml != nullptr ? juce::Drawable::createFromSVG (*xml) : nullptr;
}

// A fresh drawable on each call, because each toggle takes ownership of its own body art.
std::unique_ptr<juce::Drawable> toggleBody()
{
    return loadSVG (BinaryData::toggle_body_svg, BinaryData::toggle_body_svgSize);
}

// Accent for the output gain knob only; every other knob uses the palette's ambers.
const juce::Colour gainBlue { 0xff42b9ff };
} // namespace

// Members are built in header order, not in this list. lookAndFeel is declared before
// filterEnvSlider, so monoRegular already exists when the slider's font is made.
TolveContent::TolveContent (DelayProcessor& p)
    : processor (p), knobLookAndFeel (palette::amber), gainKnobLookAndFeel (gainBlue),
      filterEnvSlider (juce::Font (lookAndFeel.monoRegular))
{
    // Both knob look-and-feels render through the one worker. It is declared before them, so it
    // outlives them.
    knobLookAndFeel.setFrameWorker (&frameWorker);
    gainKnobLookAndFeel.setFrameWorker (&frameWorker);
    // Runs before any slider is attached, so the frames come from the parameters' own normalised
    // values.
    requestStartingFrames();

    setLookAndFeel (&lookAndFeel);
    // Listening to every descendant lets mouseEnter fire when the pointer enters any child
    // control.
    addMouseListener (this, true);

    // These five share the amber look-and-feel; lockSat and lockRing get the dimmer amber as their
    // fill colour.
    for (auto [knob, id, colour] :
         { std::tuple { &feedbackKnob, "feedback", palette::amber }, std::tuple { &mixKnob, "mix", palette::amber },
           std::tuple { &widthKnob, "width", palette::amber }, std::tuple { &lockSatKnob, "lockSat", palette::amberDim },
           std::tuple { &lockRingKnob, "lockRing", palette::amberDim } })
    {
        setUpSlider (*knob, id, colour);
        knob->setLookAndFeel (&knobLookAndFeel);
    }
    // Readout precision per knob: scDuck 0.250 prints "0.25", scAttack 12.0 prints "12", scRelease
    // keeps whole numbers.
    for (auto [knob, id, decimals] :
         { std::tuple { &duckKnob, "scDuck", 3 }, std::tuple { &duckAttackKnob, "scAttack", 1 },
           std::tuple { &duckReleaseKnob, "scRelease", 0 } })
    {
        setUpSlider (*knob, id, palette::amberDim);
        knob->setLookAndFeel (&knobLookAndFeel);
        knob->textFromValueFunction = trimmedFormatter (decimals);
    }
    setUpSlider (filterFreqKnob, "filterHz", palette::amber);
    setUpSlider (filterResKnob, "filterRes", palette::amber);
    filterFreqKnob.setLookAndFeel (&knobLookAndFeel);
    filterResKnob.setLookAndFeel (&knobLookAndFeel);
    filterResKnob.textFromValueFunction = trimmedFormatter (3);
    filterFreqKnob.textFromValueFunction = trimmedFormatter (1);
    setUpSlider (outGainKnob, "outGain", gainBlue);
    outGainKnob.setLookAndFeel (&gainKnobLookAndFeel);

    // The trim strip paints in panel coordinates for this one place; resized never moves it.
    inputTrim = std::make_unique<kestrun::InputTrimControl> (processor.parameters, mono (14.0f));
    // Its bounds are set once, here; resized never touches this control.
    addAndMakeVisible (*inputTrim);
    inputTrim->setBounds (layout::rInputTrim);

    // labelBelow changes the slider's own layout, so resized and repaint are called at once to
    // apply it.
    filterEnvSlider.labelBelow = true;
    filterEnvSlider.resized();
    filterEnvSlider.repaint();
    filterEnvSlider.setName ("filterEnv");
    addAndMakeVisible (filterEnvSlider);
    // This slider does not go through setUpSlider, so its attachment, screen property and readout
    // hook are set by hand to match the others.
    sliderAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        processor.parameters, "filterEnv", filterEnvSlider));
    filterEnvSlider.getProperties().set ("tolveScreenParameter", "filterEnv");
    filterEnvSlider.onUserValueChange = [this] (double) { selectReadout ("filterEnv"); };

    muteSourceToggle.font = mono (10.0f);
    pingPongToggle.font = mono (10.0f);
    jitterToggle.led.font = mono (10.0f);
    lockButton.font = mono (10.0f);

    // get() blocks until PanelArtwork::prepare has finished, and its result is dereferenced with
    // no null check.
    const auto& art = *artwork.get();
    panelTexture = art.texture;
    panelSwell = art.swell;
    lockButton.setFaceArtwork (art.lockFace, juce::Image());
    setUpToggle (lockButton, "lock", palette::amberHot);

    // The handle edits lockTimeOffset. Its locked flag starts from the lock parameter's raw value,
    // where anything above 0.5 counts as on.
    lockTimeHandle = std::make_unique<TolveLockTimeHandle> (parameter ("lockTimeOffset"), processor.undoManager);
    lockTimeHandle->getProperties().set ("tolveScreenParameter", "lockTimeOffset");
    lockTimeHandle->onUserValueChange = [this] (float) { selectReadout ("lockTimeOffset"); };
    lockTimeHandle->locked = rawValue (processor, "lock") > 0.5f;
    lockTimeHandle->repaint();
    addAndMakeVisible (*lockTimeHandle);

    // The body art is set before the painters and attachments are installed.
    muteSourceToggle.setArtwork (toggleBody());
    pingPongToggle.setArtwork (toggleBody());
    installPainters();
    setUpToggle (muteSourceToggle, "srcMute", palette::amber);
    setUpToggle (pingPongToggle, "pingPong", palette::amber);

    jitterToggle.led.setArtwork (toggleBody());
    addAndMakeVisible (jitterToggle);
    jitterToggle.led.setComponentID ("lockJitter");
    buttonAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        processor.parameters, "lockJitter", jitterToggle.led));

    // The chip takes the bypass parameter and the undo manager directly; no attachment is created
    // for it.
    bypassChip = std::make_unique<BypassChip> (parameter ("bypass"), &processor.undoManager);
    addAndMakeVisible (*bypassChip);

    // "INT" on the left is choice 0, the input.
    duckSourceSwitch = std::make_unique<ToggleSwitch> (parameter ("scSource"), "INT", "EXT", switchThumb(),
                                                       &processor.undoManager, false);
    // The sync and filter-type switches get the same 14-unit mono font.
    duckSourceSwitch->font = mono (14.0f);
    addAndMakeVisible (*duckSourceSwitch);

    addAndMakeVisible (bufferDisplay);
    // The curve passes clicks through to its parent instead of taking them.
    filterCurve.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (filterCurve);

    // Top to bottom: high-pass (choice 0), notch (choice 2), low-pass (choice 1).
    filterTypeSwitch = std::make_unique<ThreePositionSwitch> (parameter ("filterType"), mono (14.0f),
                                                              std::array<juce::String, 3> { "HP", "NH", "LP" },
                                                              std::array<int, 3> { 0, 2, 1 }, &processor.undoManager);
    // Title and description are what accessibility clients announce for this switch.
    filterTypeSwitch->setTitle ("Filter mode");
    filterTypeSwitch->setDescription ("High-pass, notch or low-pass. Use up and down arrows to select.");
    addAndMakeVisible (*filterTypeSwitch);

    // The knob drives three parameters: delayMs, division, and sync, which chooses between the
    // other two.
    timeKnob = std::make_unique<DualModeKnob> (
        parameter ("delayMs"), parameter ("division"), parameter ("sync"),
        loadSVG (BinaryData::knob_time_plate_svg, BinaryData::knob_time_plate_svgSize),
        loadSVG (BinaryData::knob_time_dot_svg, BinaryData::knob_time_dot_svgSize), &processor.undoManager);
    timeKnob->showsValueText = false;
    // Order matters: the unlit lamps are drawn first and the cached body frame for `angle` goes on
    // top. The plate drawable is ignored.
    timeKnob->platePainter = [this] (juce::Graphics& g, juce::Rectangle<float> square, const juce::Drawable&,
                                     float angle) {
        drawTimeKnobLamps (g, square);
        timeKnobFrames.drawBody (g, square, angle, *timeKnob);
    };
    // The lit division lamp replaces the knob's own dot drawable.
    timeKnob->dotPainter = drawTimeKnobDot;
    timeKnob->getProperties().set ("tolveScreenParameter", "time");
    timeKnob->onValueChange = [this] { selectReadout ("time"); };
    timeKnob->font = mono (14.0f);
    timeKnob->accent = palette::amber;
    timeKnob->textColour = palette::ink;
    addAndMakeVisible (*timeKnob);

    // This switch edits the same sync parameter that the time knob reads.
    syncSwitch = std::make_unique<ToggleSwitch> (parameter ("sync"), "SYNC", "MS", switchThumb(), &processor.undoManager);
    syncSwitch->font = mono (14.0f);
    addAndMakeVisible (*syncSwitch);

    // Grained finish with the raised amber gem, as the header describes for the panel.
    setLogoFinish (product_logo::PressedFinish::grained, true);

    undoButton.icon = IconButton::pathFromSVG (BinaryData::undo_arrow_svg, BinaryData::undo_arrow_svgSize);
    undoButton.filled = true;
    undoButton.roundLeft = true;
    // The undo runs while stateLock is held, so it cannot interleave with any other code that
    // holds the same lock.
    undoButton.onClick = [this] {
        const juce::ScopedLock hold (processor.parameters.stateLock);
        processor.undoManager.undo();
    };
    addAndMakeVisible (undoButton);
    presetBarLookAndFeel.roundedLeftEnd = false; // the preset box is a middle segment

    saveButton.icon = IconButton::pathFromSVG (BinaryData::Save_svg, BinaryData::Save_svgSize);
    saveButton.filled = true;
    addAndMakeVisible (saveButton);

    // Shown when the combo has no selected item.
    presetCombo.setTextWhenNothingSelected ("INIT");
    presetCombo.setLookAndFeel (&presetBarLookAndFeel);
    addAndMakeVisible (presetCombo);
    {
        // presetName is read under nameLock. dontSendNotification keeps this first setText from
        // firing the combo's change callback.
        const juce::ScopedLock hold (processor.parameters.nameLock);
        presetCombo.setText (processor.parameters.presetName, juce::dontSendNotification);
    }

    // Captions are plain labels at fixed design coordinates; resized never moves them.
    addLabel ("TIME", layout::rTimeLbl);
    addLabel ("SYNC", layout::rSyncLbl);
    addLabel ("SIDECHAIN", { 278, 326, 88, 10 });
    // Each caption sits 2 units below its knob's rectangle, with the same x and width and a height
    // of 10.
    for (auto [text, knob] : { std::pair { "FEEDBACK", layout::rFeedback }, std::pair { "WIDTH", layout::rWidth },
                               std::pair { "SAT", layout::rSat }, std::pair { "RING", layout::rRing } })
        addLabel (text, { knob.getX(), knob.getBottom() + 2, knob.getWidth(), 10 });
    addLabel ("MIX", { 157, 326, 43, 10 });
    addLabel ("DUCK", { 365, 326, 37, 10 });
    addLabel ("ATT", { 404, 326, 37, 10 });
    addLabel ("REL", { 443, 326, 37, 10 });
    addLabel ("RES", { 188, 423, 43, 10 });
    addLabel ("FREQ", { 245, 423, 43, 10 });

    for (auto [slider, id] :
         { std::pair { &feedbackKnob, "feedback" }, std::pair { &mixKnob, "mix" }, std::pair { &widthKnob, "width" },
           std::pair { &lockSatKnob, "lockSat" }, std::pair { &lockRingKnob, "lockRing" },
           std::pair { &duckKnob, "scDuck" }, std::pair { &duckAttackKnob, "scAttack" },
           std::pair { &duckReleaseKnob, "scRelease" }, std::pair { &filterFreqKnob, "filterHz" },
           std::pair { &filterResKnob, "filterRes" }, std::pair { &outGainKnob, "outGain" },
           std::pair<UserSlider*, const char*> { &filterEnvSlider, "filterEnv" } })
    {
        // The lambda captures the parameter by reference, so `id` must name an existing parameter.
        // enterValue currently does nothing.
        auto* control = slider;
        auto& target = parameter (id);
        control->onValueEntryRequest = [this, &target, control] { enterValue (target, *control); };
    }
    // The time knob passes in the parameter itself, because it decides whether delayMs or division
    // is the one being edited.
    timeKnob->onValueEntryRequest = [this] (juce::RangedAudioParameter& target) { enterValue (target, *timeKnob); };

    // The ping-pong lamp's caption says it all.
    pingPongToggle.setTooltip ({});

    // setSize triggers resized, which places every control on its layout rectangle.
    setSize (layout::designWidth, layout::designHeight);
    // Runs after the attachments exist, so each knob's getValue already reflects its parameter.
    warmKnobFrames();
    // Drives the engine mirror at 30 Hz.
    startTimerHz (30);
}

TolveContent::~TolveContent()
{
    // Stopped first, so no timer callback can touch members while they are torn down.
    stopTimer();
    // Removing this callback keeps focus changes during teardown from calling back into the
    // editor.
    valueEntry.onFocusLost = nullptr;
    // A menu still open would keep drawing with a look-and-feel destroyed below.
    juce::PopupMenu::dismissAllActiveMenus();
    // Every knob that was given one of the member look-and-feels is detached before those
    // look-and-feels are destroyed.
    for (auto* knob : { &feedbackKnob, &widthKnob, &mixKnob, &lockSatKnob, &lockRingKnob, &duckKnob, &duckAttackKnob,
                        &duckReleaseKnob, &filterResKnob, &filterFreqKnob, &outGainKnob })
        knob->setLookAndFeel (nullptr);
    presetCombo.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

// Built from the look-and-feel's mono typeface at the requested height.
juce::Font TolveContent::mono (float height) const { return juce::Font (lookAndFeel.monoRegular).withHeight (height); }

juce::RangedAudioParameter& TolveContent::parameter (const juce::String& id) const
{
    // getParameter returns null for an unknown id, and the result is dereferenced, so every caller
    // must pass a real parameter id.
    return *processor.parameters.getParameter (id);
}

void TolveContent::selectReadout (const juce::String& id)
{
    // The id is stored first, so refreshAdjustmentReadout reads the new one.
    adjustedParameterId = id;
    refreshAdjustmentReadout();
}

// The name, screen property and readout hook are set before the attachment is made. The attachment
// is created last and sets the slider to the parameter's value.
void TolveContent::setUpSlider (UserSlider& slider, const juce::String& id, juce::Colour colour)
{
    slider.setName (id);
    slider.getProperties().set ("tolveScreenParameter", id);
    slider.onUserValueChange = [this, id] (double) { selectReadout (id); };
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setColour (juce::Slider::rotarySliderFillColourId, colour);
    addAndMakeVisible (slider);
    sliderAttachments.push_back (
        std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.parameters, id, slider));
}

// The colour is set before the attachment, and the attachment is kept in buttonAttachments.
void TolveContent::setUpToggle (juce::Button& button, const juce::String& id, juce::Colour colour)
{
    button.setColour (juce::TextButton::buttonOnColourId, colour);
    addAndMakeVisible (button);
    buttonAttachments.push_back (
        std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameters, id, button));
}

void TolveContent::addLabel (const juce::String& text, juce::Rectangle<int> bounds)
{
    // The OwnedArray owns each label. The name is empty; only the text shows.
    auto* label = labels.add (std::make_unique<juce::Label> (juce::String(), text));
    label->setBorderSize ({});
    label->setFont (mono (10.0f));
    label->setJustificationType (juce::Justification::centred);
    // Labels pass clicks through to whatever lies beneath them.
    label->setInterceptsMouseClicks (false, false);
    label->setBounds (bounds);
    addAndMakeVisible (label);
}

// All three lamp toggles share drawPanelLamp; the second and third copy the first one's painter.
void TolveContent::installPainters()
{
    jitterToggle.led.ledPainter = drawPanelLamp;
    pingPongToggle.ledPainter = jitterToggle.led.ledPainter;
    muteSourceToggle.ledPainter = jitterToggle.led.ledPainter;
}

// All eleven angles use feedbackKnob's rotary range, so every knob is assumed to share one arc. A
// normalised value of 0.5 maps to the angle halfway between the start and end angles.
void TolveContent::requestStartingFrames()
{
    // A slider attached to a parameter sits at the parameter's normalised value along its arc.
    const auto rotary = feedbackKnob.getRotaryParameters();
    std::vector<int> standardFrames;
    for (const auto* id : { "feedback", "mix", "width", "lockSat", "lockRing", "scDuck", "scAttack", "scRelease",
                            "filterHz", "filterRes", "outGain" })
        standardFrames.push_back (vuvazod::knob::frameIndexForAngle (
            rotary.startAngleRadians + parameter (id).getValue() * (rotary.endAngleRadians - rotary.startAngleRadians)));
    const auto sync = rawValue (processor, "sync") > 0.5f;
    const auto timeFrame = TimeKnobFrames::frameFor (
        DualModeKnob::pointerAngle (parameter (sync ? "division" : "delayMs").getValue()));

    const auto& main = timeKnobFrames.bank;
    // The aliasing shared_ptr points at the bank's cache while sharing ownership of the bank, so
    // the cache lives as long as the request holds it.
    frameWorker.request (this, { std::shared_ptr<const artwork::FrameCache> (main, &main->cache()), { timeFrame }, {} });
    const auto standard = skin::graphite::standard();
    frameWorker.request (
        &frameWorker,
        { std::shared_ptr<const artwork::FrameCache> (standard, &standard->cache()), std::move (standardFrames), {} });
}

void TolveContent::warmKnobFrames()
{
    // A set, so knobs that land on the same frame index render it only once.
    std::set<int> standardFrames;
    for (auto* knob : { &feedbackKnob, &mixKnob, &widthKnob, &lockSatKnob, &lockRingKnob, &duckKnob, &duckAttackKnob,
                        &duckReleaseKnob, &filterFreqKnob, &filterResKnob, &outGainKnob })
    {
        const auto rotary = knob->getRotaryParameters();
        const auto position = knob->valueToProportionOfLength (knob->getValue());
        standardFrames.insert (vuvazod::knob::frameIndexForAngle (
            rotary.startAngleRadians + position * (rotary.endAngleRadians - rotary.startAngleRadians)));
    }
    // Uses the knob's current normalised value, whichever mode sync has selected.
    const auto timeFrame = TimeKnobFrames::frameFor (DualModeKnob::pointerAngle (timeKnob->normalised()));

    // The time knob's frame takes longest: first, so the standard ones share the other cores.
    std::vector<std::function<void()>> renders { [this, timeFrame] { timeKnobFrames.bank->frame (timeFrame); } };
    const auto bank = skin::graphite::standard();
    for (const auto index : standardFrames)
        renders.push_back ([bank, index] { bank->frame (index); });
    // Each render is called once, by index; forEachRow decides how they are spread.
    artwork::forEachRow ((int) renders.size(), [&renders] (int i) { renders[(size_t) i](); });
}

// Empty for now, so value-entry requests have no effect.
void TolveContent::enterValue (juce::RangedAudioParameter&, juce::Component&) {}

// Empty as well; `refocus` is unused.
void TolveContent::closeValueEntry (bool) {}

void TolveContent::resized()
{
    using namespace layout;
    // The bounds stay on the layout rectangle and only the drawing is translated. The default
    // shift of {} sets an identity transform, which also clears any earlier shift.
    const auto place = [] (juce::Component& c, juce::Rectangle<int> bounds, juce::Point<float> shift = {}) {
        c.setBounds (bounds);
        c.setTransform (juce::AffineTransform::translation (shift.x, shift.y));
    };
    place (bufferDisplay, rViz);
    place (*timeKnob, rTime);
    place (*syncSwitch, rSync);
    place (feedbackKnob, rFeedback);
    place (widthKnob, rWidth);
    place (pingPongToggle, rPingPong);
    place (jitterToggle, rJitter);
    place (mixKnob, rMix);
    place (lockButton, rLockBtn);
    place (lockSatKnob, rSat, satShift);
    // Uses the same rectangle as the lock button. The handle was added after the button, so it
    // sits in front of it.
    place (*lockTimeHandle, rLockBtn);
    place (lockRingKnob, rRing);
    place (duckKnob, rDuck);
    place (duckAttackKnob, rDuckAtt);
    place (duckReleaseKnob, rDuckRel);
    place (muteSourceToggle, rMute, muteShift);
    place (*duckSourceSwitch, rDuckSrc);
    place (filterCurve, rCurve);
    place (*filterTypeSwitch, rFilterType);
    place (filterEnvSlider, rFilterEnv, filterEnvShift);
    place (filterResKnob, rRes, resShift);
    place (filterFreqKnob, rFreq, freqShift);
    place (outGainKnob, rGain, gainShift);
    place (undoButton, rUndo);
    place (saveButton, rSave);
    place (presetCombo, rPreset);
    place (*bypassChip, rBypass);
}
} // namespace tolve

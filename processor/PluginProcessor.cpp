// The plug-in around the engine: buses, the host's answers, parameters as the engine reads them,
// the block's way through (trim, meters, tempo, engine, UI feed), presets and host state.
#include "processor/PluginProcessor.h"
#include "editor/DelayEditor.h"
#include "processor/BlockPeaks.h"
#include "processor/HostState.h"

#include <cmath>

namespace
{
// Returns the atomic that the value tree state keeps for an id, so the audio thread can read it
// without a lookup; the assertion flags, in debug builds, an id that the layout never added.
std::atomic<float>* rawParameter (juce::AudioProcessorValueTreeState& state, const char* id)
{
    auto* p = state.getRawParameterValue (id);
    jassert (p != nullptr);
    return p;
}

} // namespace

// The sidechain is added after the main input, so it is input bus 1, which isBusesLayoutSupported
// and detectorFor rely on; it starts disabled while the main buses start enabled.
juce::AudioProcessor::BusesProperties DelayProcessor::busesProperties()
{
    const auto stereo = juce::AudioChannelSet::stereo();
    return BusesProperties()
        .withInput ("Input", stereo, true)
        .withOutput ("Output", stereo, true)
        .withInput ("Sidechain", stereo, false);
}

// raw is filled from parameters, so parameters must be declared before raw in the class; the
// braces fill raw's members in order, so this list must keep their order.
DelayProcessor::DelayProcessor()
    : juce::AudioProcessor (busesProperties()), parameters (*this, &undoManager, "PARAMS", createParameterLayout()), raw {
          rawParameter (parameters, tolve::paramIds::inGain),
          rawParameter (parameters, tolve::paramIds::delayMs),
          rawParameter (parameters, tolve::paramIds::feedback),
          rawParameter (parameters, tolve::paramIds::mix),
          rawParameter (parameters, tolve::paramIds::sync),
          rawParameter (parameters, tolve::paramIds::division),
          rawParameter (parameters, tolve::paramIds::lock),
          rawParameter (parameters, tolve::paramIds::lockSat),
          rawParameter (parameters, tolve::paramIds::lockRing),
          rawParameter (parameters, tolve::paramIds::lockJitter),
          rawParameter (parameters, tolve::paramIds::lockTimeOffset),
          rawParameter (parameters, tolve::paramIds::pingPong),
          rawParameter (parameters, tolve::paramIds::width),
          rawParameter (parameters, tolve::paramIds::srcMute),
          rawParameter (parameters, tolve::paramIds::outGain),
          rawParameter (parameters, tolve::paramIds::scDuck),
          rawParameter (parameters, tolve::paramIds::scAttack),
          rawParameter (parameters, tolve::paramIds::scRelease),
          rawParameter (parameters, tolve::paramIds::scSource),
          rawParameter (parameters, tolve::paramIds::filterEnv),
          rawParameter (parameters, tolve::paramIds::filterHz),
          rawParameter (parameters, tolve::paramIds::filterRes),
          rawParameter (parameters, tolve::paramIds::filterType),
          rawParameter (parameters, tolve::paramIds::bypass)
      }
{
}

DelayProcessor::~DelayProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout DelayProcessor::createParameterLayout()
{
    return tolve::makeParameterLayout();
}

const juce::String DelayProcessor::getName() const { return "Tolve"; }
bool DelayProcessor::acceptsMidi() const { return false; }
bool DelayProcessor::producesMidi() const { return false; }
bool DelayProcessor::isMidiEffect() const { return false; }
bool DelayProcessor::hasEditor() const { return true; }
int DelayProcessor::getNumPrograms() { return 1; }
int DelayProcessor::getCurrentProgram() { return 0; }
void DelayProcessor::setCurrentProgram (int) {}
const juce::String DelayProcessor::getProgramName (int) { return {}; }
void DelayProcessor::changeProgramName (int, const juce::String&) {}
void DelayProcessor::releaseResources() {}

// Re-running prepareToPlay at the engine's own rate clears the engine, the meters and the waveform
// feed; before the first prepare this does nothing.
void DelayProcessor::reset()
{
    if (engine.isPrepared())
        prepareToPlay (engine.sampleRate(), getBlockSize());
}

// The flag is held only around reset, so that readParameters inside prepareToPlay sees bypass on;
// it is cleared after because it must otherwise be raised only during processBlockBypassed.
void DelayProcessor::resetBypassedByHost (bool bypassed)
{
    bypassedByHost.store (bypassed);
    reset();
    bypassedByHost.store (false);
}

juce::AudioProcessorParameter* DelayProcessor::getBypassParameter() const
{
    // The LV2 wrapper writes the host's enable port into the bypass parameter in every block, which
    // would undo each change made in the editor or by automation. There the host bypasses through
    // processBlockBypassed instead, and "Bypass" stays the plug-in's own.
    if (wrapperType == wrapperType_LV2)
        return nullptr;
    // Everywhere else the host's bypass drives the plug-in's own Bypass parameter.
    return parameters.getParameter (tolve::paramIds::bypass);
}

void DelayProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Host bypass takes the ordinary path, and readParameters ORs the flag into the bypass
    // setting; relaxed ordering is enough because one thread sets, reads and clears it.
    bypassedByHost.store (true, std::memory_order_relaxed);
    processBlock (buffer, midi);
    bypassedByHost.store (false, std::memory_order_relaxed);
}

juce::AudioProcessorEditor* DelayProcessor::createEditor() { return new DelayEditor (*this); }

bool DelayProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    const auto isMonoOrStereo = [] (const juce::AudioChannelSet& set) {
        return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
    };

    // Mono in with stereo out fails below, as does a quad main bus; a sidechain may be disabled,
    // mono or stereo.
    if (layout.inputBuses.isEmpty() || layout.outputBuses.isEmpty())
        return false;

    const auto mainIn = layout.getMainInputChannelSet();
    if (mainIn != layout.getMainOutputChannelSet() || ! isMonoOrStereo (mainIn))
        return false;

    if (layout.inputBuses.size() > 1)
    {
        const auto sidechain = layout.getChannelSet (true, 1);
        if (! sidechain.isDisabled() && ! isMonoOrStereo (sidechain))
            return false;
    }
    return true;
}

// Each value is loaded on its own, so a block may mix an old value of one parameter with a new one
// of another; every value is sanitised or clamped, and the 11 divisions match divisionBeats.
tolve::engine::Settings DelayProcessor::readParameters() const noexcept
{
    namespace r = tolve::ranges;
    const auto load = [] (const std::atomic<float>* p) { return p->load (std::memory_order_relaxed); };

    tolve::engine::Settings s {};
    s.inGain = r::inGain.sanitise (load (raw.inGain));
    s.delayMs = r::delayMs.sanitise (load (raw.delayMs));
    s.feedback = r::feedback.sanitise (load (raw.feedback));
    s.mix = r::mix.sanitise (load (raw.mix));
    s.sync = tolve::isOn (load (raw.sync));
    s.division = tolve::choiceIndex (load (raw.division), 11, tolve::defaultDivision);
    s.lock = tolve::isOn (load (raw.lock));
    s.lockSat = r::lockSat.sanitise (load (raw.lockSat));
    s.lockRing = r::lockRing.sanitise (load (raw.lockRing));
    s.lockJitter = tolve::isOn (load (raw.lockJitter));
    s.lockTimeOffset = r::lockTimeOffset.sanitise (load (raw.lockTimeOffset));
    s.pingPong = tolve::isOn (load (raw.pingPong));
    s.width = r::width.sanitise (load (raw.width));
    s.srcMute = tolve::isOn (load (raw.srcMute));
    s.outGain = r::outGain.sanitise (load (raw.outGain));
    s.scDuck = r::scDuck.sanitise (load (raw.scDuck));
    s.scAttack = r::scAttack.sanitise (load (raw.scAttack));
    s.scRelease = r::scRelease.sanitise (load (raw.scRelease));
    s.scSource = tolve::choiceIndex (load (raw.scSource), 2, 0);
    s.filterEnv = r::filterEnv.sanitise (load (raw.filterEnv));
    s.filterHz = r::filterHz.sanitise (load (raw.filterHz));
    s.filterRes = r::filterRes.sanitise (load (raw.filterRes));
    s.filterType = tolve::choiceIndex (load (raw.filterType), 3, 0);
    s.bypass = tolve::isOn (load (raw.bypass)) || bypassedByHost.load (std::memory_order_relaxed);
    // The division goes back as a float index, which choiceIndex truncates to the same index.
    s.delayTimeMs = tolve::delayTimeMs (s.sync ? 1.0f : 0.0f, static_cast<float> (s.division), s.delayMs,
                                        hostBpm.load (std::memory_order_relaxed));
    return s;
}

float DelayProcessor::targetDelayMs() const noexcept
{
    // delayTimeMs does its own sanitising, so raw values can go straight in.
    return tolve::delayTimeMs (raw.sync->load (std::memory_order_relaxed), raw.division->load (std::memory_order_relaxed),
                               raw.delayMs->load (std::memory_order_relaxed), hostBpm.load (std::memory_order_relaxed));
}

// A locked loop never dies away, so the tail is infinite; otherwise the delay is multiplied by the
// repeats needed to fall to -60 dB, plus 1.2 s. With 375 ms and feedback 0.4, log(0.001) /
// log(0.4) is about 7.54, so 8 repeats give 3.0 s and a tail of 4.2 s; with no feedback the tail
// is 375 ms plus 1.2 s.
double DelayProcessor::getTailLengthSeconds() const
{
    const auto p = readParameters();
    if (p.lock)
        return std::numeric_limits<double>::infinity();

    auto t = static_cast<double> (p.delayTimeMs) / 1000.0;
    const auto f = static_cast<double> (p.feedback);
    if (f > 0.0)
        t *= std::ceil (std::log (0.001) / std::log (f));
    return t + 1.2;
}

//==============================================================================
void DelayProcessor::prepareToPlay (double sampleRate, int)
{
    // A host that reports no usable rate still gets a working engine.
    if (! std::isfinite (sampleRate) || sampleRate <= 0.0)
        sampleRate = 44100.0;

    // The engine is prepared with the current settings, not with defaults.
    const auto p = readParameters();
    engine.prepare (sampleRate, p);

    uiSampleRate.exchange (static_cast<float> (sampleRate));
    // A countdown of 0 makes the first processed block publish a waveform.
    waveformCountdown = 0;
    waveformColumns.forget();
    for (auto& peak : inputPeaks)
        peak.store (0.0f);
    for (auto& peak : outputPeaks)
        peak.store (0.0f);
    uiEnvelopeActivity.exchange (0.0f);
    // The filter display starts at the base cutoff until the first block reports one.
    uiFilterCutoff.exchange (p.filterHz);
}

//==============================================================================
void DelayProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    // prepareToPlay replaces a rate that is not finite and positive with 44100.
    if (! engine.isPrepared()) // a host that never prepared us: prepare at the last known rate
        prepareToPlay (engine.sampleRate(), buffer.getNumSamples());

    const int numChannels = mainChannelsOf (buffer);
    auto p = readParameters();
    // The input is trimmed and metered before the engine sees it; meterInput also zeroes
    // non-finite samples, which detectorFor relies on when it leaves the main input unsanitised.
    engine.trimInput (buffer, numChannels, p);
    meterInput (buffer, numChannels);
    readPlayHead();

    // The tempo may just have changed: the delay time follows it in this block.
    p.delayTimeMs = tolve::delayTimeMs (p.sync ? 1.0f : 0.0f, static_cast<float> (p.division), p.delayMs,
                                        hostBpm.load (std::memory_order_relaxed));

    const auto result = engine.process (buffer.getArrayOfWritePointers(), numChannels, buffer.getNumSamples(),
                                        detectorFor (buffer, p, numChannels), p);
    publishBlock (buffer, numChannels, result, p.lock);
}

// The main bus's channels in the host's buffer, at most two.
int DelayProcessor::mainChannelsOf (const juce::AudioBuffer<float>& buffer) const noexcept
{
    const int mainChannels = std::min (getMainBusNumInputChannels(), buffer.getNumChannels());
    // For example a stereo main bus in a four-channel buffer that also carries the sidechain gives
    // 2; the outer max keeps a negative count at 0.
    return std::max (0, std::min (mainChannels, 2));
}

// Non-finite input zeroed while the input meters take their peaks.
void DelayProcessor::meterInput (juce::AudioBuffer<float>& buffer, int numChannels) noexcept
{
    for (int c = 0; c < numChannels; ++c)
        tolve::feed::raisePeak (inputPeaks[(size_t) c],
                                tolve::feed::blockPeak<true> (buffer.getWritePointer (c), buffer.getNumSamples()));
}

// Host tempo and transport; without a position the tempo stays and the host counts as playing.
void DelayProcessor::readPlayHead() noexcept
{
    // Without a play head or position the host counts as playing and hostBpm keeps its last value.
    bool playing = true;
    if (auto* head = getPlayHead())
    {
        if (const auto position = head->getPosition())
        {
            // Only a finite, positive tempo is taken, so a bad report leaves the last good tempo
            // in place.
            if (const auto bpm = position->getBpm(); bpm.hasValue() && std::isfinite (*bpm) && *bpm > 0.0)
                hostBpm.exchange (*bpm);
            playing = position->getIsPlaying();
        }
    }
    hostIsPlaying.store (playing, std::memory_order_relaxed);
}

// The sidechain when it is chosen and has channels (silence when it has none), else the input.
tolve::engine::DetectorSource DelayProcessor::detectorFor (const juce::AudioBuffer<float>& buffer,
                                                           const tolve::engine::Settings& p, int numChannels) const noexcept
{
    tolve::engine::DetectorSource source;
    if (p.scSource == 1)
    {
        // The buffer holds the sidechain's channels after the main input's, so they start at the
        // main input count; available allows for a buffer with fewer channels. With a stereo main
        // bus and a mono sidechain in a three-channel buffer, offset is 2 and available is 1, so
        // both sides read channel 2.
        const int sidechainChannels = getBusCount (true) > 1 ? getChannelCountOfBus (true, 1) : 0;
        const int offset = getMainBusNumInputChannels();
        const int available = std::max (0, std::min (sidechainChannels, buffer.getNumChannels() - offset));
        if (available > 0)
        {
            source.left = buffer.getReadPointer (offset);
            source.right = available > 1 ? buffer.getReadPointer (offset + 1) : source.left;
            // Only the sidechain is sanitised here, since meterInput has already cleaned the main
            // input.
            source.sanitise = true;
        }
    }
    else if (numChannels > 0)
    {
        source.left = buffer.getReadPointer (0);
        source.right = numChannels > 1 ? buffer.getReadPointer (1) : source.left;
    }
    return source;
}

// The block's end: output meters, the filter display, the loop and, about 60 times a second, a
// new picture of the loop buffer.
void DelayProcessor::publishBlock (juce::AudioBuffer<float>& buffer, int numChannels,
                                   const tolve::engine::BlockResult& result, bool locked) noexcept
{
    const int numSamples = buffer.getNumSamples();
    for (int c = 0; c < numChannels; ++c)
        tolve::feed::raisePeak (outputPeaks[(size_t) c],
                                tolve::feed::blockPeak<false> (buffer.getWritePointer (c), numSamples));

    uiFilterCutoff.store (result.lastCutoff, std::memory_order_relaxed);
    uiEnvelopeActivity.store (result.activityMax, std::memory_order_relaxed);

    // The running sample count sets the waveform's phase in publishWaveform.
    processedSamples.fetch_add (numSamples);
    uiLoopLength = engine.loopLengthNow (locked);
    uiLockAmount.store (engine.lockAmountNow(), std::memory_order_relaxed);

    // At 48 kHz the countdown restarts at 800 samples; with 512-sample blocks it goes 800, 288,
    // -224, so a picture comes every second block. Blocks longer than the countdown publish once
    // each, and the max keeps the countdown at least 1 at very low rates.
    waveformCountdown -= numSamples;
    if (waveformCountdown <= 0)
    {
        publishWaveform();
        waveformCountdown = std::max (1, static_cast<int> (engine.sampleRate() / 60.0));
    }
}

void DelayProcessor::publishWaveform() noexcept
{
    auto& slot = waveformSlots[waveformWriteSlot];
    const int length = engine.lineLength();

    auto loop = static_cast<int> (uiLoopLength);
    // The loop length is kept within 1 ... line length - 2, so the window fits the line and the
    // modulo below never divides by zero.
    loop = loop <= 0 ? 1 : std::min (loop, std::max (1, length - 2));
    slot.loopLength = loop;

    const auto processed = processedSamples.load (std::memory_order_relaxed);
    // For example a loop of 1000 after 2500 samples gives an offset of 500, so the window runs
    // from 1500 samples before the write head to 500 before it, wrapped by whole line lengths.
    const auto offset = static_cast<int> (processed % loop);
    slot.offset = offset;

    // The window ends offset samples before the write position, so a still loop keeps its place.
    auto start = engine.writeHead() - offset - loop;
    while (start < 0)
        start += length;
    waveformColumns.take (engine.loopLine (0), engine.loopLine (1), length, start, loop, processed, engine.writeHead(),
                          slot.peaks);

    // The writer hands its filled slot to the exchange, marked fresh, and takes back the slot that
    // was there; the reader swaps only when the mark is set, so the slots held by writer, reader
    // and exchange stay distinct and neither side writes a slot the other reads.
    const auto old = waveformExchange.exchange (waveformWriteSlot | tolve::waveformExchange::freshFlag);
    waveformWriteSlot = old & tolve::waveformExchange::slotMask;
}

const tolve::WaveformSnapshot& DelayProcessor::readWaveform() noexcept
{
    // The slot handed back carries no fresh mark, so the writer's next exchange does not look new
    // to the reader until it publishes again.
    if ((waveformExchange.load() & tolve::waveformExchange::freshFlag) != 0)
        waveformReadSlot = waveformExchange.exchange (waveformReadSlot) & tolve::waveformExchange::slotMask;
    return waveformSlots[waveformReadSlot];
}

//==============================================================================
juce::File DelayProcessor::presetDirectory() const
{
    // A directory that cannot be made is still returned, and the error appears when a preset is
    // saved there.
    presetFolders.user.createDirectory(); // a failure shows when saving
    return presetFolders.user;
}

juce::Array<juce::File> DelayProcessor::availablePresets() const
{
    return tolve_product::findPresets (presetDirectory(), presetFolders.factory);
}

juce::Result DelayProcessor::savePreset (const juce::String& name)
{
    return tolve::savePresetToDirectory (parameters, presetDirectory(), name, tolve::presetExtension);
}

bool DelayProcessor::loadPreset (const juce::File& file)
{
    const auto preset = tolve::readPresetFile (file, parameters.stateType);
    // A file that cannot be read is not applied; the preset takes its name from the file name
    // without its extension.
    return preset.isValid() && tolve::applyPreset (parameters, undoManager, preset, file.getFileNameWithoutExtension());
}

void DelayProcessor::resetToInit()
{
    // An empty tree of the state's type is applied as the preset, under the init preset's name.
    tolve::applyPreset (parameters, undoManager, juce::ValueTree (parameters.stateType), tolve::initPresetName);
}

//==============================================================================
void DelayProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    kestrun::saveHostState (parameters, destData);
}

void DelayProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Host state is saved and restored by the helpers in HostState.h.
    kestrun::restoreHostState (parameters, data, sizeInBytes); // anything unreadable is ignored
}

// The host's entry point; each call makes a new processor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new DelayProcessor(); }

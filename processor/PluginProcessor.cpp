#include "processor/PluginProcessor.h"
#include "processor/HostState.h"

#include <cmath>
#include <vector>

namespace
{
constexpr float halfPi = 1.5707963267948966f;

std::atomic<float>* rawParameter (juce::AudioProcessorValueTreeState& state, const char* id)
{
    auto* p = state.getRawParameterValue (id);
    jassert (p != nullptr);
    return p;
}

int bufferLengthFor (double sampleRate) noexcept
{
    const auto wanted = std::ceil (4.0 * sampleRate) + 2.0;
    return wanted >= DelayProcessor::maxBufferLength ? DelayProcessor::maxBufferLength : static_cast<int> (wanted);
}

int roundedClamped (double v, int hi) noexcept
{
    const auto r = std::round (v);
    if (! (r >= 1.0))
        return 1;
    return r > hi ? hi : static_cast<int> (r);
}
} // namespace

juce::AudioProcessor::BusesProperties DelayProcessor::busesProperties()
{
    const auto stereo = juce::AudioChannelSet::stereo();
    return BusesProperties()
        .withInput ("Input", stereo, true)
        .withOutput ("Output", stereo, true)
        .withInput ("Sidechain", stereo, false);
}

DelayProcessor::DelayProcessor()
    : juce::AudioProcessor (busesProperties()), parameters (*this, &undoManager, "PARAMS", createParameterLayout()),
      raw { rawParameter (parameters, tolve::paramIds::inGain),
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
            rawParameter (parameters, tolve::paramIds::bypass) },
      loopBuffer (2, maxBufferLength), delayBuffer (2, maxBufferLength)
{
    loopBuffer.clear();
    delayBuffer.clear();
    evolvingEcho.prepare (48000.0, false);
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

void DelayProcessor::reset()
{
    if (bufferLength > 1)
        prepareToPlay (currentSampleRate, getBlockSize());
}

juce::AudioProcessorParameter* DelayProcessor::getBypassParameter() const
{
    // The LV2 wrapper writes the host's enable port into the bypass parameter in every block, which
    // would undo each change made in the editor or by automation. There the host bypasses through
    // processBlockBypassed instead, and "Bypass" stays the plug-in's own.
    if (wrapperType == wrapperType_LV2)
        return nullptr;
    return parameters.getParameter (tolve::paramIds::bypass);
}

void DelayProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    bypassedByHost.store (true, std::memory_order_relaxed);
    processBlock (buffer, midi);
    bypassedByHost.store (false, std::memory_order_relaxed);
}

juce::AudioProcessorEditor* DelayProcessor::createEditor() { return new juce::GenericAudioProcessorEditor (*this); }

bool DelayProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    const auto isMonoOrStereo = [] (const juce::AudioChannelSet& set) {
        return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
    };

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

DelayProcessor::Snapshot DelayProcessor::readParameters() const noexcept
{
    namespace r = tolve::ranges;
    const auto load = [] (const std::atomic<float>* p) { return p->load (std::memory_order_relaxed); };

    Snapshot s {};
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
    s.delayTimeMs = tolve::delayTimeMs (s.sync ? 1.0f : 0.0f, static_cast<float> (s.division), s.delayMs,
                                        hostBpm.load (std::memory_order_relaxed));
    return s;
}

float DelayProcessor::targetDelayMs() const noexcept
{
    return tolve::delayTimeMs (raw.sync->load (std::memory_order_relaxed), raw.division->load (std::memory_order_relaxed),
                               raw.delayMs->load (std::memory_order_relaxed), hostBpm.load (std::memory_order_relaxed));
}

float DelayProcessor::delayTargetSamples (const Snapshot& p) const noexcept
{
    auto d = static_cast<float> (static_cast<double> (p.delayTimeMs) * currentSampleRate / 1000.0);
    if (d < 1.0f)
        d = 1.0f;
    else
        d = std::min (d, static_cast<float> (bufferLength - 2));
    if (p.lock)
        d = std::round (d);
    return d;
}

float DelayProcessor::loopTargetSamples (const Snapshot& p, float delayTarget) const noexcept
{
    if (! p.lock)
        return delayTarget;

    auto ms = (1.0f + 0.01f * p.lockTimeOffset) * p.delayTimeMs;
    ms = ms < 1.0f ? 1.0f : std::min (ms, 4000.0f);
    const auto length = static_cast<float> (static_cast<double> (ms) * currentSampleRate / 1000.0);
    if (length < 1.0f)
        return 1.0f;
    return std::round (std::min (length, static_cast<float> (bufferLength - 2)));
}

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

    const auto p = readParameters();
    const bool locked = p.lock;

    inputTrim.prepare (sampleRate, p.inGain, p.bypass);

    const int oldLength = bufferLength;
    const int newLength = bufferLengthFor (sampleRate);
    const bool rateChanged = oldLength == 1 || sampleRate != currentSampleRate;

    if (! locked)
    {
        if (! loopClear)
            loopBuffer.clear();
        if (! delayClear)
            delayBuffer.clear();
        loopClear = delayClear = true;
        writePosition = 0;
    }
    else
    {
        keepLoopAcrossPrepare (sampleRate, newLength, rateChanged);
    }

    currentSampleRate = sampleRate;
    uiSampleRate.exchange (static_cast<float> (sampleRate));
    bufferLength = newLength;
    writePosition %= newLength;
    waveformCountdown = 0;
    forgetWaveformPeaks();
    for (auto& peak : inputPeaks)
        peak.store (0.0f);
    for (auto& peak : outputPeaks)
        peak.store (0.0f);

    const auto snap = [sampleRate] (Ramp& ramp, double seconds, float value) {
        ramp.reset (sampleRate, seconds);
        ramp.setCurrentAndTargetValue (value);
    };

    snap (smoothedFeedback, 0.03, p.feedback);
    snap (dryGain, 0.03, std::cos (p.mix * halfPi));
    snap (wetGain, 0.03, std::sin (p.mix * halfPi));
    snap (lockAmount, 0.04, locked ? 1.0f : 0.0f);
    snap (smoothedLockSat, 0.03, p.lockSat);
    snap (smoothedRingHz, 0.05, p.lockRing);
    snap (ringOn, 0.03, p.lockRing > 0.5f ? 1.0f : 0.0f);
    snap (bypassAmount, 0.05, p.bypass ? 1.0f : 0.0f);
    snap (pingPongAmount, 0.02, p.pingPong ? 1.0f : 0.0f);
    snap (smoothedWidth, 0.03, p.width);
    snap (smoothedFilterEnv, 0.03, p.filterEnv);
    snap (smoothedFilterHz, 0.05, p.filterHz);
    snap (smoothedFilterRes, 0.05, p.filterRes);
    snap (hpWeight, 0.05, p.filterType == 0 ? 1.0f : 0.0f);
    snap (lpWeight, 0.05, p.filterType == 1 ? 1.0f : 0.0f);
    snap (notchWeight, 0.05, p.filterType == 2 ? 1.0f : 0.0f);
    snap (duckAmount, 0.03, p.scDuck);
    snap (sourceGain, 0.02, p.srcMute ? 0.0f : 1.0f);
    snap (outputGain, 0.03, std::pow (10.0f, p.outGain / 20.0f));
    uiEnvelopeActivity.exchange (0.0f);
    uiFilterCutoff.exchange (p.filterHz);

    ringPhase = 0.0;
    envelope = 0.0;
    filterIc1[0] = filterIc1[1] = 0.0f;
    filterIc2[0] = filterIc2[1] = 0.0f;

    evolvingEcho.prepare (sampleRate, locked);

    // Delay, loop length and growth counter.
    const auto delayTarget = delayTargetSamples (p);
    smoothedDelay.reset (sampleRate, 0.15);
    smoothedLoopLength.reset (sampleRate, 0.15);

    if (! locked)
    {
        smoothedDelay.setCurrentAndTargetValue (delayTarget);
        smoothedLoopLength.setCurrentAndTargetValue (delayTarget);
        lockGrowth = delayTarget;
        lockWasOn = false;
        return;
    }

    lockWasOn = true;
    smoothedDelay.setCurrentAndTargetValue (delayTarget); // rounded, since locked

    if (oldLength < 3)
    {
        smoothedLoopLength.setCurrentAndTargetValue (delayTarget);
        lockGrowth = delayTarget;
    }
    else if (rateChanged)
    {
        const auto loop = loopTargetSamples (p, delayTarget);
        smoothedLoopLength.setCurrentAndTargetValue (loop);
        lockGrowth = loop;
    }
    else
    {
        smoothedLoopLength.setCurrentAndTargetValue (static_cast<float> (keptLoopLength));
        // lockGrowth keeps running
    }
}

void DelayProcessor::keepLoopAcrossPrepare (double newRate, int newLength, bool rateChanged)
{
    const int oldLength = bufferLength;
    const int maxOld = std::max (oldLength, 3) - 2;
    const auto effectiveLoop = std::min (lockGrowth, smoothedLoopLength.getCurrentValue());
    const int oldLoop = roundedClamped (effectiveLoop, maxOld);
    const int oldDelay = roundedClamped (smoothedDelay.getCurrentValue(), maxOld);
    keptLoopLength = oldLoop;

    if (! rateChanged || oldLength < 3)
        return;

    const auto p = readParameters();
    const int longest = newLength - 2;
    const auto loopMs = juce::jlimit (1.0, 4000.0, (1.0 + 0.01 * p.lockTimeOffset) * static_cast<double> (p.delayTimeMs));
    const int newLoop = roundedClamped (loopMs * newRate / 1000.0, longest);
    const int newDelay = roundedClamped (static_cast<double> (p.delayTimeMs) * newRate / 1000.0, longest);

    // The one allocation outside construction: a copy of the running loop and delay content.
    const int copyLength = std::max (oldLoop, oldDelay);
    std::vector<float> copy (static_cast<size_t> (copyLength) * 4);
    float* loopCopy[2] = { copy.data(), copy.data() + copyLength };
    float* delayCopy[2] = { copy.data() + 2 * copyLength, copy.data() + 3 * copyLength };

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto* loop = loopBuffer.getReadPointer (ch);
        const auto* delay = delayBuffer.getReadPointer (ch);
        for (int i = 0; i < oldLoop; ++i)
            loopCopy[ch][i] = loop[(writePosition + oldLength - oldLoop + i) % oldLength];
        for (int i = 0; i < oldDelay; ++i)
            delayCopy[ch][i] = delay[(writePosition + oldLength - oldDelay + i) % oldLength];
    }

    loopBuffer.clear();
    delayBuffer.clear();
    writePosition = 0;

    const auto stretch = [newLength] (const float* src, int srcLength, float* dest, int destLength) {
        for (int i = 0; i < destLength; ++i)
        {
            const auto q = static_cast<double> (i) * srcLength / destLength;
            const auto k = static_cast<int> (q);
            const auto a = src[k];
            const auto b = src[(k + 1) % srcLength];
            const auto v = static_cast<float> (a + (b - a) * (q - k));
            dest[newLength - destLength + i] = std::isfinite (v) ? v : 0.0f; // lines hold finite values only
        }
    };

    for (int ch = 0; ch < 2; ++ch)
    {
        stretch (loopCopy[ch], oldLoop, loopBuffer.getWritePointer (ch), newLoop);
        stretch (delayCopy[ch], oldDelay, delayBuffer.getWritePointer (ch), newDelay);
    }
    loopClear = delayClear = false;
}

//==============================================================================
void DelayProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    kestrun::saveHostState (parameters, destData);
}

void DelayProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    kestrun::restoreHostState (parameters, data, sizeInBytes); // anything unreadable is ignored
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new DelayProcessor(); }

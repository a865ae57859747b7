// The engine's set-up: preparing for a rate (keeping a running loop), and what each block works
// out before its samples run. The samples themselves: SampleRuns.cpp first.
#include "processor/EngineRuns.h"

#include <vector>

namespace tolve::engine
{
namespace
{
int bufferLengthFor (double sampleRate) noexcept
{
    const auto wanted = std::ceil (4.0 * sampleRate) + 2.0;
    return wanted >= DelayEngine::maxBufferLength ? DelayEngine::maxBufferLength : static_cast<int> (wanted);
}

int roundedClamped (double v, int hi) noexcept
{
    const auto r = std::round (v);
    if (! (r >= 1.0))
        return 1;
    return r > hi ? hi : static_cast<int> (r);
}

// The envelope follower's coefficient for a time constant in ms.
double followerCoefficient (double sampleRate, float ms) noexcept
{
    return std::exp (-1.0 / (sampleRate * ms / 1000.0));
}

// The loop's length in ms for the settings: the delay time stretched by "Locked Loop Time".
double loopMs (const Settings& p) noexcept
{
    return (1.0 + 0.01 * p.lockTimeOffset) * static_cast<double> (p.delayTimeMs);
}
} // namespace

DelayEngine::DelayEngine() : loopBuffer (2, maxBufferLength), delayBuffer (2, maxBufferLength)
{
    loopBuffer.clear();
    delayBuffer.clear();
    evolvingEcho.prepare (48000.0, false);
}

float DelayEngine::delayTargetSamples (const Settings& p) const noexcept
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

float DelayEngine::loopTargetSamples (const Settings& p, float delayTarget) const noexcept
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

float DelayEngine::loopLengthNow (bool locked) const noexcept
{
    const auto loop = ramps[smoothedLoopLength].getCurrentValue();
    return locked ? std::min (lockGrowth, loop) : loop;
}

//==============================================================================
void DelayEngine::prepare (double sampleRate, const Settings& p)
{
    inputTrim.prepare (sampleRate, p.inGain, p.bypass);

    const int oldLength = bufferLength;
    const int newLength = bufferLengthFor (sampleRate);
    const bool rateChanged = oldLength == 1 || sampleRate != currentSampleRate;
    if (p.lock)
        keepLoopAcrossPrepare (sampleRate, newLength, rateChanged, p);
    else
        clearLines();

    currentSampleRate = sampleRate;
    bufferLength = newLength;
    writePosition %= newLength;

    const auto delayTarget = delayTargetSamples (p);
    snapToTargets (ramps, sampleRate, { p, delayTarget, loopTargetSamples (p, delayTarget) });

    ringPhase = 0.0;
    envelope = 0.0;
    filterIc1[0] = filterIc1[1] = 0.0f;
    filterIc2[0] = filterIc2[1] = 0.0f;

    evolvingEcho.prepare (sampleRate, p.lock);
    prepareLoopLength (p, oldLength, rateChanged, delayTarget);
}

void DelayEngine::clearLines()
{
    if (! loopClear)
        loopBuffer.clear();
    if (! delayClear)
        delayBuffer.clear();
    loopClear = delayClear = true;
    writePosition = 0;
}

// The loop length and growth counter after a prepare: unlocked they follow the delay; locked,
// a running loop keeps its length at the same rate and takes its new target at a new one.
void DelayEngine::prepareLoopLength (const Settings& p, int oldLength, bool rateChanged, float delayTarget)
{
    auto& loop = ramps[smoothedLoopLength];
    lockWasOn = p.lock;
    if (! p.lock || oldLength < 3)
    {
        loop.setCurrentAndTargetValue (delayTarget); // locked, the delay target is already rounded
        lockGrowth = delayTarget;
    }
    else if (rateChanged)
    {
        const auto target = loopTargetSamples (p, delayTarget);
        loop.setCurrentAndTargetValue (target);
        lockGrowth = target;
    }
    else
    {
        loop.setCurrentAndTargetValue (static_cast<float> (keptLoopLength)); // lockGrowth keeps running
    }
}

void DelayEngine::keepLoopAcrossPrepare (double newRate, int newLength, bool rateChanged, const Settings& p)
{
    const int oldLength = bufferLength;
    const int maxOld = std::max (oldLength, 3) - 2;
    const auto effectiveLoop = std::min (lockGrowth, ramps[smoothedLoopLength].getCurrentValue());
    const int oldLoop = roundedClamped (effectiveLoop, maxOld);
    const int oldDelay = roundedClamped (ramps[smoothedDelay].getCurrentValue(), maxOld);
    keptLoopLength = oldLoop;

    if (rateChanged && oldLength >= 3)
        resampleRunningLoop (newRate, newLength, oldLoop, oldDelay, p);
}

// The running loop and delay content stretched to the lengths the new rate gives them, ending at
// the end of the used part of the lines, where the write position (0) meets them.
void DelayEngine::resampleRunningLoop (double newRate, int newLength, int oldLoop, int oldDelay, const Settings& p)
{
    const int oldLength = bufferLength;
    const int longest = newLength - 2;
    const int newLoop = roundedClamped (juce::jlimit (1.0, 4000.0, loopMs (p)) * newRate / 1000.0, longest);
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
void DelayEngine::trimInput (juce::AudioBuffer<float>& buffer, int numChannels, const Settings& p) noexcept
{
    inputTrim.process (buffer, numChannels, p.inGain, p.bypass);
}

// New ramp targets; on the block that locks, the delay is rounded to whole samples and the loop
// starts from it.
void DelayEngine::setBlockTargets (const Settings& p) noexcept
{
    if (p.lock && ! lockWasOn)
    {
        const auto r = std::round (ramps[smoothedDelay].getCurrentValue());
        ramps[smoothedDelay].setCurrentAndTargetValue (r);
        ramps[smoothedLoopLength].setCurrentAndTargetValue (r);
        lockGrowth = r;
        pingPongAtLock = p.pingPong;
    }
    lockWasOn = p.lock;

    const auto delayTarget = delayTargetSamples (p);
    setTargets (ramps, { p, delayTarget, loopTargetSamples (p, delayTarget) });
}

BlockResult DelayEngine::process (float* const* io, int numChannels, int numSamples, const DetectorSource& detector,
                                  const Settings& p) noexcept
{
    setBlockTargets (p);
    if (! std::isfinite (envelope))
        envelope = 0.0;

    BlockSetup block;
    block.detector = detector;
    block.coefficients[1] = followerCoefficient (currentSampleRate, p.scAttack);
    block.coefficients[0] = followerCoefficient (currentSampleRate, p.scRelease);
    block.locked = p.lock;
    block.jitter = p.lockJitter;
    // The alternate echo plays when ping-pong comes on during a lock of a loop caught without it.
    block.echoActive = p.lock && (p.lockJitter || (numChannels == 2 && p.pingPong && ! pingPongAtLock));
    block.pingPongLoopKeep = pingPongAtLock ? 0.0f : 1.0f;
    block.lastCutoff = p.filterHz;

    if (numSamples > 0)
    {
        if (numChannels >= 2)
            processSamples<2> (io, numSamples, block);
        else
            processSamples<1> (io, numSamples, block);
        loopClear = delayClear = false;
    }
    return { block.lastCutoff, block.activityMax };
}
} // namespace tolve::engine

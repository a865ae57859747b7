#pragma once

namespace tolve::engine
{
// Parameter values as the engine sees them for one block, damaged values pulled into range.
struct Settings
{
    float inGain, delayMs, feedback, mix;
    bool sync;
    int division;
    bool lock;
    float lockSat, lockRing;
    bool lockJitter;
    float lockTimeOffset;
    bool pingPong;
    float width;
    bool srcMute;
    float outGain, scDuck, scAttack, scRelease;
    int scSource;
    float filterEnv, filterHz, filterRes;
    int filterType;
    bool bypass;
    float delayTimeMs; // the present delay time for these values and the host tempo
};
} // namespace tolve::engine

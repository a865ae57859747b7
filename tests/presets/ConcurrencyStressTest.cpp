/*
 * Drives one processor from four threads at once: this thread loads, saves, resets and undoes
 * presets and pumps the message loop, while others run host save and restore with garbage, audio
 * processing, and UI waveform and name reads. Success means no crash or hang, every save
 * succeeding and the UI never seeing a preset name outside the known set. A watchdog aborts the
 * process if the test runs past 240 seconds, and per-thread counters confirm each loop actually
 * ran.
 */
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace id = tolve::paramIds;
using tolve_test::PresetFixture;
using tolve_test::presetXml;

namespace
{
// With a save every fourth round, 1000 rounds give 250 expected saves.
constexpr int presetRounds = 1000;
constexpr auto deadline = std::chrono::seconds (240);

// Ends the process if the test does not finish in time: a deadlock must fail, not hang CI.
class Watchdog
{
public:
    // The thread starts waiting at construction; the predicate guards against spurious wake-ups,
    // and abort is used because a deadlocked test could never return a failure.
    Watchdog()
        : thread ([this] {
              std::unique_lock<std::mutex> lock (mutex);
              if (! finished.wait_for (lock, deadline, [this] { return done; }))
              {
                  std::fprintf (stderr, "Deadlock: the stress test did not finish in time\n");
                  std::fflush (stderr);
                  std::abort();
              }
          })
    {
    }

    // Setting done under the mutex before notifying means the waiting thread either sees it on its
    // predicate check or is woken, so no wake-up is lost.
    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }
        finished.notify_all();
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    // Declared last because members start in declaration order: the lambda uses mutex, finished
    // and done the moment the thread starts.
    std::thread thread;
};

// The message thread (this one) loads, saves, resets and undoes presets while the framework's
// timers run; a host thread saves and restores state, also feeding it garbage; the audio thread
// processes blocks; a UI reader takes waveform pictures and reads the preset name.
TEST (PresetConcurrency, PresetsHostStateAudioAndUiTogether)
{
    // Constructed first, so destroyed last: the deadline also covers the fixture's teardown.
    const Watchdog watchdog;
    PresetFixture fx;
    auto& processor = fx.processor;

    // Spaces, a long name, parentheses and lower case exercise name handling.
    const juce::StringArray presetNames { "Alpha", "Beta Wide Stereo Echo With A Long Name", "Gamma (7)", "delta" };
    juce::Array<juce::File> files;
    for (int i = 0; i < presetNames.size(); ++i)
    {
        // Each file differs: preset i gets feedback and mix 0.1 + 0.2 i and delay 50 + 300 i ms,
        // so i = 3 gives 0.7 and 950 ms.
        const auto v = juce::String (0.1 + 0.2 * i);
        files.add (fx.write (processor.presetDirectory(), presetNames[i] + ".tolvepreset",
                             presetXml ({ { id::feedback, v },
                                          { id::mix, v },
                                          { id::delayMs, juce::String (50 + 300 * i) },
                                          { id::sync, juce::String (i % 2) },
                                          { id::pingPong, "1" } })));
    }

    const auto isKnownName = [&presetNames] (const juce::String& name) {
        if (name == "INIT" || presetNames.contains (name))
            return true;
        if (name == "Stress")
            return true;
        // "Stress (" is eight characters, so for "Stress (12)" the substring from 8 to length - 1
        // is "12".
        return name.startsWith ("Stress (") && name.endsWith (")")
               && name.substring (8, name.length() - 1).containsOnly ("0123456789");
    };

    std::atomic<bool> stop { false };
    std::atomic<int> hostRounds { 0 }, audioBlocks { 0 }, uiReads { 0 }, unknownNames { 0 };

    std::thread audio ([&] {
        // Prepared on the audio thread itself, before its first block.
        processor.prepareToPlay (48000.0, 256);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        juce::Random random (3);
        while (! stop.load())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, random.nextFloat() - 0.5f);
            processor.processBlock (buffer, midi);
            ++audioBlocks;
        }
    });

    std::thread host ([&] {
        juce::MemoryBlock garbage (300);
        juce::Random random (5);
        while (! stop.load())
        {
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
            random.fillBitsRandomly (garbage.getData(), garbage.getSize());
            // A valid restore is followed by 300 random bytes, mixing good and unreadable states.
            processor.setStateInformation (garbage.getData(), static_cast<int> (garbage.getSize()));
            ++hostRounds;
            std::this_thread::yield();
        }
    });

    std::thread ui ([&] {
        float sink = 0.0f;
        while (! stop.load())
        {
            const auto& picture = processor.readWaveform();
            // Summing a peak keeps the read from being optimised away and lets the finiteness
            // check catch torn data.
            sink += picture.peaks[0];
            if (! isKnownName (processor.parameters.currentPresetName()))
                ++unknownNames;
            ++uiReads;
            std::this_thread::yield();
        }
        EXPECT_TRUE (std::isfinite (sink));
    });

    int saves = 0;
    for (int round = 0; round < presetRounds; ++round)
    {
        EXPECT_TRUE (processor.loadPreset (files[round % files.size()]));
        if (round % 4 == 0)
            saves += processor.savePreset ("Stress").wasOk() ? 1 : 0;
        if (round % 5 == 0)
            processor.resetToInit();
        if (round % 3 == 0)
        {
            // The undo runs while holding the parameters' stateLock.
            const juce::ScopedLock sl (processor.parameters.stateLock);
            processor.undoManager.undo();
        }
        // Runs the message loop for 1 ms so timers and queued messages execute on this thread
        // between rounds.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    // All workers are stopped and joined before their counters are read.
    stop = true;
    audio.join();
    host.join();
    ui.join();

    // Saves happen on rounds 0, 4, ..., 996, and every one must succeed.
    EXPECT_EQ (saves, presetRounds / 4);
    EXPECT_EQ (unknownNames.load(), 0);
    EXPECT_GT (hostRounds.load(), 0);
    EXPECT_GT (audioBlocks.load(), 0);
    EXPECT_GT (uiReads.load(), 0);
    std::printf ("stress: %d preset rounds, %d host save/restore rounds, %d audio blocks, %d UI reads\n", presetRounds,
                 hostRounds.load(), audioBlocks.load(), uiReads.load());
}
} // namespace

#include "GestureRecorder.h"

#include "artwork/FramePicker.h"
#include "controls/TimeKnobFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <set>
#include <thread>

namespace
{
using tolve::artwork::FrameCache;
using tolve::artwork::FramePicker;
using tolve::artwork::FrameWorker;
using Clock = std::chrono::steady_clock;

// A bank whose frames are plain colours, recording which frames were rendered on which threads. A
// closed gate holds every render until it opens, so a test can act while the worker is busy.
struct RecordingBank
{
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> rendered;
    std::set<std::thread::id> threads;
    bool gateOpen = true;

    std::shared_ptr<FrameCache> cache = std::make_shared<FrameCache> (241, 48, [this] (int index) {
        std::unique_lock<std::mutex> held (lock);
        rendered.push_back (index);
        threads.insert (std::this_thread::get_id());
        changed.notify_all();
        changed.wait (held, [&] { return gateOpen; });
        return frameImage (index);
    });

    static juce::Image frameImage (int index)
    {
        juce::Image image (juce::Image::ARGB, 4, 4, true, juce::SoftwareImageType());
        image.clear (image.getBounds(), juce::Colour ((juce::uint8) index, 0, 0));
        return image;
    }

    void setGate (bool open)
    {
        const std::lock_guard<std::mutex> held (lock);
        gateOpen = open;
        changed.notify_all();
    }

    // Waits until `count` renders have begun.
    bool waitForRenders (size_t count)
    {
        std::unique_lock<std::mutex> held (lock);
        return changed.wait_for (held, std::chrono::seconds (5), [&] { return rendered.size() >= count; });
    }

    std::vector<int> renders()
    {
        const std::lock_guard<std::mutex> held (lock);
        return rendered;
    }

    // Setup renders on this thread do not count as the caller's.
    void forgetThreads()
    {
        const std::lock_guard<std::mutex> held (lock);
        threads.clear();
        rendered.clear();
    }
};

FrameWorker::Request frames (RecordingBank& bank, std::vector<int> indices, std::function<void()> kept = nullptr)
{
    return { bank.cache, std::move (indices), std::move (kept) };
}

TEST (FrameWorker, LatestRequestWinsAndClientsTakeTurns)
{
    RecordingBank bank;
    FrameWorker worker;
    const int knobA = 0, knobB = 0;

    bank.setGate (false);
    worker.request (&knobA, frames (bank, { 1 }));
    ASSERT_TRUE (bank.waitForRenders (1));
    worker.request (&knobA, frames (bank, { 2, 3, 4 }));
    worker.request (&knobA, frames (bank, { 10, 11, 12 })); // replaces 2, 3, 4
    worker.request (&knobB, frames (bank, { 20, 21 }));
    bank.setGate (true);

    ASSERT_TRUE (worker.waitUntilIdle (5000));
    EXPECT_EQ (bank.renders(), (std::vector<int> { 1, 10, 20, 11, 21, 12 }));
}

TEST (FrameWorker, FirstFrameCallbackAndNoSecondRenderOfAFrameInProgress)
{
    RecordingBank bank;
    FrameWorker worker;
    const int knob = 0;
    std::atomic<int> calls { 0 };
    std::atomic<bool> keptWhenCalled { false };

    bank.setGate (false);
    worker.request (&knob, frames (bank, { 5, 6 }, [&] {
        keptWhenCalled = bank.cache->find (5).isValid();
        ++calls;
    }));
    ASSERT_TRUE (bank.waitForRenders (1));
    // Asked for on another thread while the worker renders it: that thread waits, no second render.
    std::thread other ([&] { bank.cache->get (5); });
    std::this_thread::sleep_for (std::chrono::milliseconds (20));
    bank.setGate (true);
    other.join();

    ASSERT_TRUE (worker.waitUntilIdle (5000));
    EXPECT_EQ (bank.renders(), (std::vector<int> { 5, 6 }));
    EXPECT_EQ (calls, 1);
    EXPECT_TRUE (keptWhenCalled);
}

// The owner goes away with work queued and a render in progress: the render finishes, the queue is
// dropped, and the thread is joined before the destructor returns.
TEST (FrameWorker, JoinedOnDestructionWithWorkPending)
{
    RecordingBank bank;
    {
        FrameWorker worker;
        const int knob = 0;
        std::vector<int> many (40);
        std::iota (many.begin(), many.end(), 100);
        bank.setGate (false);
        worker.request (&knob, frames (bank, many));
        ASSERT_TRUE (bank.waitForRenders (1));
        std::thread opener ([&] {
            std::this_thread::sleep_for (std::chrono::milliseconds (30));
            bank.setGate (true);
        });
        opener.detach();
    }
    EXPECT_EQ (bank.renders(), (std::vector<int> { 100 }));
    EXPECT_TRUE (bank.cache->find (100).isValid());
}

TEST (FrameCache, NonBlockingLookUps)
{
    RecordingBank bank;
    EXPECT_FALSE (bank.cache->find (7).isValid());
    EXPECT_EQ (bank.cache->nearest (7).index, -1);
    EXPECT_TRUE (bank.renders().empty());

    bank.cache->get (3);
    bank.cache->get (11);
    const struct
    {
        int asked, nearest;
    } cases[] { { 3, 3 }, { 6, 3 }, { 7, 3 }, { 8, 11 }, { 0, 3 }, { 240, 11 }, { -5, 3 }, { 999, 11 } };
    for (const auto& c : cases)
    {
        const auto kept = bank.cache->nearest (c.asked);
        EXPECT_EQ (kept.index, c.nearest) << c.asked;
        EXPECT_EQ (kept.image.getPixelAt (0, 0).getRed(), c.nearest) << c.asked;
    }
    EXPECT_EQ (bank.cache->renders(), 2);

    // find answers at once while a render of another frame holds its thread.
    FrameWorker worker;
    const int knob = 0;
    bank.setGate (false);
    worker.request (&knob, frames (bank, { 50 }));
    ASSERT_TRUE (bank.waitForRenders (3));
    const auto start = Clock::now();
    EXPECT_FALSE (bank.cache->find (50).isValid());
    EXPECT_TRUE (bank.cache->find (11).isValid());
    EXPECT_EQ (bank.cache->nearest (50).index, 11);
    const auto elapsedMs = std::chrono::duration<double, std::milli> (Clock::now() - start).count();
    EXPECT_LT (elapsedMs, 50.0);
    bank.setGate (true);
}

struct PickerTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI init;
    RecordingBank bank;
    FrameWorker worker;
    juce::Component knob;

    void pumpUntil (const std::function<bool()>& done)
    {
        const auto end = Clock::now() + std::chrono::seconds (5);
        while (! done() && Clock::now() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
};

TEST_F (PickerTest, NearestFrameUntilTheExactOneArrivesThenTheKnobIsTold)
{
    bank.cache->get (3);
    bank.cache->get (9);
    bank.forgetThreads();
    FramePicker picker (worker, bank.cache);
    int arrivals = 0;
    picker.arrived = [&] (juce::Component& c) {
        EXPECT_EQ (&c, &knob);
        ++arrivals;
    };

    bank.setGate (false); // holds the worker until the first pick has been looked at
    const auto first = picker.pick (knob, 7);
    EXPECT_FALSE (first.exact);
    EXPECT_EQ (first.index, 9);
    EXPECT_EQ (first.image.getPixelAt (0, 0).getRed(), 9); // the bank's own frame, as it is
    bank.setGate (true);

    ASSERT_TRUE (worker.waitUntilIdle (5000));
    pumpUntil ([&] { return arrivals > 0; });
    EXPECT_EQ (arrivals, 1);

    const auto second = picker.pick (knob, 7);
    EXPECT_TRUE (second.exact);
    EXPECT_EQ (second.image.getPixelAt (0, 0).getRed(), 7);

    EXPECT_EQ (bank.threads, (std::set<std::thread::id> { worker.threadId() }));
}

// Turning upwards, the frames ahead come next, then the ones the caller wants besides (detents);
// nothing behind the knob is rendered, and nothing on the caller's thread.
TEST_F (PickerTest, PrefetchesAheadInTheDirectionOfMotion)
{
    FramePicker picker (worker, bank.cache);
    picker.ahead = 3;
    bank.setGate (false);
    picker.pick (knob, 20);
    ASSERT_TRUE (bank.waitForRenders (1));
    const auto pick = picker.pick (knob, 22, { 30, 48, 23 });
    EXPECT_EQ (pick.index, -1); // nothing kept yet: nothing to draw, and no wait
    bank.setGate (true);
    ASSERT_TRUE (worker.waitUntilIdle (5000));
    EXPECT_EQ (bank.renders(), (std::vector<int> { 20, 22, 23, 24, 25, 30, 48 }));

    // On to a kept frame, then back to another: each is drawn at once, and of the three frames
    // ahead only the missing ones are fetched (26 and 27 upwards, then 21 downwards). Painted again
    // where it is, the knob asks for nothing.
    bank.forgetThreads();
    for (const auto index : { 24, 23, 23 })
    {
        EXPECT_TRUE (picker.pick (knob, index).exact);
        ASSERT_TRUE (worker.waitUntilIdle (5000));
    }
    EXPECT_EQ (bank.renders(), (std::vector<int> { 26, 27, 21 }));
    EXPECT_EQ (bank.threads.count (std::this_thread::get_id()), 0u);
}

// The time knob's body comes from the sculpted bank through the worker; in sync mode the detent
// frames are fetched too, and the frame drawn at rest is exactly the bank's frame for the angle.
TEST_F (PickerTest, TimeKnobBodyFromTheSculptedBank)
{
    DelayProcessor processor;
    auto& state = processor.parameters;
    tolve::DualModeKnob timeKnob (*state.getParameter ("delayMs"), *state.getParameter ("division"),
                                  *state.getParameter ("sync"), nullptr, nullptr, &processor.undoManager);
    timeKnob.setBounds (0, 0, 70, 70);
    const auto bankOfKnob = std::make_shared<const skin::graphite::SculptedTimeKnob> (64, 20);
    tolve::TimeKnobFrames frames (worker, bankOfKnob);

    const auto angle = tolve::DualModeKnob::pointerAngle (timeKnob.normalised());
    juce::Image canvas (juce::Image::ARGB, 70, 70, true, juce::SoftwareImageType());
    juce::Graphics g (canvas);
    // The first paint asks the worker and draws what is kept: nothing yet, unless the worker (on
    // its own thread, for this small bank) was quicker than the look-up.
    const auto first = frames.drawBody (g, timeKnob.plateBounds(), angle, timeKnob).index;
    EXPECT_TRUE (first == -1 || first == 30 + 18 * 5) << first;

    ASSERT_TRUE (worker.waitUntilIdle (10000));
    const auto pick = frames.drawBody (g, timeKnob.plateBounds(), angle, timeKnob);
    EXPECT_TRUE (pick.exact);
    EXPECT_EQ (pick.index, 30 + 18 * 5); // sync on, default division 5
    for (const auto detent : tolve::DualModeKnob::detentFrames())
        EXPECT_TRUE (bankOfKnob->cache().find (detent).isValid()) << detent;

    const auto expected = bankOfKnob->frame (pick.index);
    for (const auto& [x, y] : { std::pair { 32, 32 }, std::pair { 10, 40 }, std::pair { 50, 20 } })
        EXPECT_EQ (pick.image.getPixelAt (x, y).getARGB(), expected.getPixelAt (x, y).getARGB());
    EXPECT_GT (canvas.getPixelAt (35, 35).getAlpha(), 200);
}
} // namespace

#pragma once

#include "artwork/FrameCache.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tolve::artwork
{
// One background thread that renders knob frames into their banks' caches, so that the message
// thread never waits for a render while a knob turns. Each client (one knob) has at most one
// pending request: a new one replaces it, since only where the knob is now matters. Clients take
// turns frame by frame, so one busy knob cannot starve another.
class FrameWorker
{
public:
    FrameWorker();
    // Drops pending work, lets a render in progress finish, and joins the thread.
    ~FrameWorker();

    FrameWorker (const FrameWorker&) = delete;
    FrameWorker& operator= (const FrameWorker&) = delete;

    struct Request
    {
        std::shared_ptr<const FrameCache> cache;
        // Wanted first to last; the first is the one the knob should show now.
        std::vector<int> frames;
        // Runs on the worker thread once the first frame is kept. Post to the message thread
        // from here; never block.
        std::function<void()> firstFrameKept;
    };

    // Replaces the client's pending request. `client` only identifies the caller.
    void request (const void* client, Request);

    // Drops the client's pending request and waits while one of its frames is being rendered or
    // its callback runs, so the client may go away afterwards.
    void forget (const void* client);

    // For tests and benchmarks: waits until nothing is pending or rendering, at most `timeoutMs`.
    bool waitUntilIdle (int timeoutMs) const;

    // Frames taken from queues so far, whether they needed a render or were already kept.
    int framesTaken() const;

    std::thread::id threadId() const { return thread.get_id(); }

private:
    struct Pending
    {
        const void* client;
        Request request;
        size_t next = 0;
    };

    void run();

    mutable std::mutex lock;
    mutable std::condition_variable wake, settled;
    std::vector<Pending> pending;
    size_t turn = 0;
    const void* running = nullptr;
    int taken = 0;
    bool stopping = false;
    std::thread thread; // last, so everything above exists before it starts
};
} // namespace tolve::artwork

/*
 * One thread serves the clients' frame queues in turn, one frame per pass. Under the lock, run
 * takes the next index, then renders it into that client's cache with the lock released. It runs
 * the first-frame callback, clears `running` and signals `settled`. request and forget change the
 * list under the same lock, and forget and waitUntilIdle wait on `settled`.
 */
#include "artwork/FrameWorker.h"

#include <algorithm>
#include <chrono>

#if defined(__linux__)
 #include <sys/resource.h>
 #include <sys/syscall.h>
 #include <unistd.h>
#endif

namespace tolve::artwork
{
FrameWorker::FrameWorker() : thread ([this] { run(); }) {}

FrameWorker::~FrameWorker()
{
    {
        const std::lock_guard<std::mutex> held (lock);
        stopping = true;
        // Pending work is dropped so that run returns at its next wake; join still waits for a
        // render or callback already under way.
        pending.clear();
    }
    wake.notify_all();
    thread.join();
}

void FrameWorker::request (const void* client, Request r)
{
    {
        const std::lock_guard<std::mutex> held (lock);
        auto found = std::find_if (pending.begin(), pending.end(), [&] (const Pending& p) { return p.client == client; });
        if (r.cache == nullptr || r.frames.empty())
        {
            if (found != pending.end())
                pending.erase (found);
            return;
        }
        // A replacement keeps the client's place in the turn order but restarts at its first
        // frame, so the new first frame comes next and its callback fires.
        if (found != pending.end())
            *found = { client, std::move (r), 0 };
        else
            pending.push_back ({ client, std::move (r), 0 });
    }
    wake.notify_one();
}

void FrameWorker::forget (const void* client)
{
    std::unique_lock<std::mutex> held (lock);
    pending.erase (std::remove_if (pending.begin(), pending.end(), [&] (const Pending& p) { return p.client == client; }),
                   pending.end());
    settled.wait (held, [&] { return running != client; });
}

bool FrameWorker::waitUntilIdle (int timeoutMs) const
{
    std::unique_lock<std::mutex> held (lock);
    return settled.wait_for (held, std::chrono::milliseconds (timeoutMs),
                             [&] { return pending.empty() && running == nullptr; });
}

int FrameWorker::framesTaken() const
{
    const std::lock_guard<std::mutex> held (lock);
    return taken;
}

void FrameWorker::run()
{
#if defined(__linux__)
    // Renders give way to the message thread. A frame is rendered on every core, so at the same
    // priority a turn's renders would starve the very paints that show it; the threads a render
    // starts inherit this.
    setpriority (PRIO_PROCESS, (id_t) syscall (SYS_gettid), 10);
#endif
    std::unique_lock<std::mutex> held (lock);
    for (;;)
    {
        wake.wait (held, [&] { return stopping || ! pending.empty(); });
        if (stopping)
            return;

        // An erase can leave turn past the end: with three clients where the third has just
        // finished, turn stays 2 and wraps to 0.
        turn %= pending.size();
        auto& p = pending[turn];
        const auto client = p.client;
        const auto cache = p.request.cache;
        // Everything needed is copied before unlocking, since request or forget may replace or
        // erase this entry meanwhile. The shared_ptr copy keeps the cache alive.
        const auto index = p.request.frames[p.next];
        auto callback = p.next == 0 ? p.request.firstFrameKept : nullptr;
        if (++p.next >= p.request.frames.size())
            pending.erase (pending.begin() + (std::ptrdiff_t) turn);
        else
            ++turn;

        running = client;
        ++taken;
        held.unlock();

        // Out-of-range indices are skipped here but are still counted in taken.
        if (index >= 0 && index < cache->frameCount())
            cache->get (index);
        if (callback)
            callback();

        held.lock();
        running = nullptr;
        settled.notify_all();
    }
}
} // namespace tolve::artwork

/*
 * Lets other threads hand work to the main thread through a mutex-guarded queue, which is emptied
 * in order whenever runQueuedMainThreadCalls is called.
 */
#include "platform/os/main_thread.h"

#include <deque>
#include <mutex>
#include <thread>

namespace plat
{
namespace
{
// Set during static initialisation, so the thread that performs it counts as the main one.
const std::thread::id gMainThreadId = std::this_thread::get_id();

struct CallQueue
{
    std::mutex mutex;
    std::deque<std::function<void()>> calls;
};

CallQueue& queue()
{
    // Never destroyed: a worker may still queue a call while statics go away.
    static CallQueue* instance = new CallQueue;
    return *instance;
}
} // namespace

bool isMainThread()
{
    return std::this_thread::get_id() == gMainThreadId;
}

void runOnMainThread(std::function<void()> call)
{
    if (isMainThread())
    {
        call();
        return;
    }
    std::lock_guard<std::mutex> lock(queue().mutex);
    queue().calls.push_back(std::move(call));
}

void runQueuedMainThreadCalls()
{
    std::deque<std::function<void()>> pending;
    {
        std::lock_guard<std::mutex> lock(queue().mutex);
        // Calls run after the lock is released; ones queued meanwhile wait for the next round.
        pending.swap(queue().calls);
    }
    for (auto& call : pending)
        call();
}
} // namespace plat

#pragma once
#include <functional>

namespace plat
{
// The thread that ran the program's static initialisers, which is the one
// that owns the window and pumps its events.
bool isMainThread();

// Runs the call at once on the main thread; from any other thread queues it
// for the main thread's next event pump.
void runOnMainThread(std::function<void()> call);

// Runs every queued call in the order they were queued (the pump does this).
void runQueuedMainThreadCalls();
} // namespace plat

#include "engine/sound/sound_lock.h"

#include <mutex>

namespace
{
std::recursive_mutex& soundMutex()
{
    static std::recursive_mutex* mutex = new std::recursive_mutex;
    return *mutex;
}

// Made by a static initialiser, before the process entry runs any thread.
const bool gMutexReady = (soundMutex(), true);
} // namespace

void KCSoundLock::acquire()
{
    (void)gMutexReady;
    std::recursive_mutex& mutex = soundMutex();
    // Most acquisitions find the lock free; only a contended one waits.
    if (!mutex.try_lock())
        mutex.lock();
}

void KCSoundLock::release()
{
    soundMutex().unlock();
}

#pragma once

// The one lock of the sound system: the sound list and every OpenAL call
// that loads, plays, stops, updates or changes the gain of a sound are made
// under it, on the main, loader and sound threads alike. It is re-entrant,
// so a stop made from inside the stream update (which holds it) takes it
// again. It is made before any sound exists and never destroyed, so a thread
// still ending at exit finds it intact.
class KCSoundLock
{
  public:
    static void acquire();
    static void release();
};

// Holds the sound lock for a scope.
class KCSoundLockGuard
{
  public:
    KCSoundLockGuard() { KCSoundLock::acquire(); }
    ~KCSoundLockGuard() { KCSoundLock::release(); }
    KCSoundLockGuard(const KCSoundLockGuard&) = delete;
    KCSoundLockGuard& operator=(const KCSoundLockGuard&) = delete;
};

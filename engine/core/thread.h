#pragma once
#include <atomic>
#include <cstddef>
#include <thread>

// A worker thread running fn(argument), whose result becomes its exit code.
// Every record is kept in one global list, in creation order, until it is
// terminated.
//
// A thread cannot be killed safely here (it may hold the sound lock or be
// half-way through writing a file), so "terminate" is cooperative: it raises
// the thread's stop flag, which the work polls through stopRequested(), and
// joins it. A work function that never polls is simply waited for.
class KCThread
{
  public:
    typedef int (*Function)(void* argument);

    static constexpr int kStillActive = 259;
    static constexpr int kTerminated = -113;
    static constexpr int kQueryFailed = -1;

    // Starts the thread at once. Never null; when the system refuses a new
    // thread the record reports -1 as its exit code.
    static KCThread* create(Function function, void* argument);

    // 259 while the function runs, then its result; -113 once it was stopped
    // while running; -1 when there is no thread to ask about.
    int getExitCode() const;

    // Stops and joins the thread, then removes this record from the list and
    // deletes it: true. False (the record stays) when called from the thread
    // itself, which cannot wait for its own end.
    bool terminate();

    // Raises the stop flag and waits for the thread to end; the exit code is
    // -113 when it was still running when asked. False from the thread itself.
    bool stop();

    // Waits for a thread whose function has returned (or is returning), so
    // the system can free it; the record stays in the list. False from the
    // thread itself.
    bool join();

    // For the running work: true once its thread was asked to stop. False on
    // threads that are not ours (the main thread).
    static bool stopRequested();

    // Stops and joins every listed thread except the caller's own. The
    // process entry calls it before returning, so that no static destructor
    // runs while one of our threads still does.
    static void stopAll();

    // Number of records in the list.
    static size_t count();

    Function m_function = nullptr;
    void* m_argument = nullptr;

  private:
    KCThread() = default;
    ~KCThread();
    static void threadEntry(KCThread* self);

    std::thread m_thread;
    std::atomic<int> m_exitCode{kStillActive};
    std::atomic<bool> m_stop{false};
    bool m_started = false;
};

#pragma once
#include <atomic>

class KCThread;

namespace KES
{
// Base of a loading screen: runs a work function once on a worker thread
// while the main thread animates the screen. The work reports its progress
// (0..100) through setProgress; its result becomes the worker's exit code.
class KC_LOADER
{
  public:
    typedef int (*WorkFunction)(KC_LOADER* loader);

    explicit KC_LOADER(WorkFunction work);
    // Stops and joins a worker that still runs (its exit code becomes -113)
    // and joins one that has ended.
    // A derived loader whose work uses its own members calls stopWorker() in
    // its destructor, before those members go.
    virtual ~KC_LOADER();
    KC_LOADER(const KC_LOADER&) = delete;
    KC_LOADER& operator=(const KC_LOADER&) = delete;

    // Starts the work on its thread (once; later calls do nothing).
    virtual void start();
    // Progress has reached 100.
    virtual bool isDone();
    virtual void draw() = 0;
    virtual void update() = 0;

    // Written by the work on its thread, read by the main thread.
    void setProgress(int progress) { m_progress.store(progress); }
    int getProgress() const { return m_progress.load(); }
    // 0 before start, 259 while the work runs, then its result.
    int getWorkerExitCode() const;
    // Long work polls this and returns early once the loader is going away.
    bool stopRequested() const;

  protected:
    static int threadMain(void* loader);
    void stopWorker();

    std::atomic<int> m_progress{0};
    WorkFunction m_work = nullptr;
    KCThread* m_thread = nullptr;
};
} // namespace KES

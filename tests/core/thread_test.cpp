/*
 * Checks KCThread's exit codes, stop requests and records, and how KC_LOADER runs its work on such
 * a thread. Worker functions report through atomic flags or the loader's progress, and the tests
 * poll these with a time limit before they look at results. An exit code of 259 means the function
 * is still running, and -113 that it was stopped. Stopping is cooperative: the functions here poll
 * for a request and return by themselves. A stopped thread keeps its record until terminate
 * removes it.
 */
#include "engine/core/loader.h"
#include "engine/core/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
// Waits (up to a few seconds) until the condition holds.
template <typename Condition> bool eventually(Condition condition)
{
    // Sleeps at most 5000 times for a millisecond, so a worker that hangs fails the test instead
    // of blocking the run. The check after the loop catches a change during the last sleep.
    for (int i = 0; i < 5000; ++i)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

// Lives on the test's stack, so the thread using it has to end before the test returns. The worker
// sets entered; the test sets open. Both are atomic as two threads use them.
struct Gate
{
    std::atomic<bool> open{false};
    std::atomic<bool> entered{false};
};

// Does not look at stop requests, so open must be set before the thread is terminated.
int waitForGate(void* argument)
{
    Gate* gate = static_cast<Gate*>(argument);
    gate->entered = true;
    while (!gate->open)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 7;
}

// Returns 5, but the tests that stop it see -113, because the stop replaces the function's own
// result.
int waitForStop(void* argument)
{
    static_cast<Gate*>(argument)->entered = true;
    while (!KCThread::stopRequested())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 5;
}

TEST(Thread, ExitCodeIsStillActiveUntilTheFunctionReturns)
{
    Gate gate;
    KCThread* thread = KCThread::create(&waitForGate, &gate);
    ASSERT_TRUE(eventually([&] { return gate.entered.load(); }));
    EXPECT_EQ(thread->getExitCode(), 259);
    gate.open = true;
    EXPECT_TRUE(eventually([&] { return thread->getExitCode() != 259; }));
    EXPECT_EQ(thread->getExitCode(), 7);
    EXPECT_TRUE(thread->terminate());
}

TEST(Thread, TerminateStopsARunningThreadAndRemovesItsRecord)
{
    // The count covers the whole process, so the test compares against the value before and not
    // against 0.
    const size_t before = KCThread::count();
    Gate gate;
    KCThread* thread = KCThread::create(&waitForStop, &gate);
    EXPECT_EQ(KCThread::count(), before + 1);
    ASSERT_TRUE(eventually([&] { return gate.entered.load(); }));
    EXPECT_TRUE(thread->terminate());
    EXPECT_EQ(KCThread::count(), before);
}

TEST(Thread, StoppedWhileRunningReportsMinus113)
{
    Gate gate;
    KCThread* thread = KCThread::create(&waitForStop, &gate);
    ASSERT_TRUE(eventually([&] { return gate.entered.load(); }));
    EXPECT_TRUE(thread->stop());
    EXPECT_EQ(thread->getExitCode(), -113);
    EXPECT_TRUE(thread->terminate());
}

// Stopping a thread that has already ended succeeds and leaves its result alone: -112 stays and
// does not become -113.
TEST(Thread, AThreadThatEndedKeepsItsOwnResultWhenStopped)
{
    KCThread* thread = KCThread::create([](void*) -> int { return -112; }, nullptr);
    ASSERT_TRUE(eventually([&] { return thread->getExitCode() != 259; }));
    EXPECT_TRUE(thread->stop());
    EXPECT_EQ(thread->getExitCode(), -112);
    EXPECT_TRUE(thread->terminate());
}

TEST(Thread, AThreadCannotTerminateItself)
{
    struct Self
    {
        KCThread* thread = nullptr;
        std::atomic<bool> ready{false};
        std::atomic<int> answer{-1};
    } self;
    KCThread* thread = KCThread::create(
        [](void* argument) -> int
        {
            Self* s = static_cast<Self*>(argument);
            // create may start the function before its return value is stored in self.thread. The
            // worker therefore waits for ready, which is set after the pointer and makes it
            // visible to this thread.
            while (!s->ready)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            s->answer = s->thread->terminate() ? 1 : 0;
            return 0;
        },
        &self);
    self.thread = thread;
    self.ready = true;
    // -1 stands for no answer yet; the refused call then stores 0.
    ASSERT_TRUE(eventually([&] { return self.answer.load() != -1; }));
    EXPECT_EQ(self.answer.load(), 0);
    EXPECT_TRUE(thread->terminate());
}

TEST(Thread, StopAllEndsEveryThreadButTheCallers)
{
    Gate a, b;
    KCThread* first = KCThread::create(&waitForStop, &a);
    KCThread* second = KCThread::create(&waitForStop, &b);
    ASSERT_TRUE(eventually([&] { return a.entered && b.entered; }));
    KCThread::stopAll();
    // Read without waiting, so stopAll has to return only after both threads have ended. Their
    // records remain, which is why each is still terminated below.
    EXPECT_EQ(first->getExitCode(), -113);
    EXPECT_EQ(second->getExitCode(), -113);
    EXPECT_TRUE(first->terminate());
    EXPECT_TRUE(second->terminate());
}

TEST(Thread, StopRequestedIsFalseOnTheMainThread)
{
    EXPECT_FALSE(KCThread::stopRequested());
}

class TestLoader : public KES::KC_LOADER
{
  public:
    using KC_LOADER::KC_LOADER;
    // The worker holds a pointer to this loader, so it must have ended before the object is taken
    // apart.
    ~TestLoader() override { stopWorker(); }
    void draw() override {}
    void update() override {}
    KCThread* worker() const { return m_thread; }
};

// 0 holds the work at progress 10, 1 lets it finish and 2 makes it give up. It is shared by the
// loader tests, so each one that starts a worker sets it first.
std::atomic<int> gReleaseWork{0};

int workToTen(KES::KC_LOADER* loader)
{
    loader->setProgress(10);
    while (gReleaseWork.load() == 0 && !loader->stopRequested())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (gReleaseWork.load() == 2)
        return -112; // gives up without finishing
    // Also reached after a stop request while gReleaseWork is 0, so the loader must still exist
    // until the worker has returned.
    loader->setProgress(100);
    return 1;
}

// Being done depends on progress alone, without any worker. A loader that was never started
// reports exit code 0, not 259.
TEST(Loader, NotStartedReportsZeroAndIsDoneOnlyAtHundred)
{
    TestLoader loader(&workToTen);
    EXPECT_EQ(loader.getWorkerExitCode(), 0);
    EXPECT_FALSE(loader.isDone());
    loader.setProgress(99);
    EXPECT_FALSE(loader.isDone());
    loader.setProgress(100);
    EXPECT_TRUE(loader.isDone());
}

TEST(Loader, ReportsProgressAndTheWorksResult)
{
    gReleaseWork = 0;
    TestLoader loader(&workToTen);
    loader.start();
    ASSERT_TRUE(eventually([&] { return loader.getProgress() == 10; }));
    EXPECT_EQ(loader.getWorkerExitCode(), 259);
    EXPECT_FALSE(loader.isDone());
    gReleaseWork = 1;
    ASSERT_TRUE(eventually([&] { return loader.isDone(); }));
    // Waited for separately, because the work sets progress 100 before it returns, and the loader
    // can be done while the code is still 259.
    ASSERT_TRUE(eventually([&] { return loader.getWorkerExitCode() != 259; }));
    EXPECT_EQ(loader.getWorkerExitCode(), 1);
}

// Progress stays at 10 after a failure, so waiting for isDone alone would never end; the exit code
// is what shows it.
TEST(Loader, WorkThatFailsLeavesTheLoaderNotDone)
{
    gReleaseWork = 2;
    TestLoader loader(&workToTen);
    loader.start();
    ASSERT_TRUE(eventually([&] { return loader.getWorkerExitCode() != 259; }));
    EXPECT_EQ(loader.getWorkerExitCode(), -112);
    EXPECT_EQ(loader.getProgress(), 10);
    EXPECT_FALSE(loader.isDone());
}

TEST(Loader, DeletingItWhileTheWorkRunsStopsTheWorkerAndDropsItsRecord)
{
    // Keeps the work in its loop, so only the stop request from the destructor can end it.
    gReleaseWork = 0;
    const size_t before = KCThread::count();
    auto* loader = new TestLoader(&workToTen);
    loader->start();
    ASSERT_TRUE(eventually([&] { return loader->getProgress() == 10; }));
    EXPECT_EQ(KCThread::count(), before + 1);
    delete loader;
    EXPECT_EQ(KCThread::count(), before);
}

TEST(Loader, StartTwiceStartsOneWorker)
{
    gReleaseWork = 1;
    TestLoader loader(&workToTen);
    loader.start();
    KCThread* first = loader.worker();
    // The second start must keep the first worker. Replacing the pointer would leave a thread
    // running that nobody stops.
    loader.start();
    EXPECT_EQ(loader.worker(), first);
    ASSERT_TRUE(eventually([&] { return loader.getWorkerExitCode() == 1; }));
}
} // namespace

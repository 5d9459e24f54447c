#include "engine/core/thread.h"

#include <algorithm>
#include <mutex>
#include <system_error>
#include <vector>

namespace
{
struct ThreadList
{
    std::mutex mutex;
    std::vector<KCThread*> records;
};

// Never destroyed, so a thread still ending during exit finds it intact.
ThreadList& threadList()
{
    static ThreadList* list = new ThreadList;
    return *list;
}

thread_local KCThread* tCurrent = nullptr;
} // namespace

KCThread* KCThread::create(Function function, void* argument)
{
    KCThread* record = new KCThread;
    record->m_function = function;
    record->m_argument = argument;
    {
        std::lock_guard<std::mutex> lock(threadList().mutex);
        threadList().records.push_back(record);
    }
    try
    {
        record->m_thread = std::thread(&KCThread::threadEntry, record);
        record->m_started = true;
    }
    catch (const std::system_error&)
    {
        record->m_exitCode = kQueryFailed;
    }
    // The work runs at the default priority: raising it needs privileges a
    // desktop user does not have, and nothing here depends on it.
    return record;
}

void KCThread::threadEntry(KCThread* self)
{
    tCurrent = self;
    const int result = self->m_function != nullptr ? self->m_function(self->m_argument) : 0;
    int expected = kStillActive;
    // stop() may already have written -113; keep that.
    self->m_exitCode.compare_exchange_strong(expected, result);
    tCurrent = nullptr;
}

KCThread::~KCThread()
{
    if (m_thread.joinable())
        m_thread.join();
}

int KCThread::getExitCode() const
{
    if (!m_started)
        return kQueryFailed;
    return m_exitCode.load();
}

bool KCThread::stop()
{
    if (tCurrent == this)
        return false;
    m_stop = true;
    if (m_thread.joinable())
    {
        // Mark it before joining: the work sees the flag and returns, and its
        // own result must not replace the code of a terminated thread.
        int expected = kStillActive;
        m_exitCode.compare_exchange_strong(expected, kTerminated);
        m_thread.join();
    }
    return true;
}

bool KCThread::join()
{
    if (tCurrent == this)
        return false;
    if (m_thread.joinable())
        m_thread.join();
    return true;
}

bool KCThread::terminate()
{
    if (!stop())
        return false;
    {
        std::lock_guard<std::mutex> lock(threadList().mutex);
        auto& records = threadList().records;
        auto it = std::find(records.begin(), records.end(), this);
        if (it != records.end())
            records.erase(it);
    }
    delete this;
    return true;
}

bool KCThread::stopRequested()
{
    return tCurrent != nullptr && tCurrent->m_stop.load();
}

void KCThread::stopAll()
{
    std::vector<KCThread*> records;
    {
        std::lock_guard<std::mutex> lock(threadList().mutex);
        records = threadList().records;
    }
    // The list lock is not held while joining: an ending thread may still
    // create or look up records.
    for (KCThread* record : records)
    {
        if (record != tCurrent)
            record->stop();
    }
}

size_t KCThread::count()
{
    std::lock_guard<std::mutex> lock(threadList().mutex);
    return threadList().records.size();
}

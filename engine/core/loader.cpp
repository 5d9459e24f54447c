#include "engine/core/loader.h"

#include "engine/core/thread.h"

namespace KES
{
KC_LOADER::KC_LOADER(WorkFunction work) : m_work(work) {}

KC_LOADER::~KC_LOADER()
{
    stopWorker();
}

void KC_LOADER::stopWorker()
{
    if (m_thread == nullptr)
        return;
    if (m_thread->getExitCode() == KCThread::kStillActive)
    {
        if (m_thread->terminate())
            m_thread = nullptr;
        return;
    }
    // A worker that ended by itself keeps its record until the process
    // ends, but is joined now rather than left for the system to hold.
    m_thread->join();
}

int KC_LOADER::threadMain(void* loader)
{
    KC_LOADER* self = static_cast<KC_LOADER*>(loader);
    return self->m_work != nullptr ? self->m_work(self) : 0;
}

void KC_LOADER::start()
{
    if (m_thread == nullptr)
        m_thread = KCThread::create(&KC_LOADER::threadMain, this);
}

bool KC_LOADER::isDone()
{
    return m_progress.load() >= 100;
}

int KC_LOADER::getWorkerExitCode() const
{
    return m_thread != nullptr ? m_thread->getExitCode() : 0;
}

bool KC_LOADER::stopRequested() const
{
    return KCThread::stopRequested();
}
} // namespace KES

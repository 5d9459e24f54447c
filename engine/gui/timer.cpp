/*
 * Adds up frame time on updates while active and, once the duration is reached, calls the function
 * with the user pointer, stops counting and reports the end.
 */
#include "engine/gui/timer.h"

#include "engine/core/lifecycle.h"

KCTimer::KCTimer(float duration, void* user, Function function)
    : m_user(user), m_function(function), m_duration(duration)
{
}

int KCTimer::handleMessage(int message, float, float, float, intptr_t)
{
    switch (message)
    {
    case KES::MSG_UPDATE:
        if (m_active)
            m_elapsed += gFrameTime;
        if (m_elapsed >= m_duration)
        {
            if (m_function)
                m_function(m_user);
            m_active = false;
            m_elapsed = 0.0f;
            return KES::RESULT_FINISHED;
        }
        return 0;
    case KES::MSG_FINISH:
        // Only fills the clock; the function runs on the next update, not inside this message.
        m_elapsed = m_duration;
        return 0;
    default:
        return 0;
    }
}

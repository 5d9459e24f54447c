/*
 * Turns readings of the millisecond clock into a delta in seconds, each tick measuring from the
 * reading the previous one stored.
 */
#include "engine/core/frame_timer.h"

#include "engine/core/os_services.h"

KCFrameTimer::KCFrameTimer(float* output)
    : m_output(output), m_start(getTimeMs()), m_now(m_start), m_last(m_start)
{
}

float KCFrameTimer::tick()
{
    const unsigned reading = getTimeMs();
    // Unsigned difference: a clock that wrapped still gives the short span.
    m_difference = reading - m_now;
    m_delta = static_cast<float>(m_difference) / 1000.0f;
    if (m_maxDelta != 0.0f && m_delta > m_maxDelta)
    {
        m_delta = m_maxDelta;
        m_difference = static_cast<unsigned>(m_maxDelta * 1000.0f);
    }
    if (m_output != nullptr)
        *m_output = m_delta;
    m_total += m_delta;
    // The real reading is kept even when the cap applied, so time beyond the cap is dropped, not
    // carried over.
    m_now = reading;
    m_last = reading;
    return m_delta;
}

double KCFrameTimer::getLastTickSeconds() const
{
    return static_cast<double>(m_now) / 1000.0;
}

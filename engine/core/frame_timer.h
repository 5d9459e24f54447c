#pragma once

// Measures the time between ticks on the millisecond clock (getTimeMs).
class KCFrameTimer
{
  public:
    // output, when not null, receives every tick's delta as well.
    explicit KCFrameTimer(float* output = nullptr);

    // Seconds since the previous tick (or construction), capped at the
    // maximum delta when one is set.
    float tick();
    // The clock reading of the last tick, in seconds.
    double getLastTickSeconds() const;

    float* m_output = nullptr;
    unsigned m_start = 0;
    unsigned m_now = 0;
    unsigned m_last = 0;
    float m_total = 0.0f;
    float m_delta = 0.0f;
    // 0 = no cap.
    float m_maxDelta = 0.0f;
    // The last tick's clock difference in ms (the cap in ms when it applied).
    unsigned m_difference = 0;
};

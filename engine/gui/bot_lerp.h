#pragma once

#include "engine/core/value_types.h"
#include "engine/gui/bot.h"

inline float lerpBotValue(float from, float to, float t)
{
    return from + (to - from) * t;
}

inline KES::KS_COLORf lerpBotValue(const KES::KS_COLORf& from, const KES::KS_COLORf& to, float t)
{
    return KES::KS_COLORf(lerpBotValue(from.r, to.r, t), lerpBotValue(from.g, to.g, t),
                          lerpBotValue(from.b, to.b, t), lerpBotValue(from.a, to.a, t));
}

// Interpolates a value from one end to the other over its duration and
// hands every step to its value callback; the last value handed over is the
// end value exactly. Used for float (alphas, percents) and KS_COLORf.
template <class T> class KCBot_LerpTick : public KCBot
{
  public:
    typedef void (*ValueFunction)(void* user, T* value);

    KCBot_LerpTick(float duration, const T& from, const T& to, void* user, ValueFunction function,
                   float delay)
        : KCBot(delay), m_from(from), m_to(to), m_current(from), m_duration(duration), m_user(user),
          m_valueFunction(function)
    {
        setName("bot_lerp");
    }

    const T& getCurrent() const { return m_current; }

  protected:
    int tick(float dt) override
    {
        // Finished early: the end value has been reported already and must
        // not be overwritten by a later step.
        if (m_finished)
            return KES::RESULT_FINISHED;
        m_elapsed += dt;
        if (m_duration <= m_elapsed)
        {
            finish();
            return KES::RESULT_FINISHED;
        }
        const float t = m_elapsed / m_duration;
        if (t <= 0.0f)
            m_current = m_from;
        else if (t >= 1.0f)
            m_current = m_to;
        else
            m_current = lerpBotValue(m_from, m_to, t);
        report();
        return 0;
    }

    // Reports the end value, then calls the finish callback; only once.
    void finish() override
    {
        if (m_finished)
            return;
        m_finished = true;
        m_elapsed = m_duration;
        m_current = m_to;
        report();
        callFinishCallback();
    }

  private:
    void report()
    {
        if (m_valueFunction)
            m_valueFunction(m_user, &m_current);
    }

    T m_from;
    T m_to;
    T m_current;
    float m_duration = 0.0f;
    float m_elapsed = 0.0f;
    void* m_user = nullptr;
    ValueFunction m_valueFunction = nullptr;
    bool m_finished = false;
};

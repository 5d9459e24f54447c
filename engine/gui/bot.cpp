#include "engine/gui/bot.h"

#include "engine/core/lifecycle.h"
#include "engine/gui/timer.h"

KCBot::KCBot(float delay) : m_delay(delay)
{
    m_bots.add(new KCTimer(delay, this, &KCBot::startRoutine));
}

void KCBot::startRoutine(void* self)
{
    KCBot* bot = static_cast<KCBot*>(self);
    bot->m_started = true;
    bot->onStart();
}

int KCBot::handleMessage(int message, float, float, float, intptr_t)
{
    switch (message)
    {
    case KES::MSG_UPDATE:
        if (!m_started)
        {
            // Waiting: the start timer runs; the first tick comes with the
            // next update even when the timer fires in this one.
            m_bots.update();
            // The start timer was deleted without firing (the bot was
            // finished while it waited): it can never start, so it ends.
            if (!m_started && m_bots.empty())
                return KES::RESULT_FINISHED;
            return 0;
        }
        m_bots.update();
        return tick(gFrameTime);
    case KES::MSG_FINISH:
        finish();
        return 0;
    default:
        return 0;
    }
}

void KCBot::setFinishCallback(void* user, FinishFunction function)
{
    m_finishUser = user;
    m_finishFunction = function;
}

void KCBot::callFinishCallback()
{
    if (m_finishFunction)
        m_finishFunction(m_finishUser);
}

KCBot_Move::KCBot_Move(KES::KS_TRANSFORM3* transform, const KES::KS_VECTOR3f& from,
                       const KES::KS_VECTOR3f& to, float duration, float delay)
    : KCBot(delay), m_transform(transform), m_from(from), m_to(to), m_duration(duration)
{
    setName("bot_move");
    if (m_transform)
        m_transform->setPositionXY(from.x, from.y);
}

namespace
{
float moveComponent(float from, float to, float t)
{
    if (t <= 0.0f)
        return from;
    if (t >= 1.0f)
        return to;
    return from + (to - from) * t;
}
} // namespace

int KCBot_Move::tick(float dt)
{
    m_elapsed += dt;
    // A zero (or negative) duration is already over; dividing by it would
    // put NaN into the transform.
    const float t = m_duration > 0.0f ? m_elapsed / m_duration : 1.0f;
    if (m_transform)
        m_transform->setPositionXY(moveComponent(m_from.x, m_to.x, t), moveComponent(m_from.y, m_to.y, t));
    if (m_elapsed >= m_duration)
    {
        callFinishCallback();
        return KES::RESULT_FINISHED;
    }
    return 0;
}

void KCBot_Move::finish()
{
    m_elapsed = m_duration;
}

KCBot_MoveLoop::KCBot_MoveLoop(KES::KS_TRANSFORM3* transform, const KES::KS_VECTOR3f& from,
                               const KES::KS_VECTOR3f& to, float duration, float delay, float legDelay)
    : KCBot(delay), m_transform(transform), m_from(from), m_to(to), m_target(to), m_duration(duration),
      m_legDelay(legDelay)
{
    setName("bot_move_loop");
}

void KCBot_MoveLoop::addLeg(const KES::KS_VECTOR3f& from, float delay)
{
    KCBot_Move* leg = new KCBot_Move(m_transform, from, m_target, m_duration, delay);
    leg->setFinishCallback(this, &KCBot_MoveLoop::legEnd);
    m_bots.add(leg);
}

void KCBot_MoveLoop::onStart()
{
    m_target = m_to;
    m_towardsEnd = true;
    addLeg(m_from, 0.0f);
}

void KCBot_MoveLoop::legEnd(void* self)
{
    KCBot_MoveLoop* loop = static_cast<KCBot_MoveLoop*>(self);
    const KES::KS_VECTOR3f reached = loop->m_target;
    loop->m_towardsEnd = !loop->m_towardsEnd;
    loop->m_target = loop->m_towardsEnd ? loop->m_to : loop->m_from;
    const KES::KS_VECTOR3f here = loop->m_transform ? loop->m_transform->getPosition() : reached;
    loop->addLeg(here, loop->m_legDelay);
    // Last: this callback may finish the loop, which deletes the new leg too.
    loop->callFinishCallback();
}

int KCBot_MoveLoop::tick(float)
{
    return m_bots.empty() ? KES::RESULT_FINISHED : 0;
}

void KCBot_MoveLoop::finish()
{
    m_bots.clear();
}

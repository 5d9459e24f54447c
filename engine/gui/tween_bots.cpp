/*
 * Runs the bots that change a value over time, each driven by update messages that read
 * gFrameTime. The transform and move bots share a base that handles messages, counts the delay and
 * then hands each frame to step, which calls finish at the end. The swing and sleep bots handle
 * messages themselves. Targets are raw pointers written on later frames, so they must outlive the
 * bot or its last write. The functions at the end create bots with new and return them to the
 * caller.
 */
#include "engine/gui/tween_bots.h"

#include <cmath>

namespace KES
{

namespace
{
void lerpInto(KS_VECTOR3f& out, const KS_VECTOR3f& from, const KS_VECTOR3f& to, float t)
{
    out.x = lerpFloat(from.x, to.x, t);
    out.y = lerpFloat(from.y, to.y, t);
    out.z = lerpFloat(from.z, to.z, t);
}

void copyCallback(KCCallback& into, intptr_t data)
{
    // The message carries the callback's address as an integer; a zero leaves the present callback
    // in place.
    if (data)
        into = *reinterpret_cast<const KCCallback*>(data);
}
} // namespace

KC_BOT_TWEEN::KC_BOT_TWEEN(const char* name, float duration, float delay)
    : m_delay(delay), m_duration(duration)
{
    m_name = name;
    m_priority = kTopPriority;
    m_drawLayer = 0;
}

void KC_BOT_TWEEN::setFinishCallback(const KCCallback* callback)
{
    if (callback)
        m_finishCallback = *callback;
}

int KC_BOT_TWEEN::handleMessage(int message, float, float, float, intptr_t data)
{
    switch (message)
    {
    case MSG_UPDATE:
    {
        // Tested before the delay, so a bot finished by MSG_FINISH while still waiting ends here
        // and onDelayOver is not reached.
        if (m_finished)
            return RESULT_FINISHED;
        const float dt = gFrameTime;
        if (m_delay > 0.0f)
        {
            m_delay -= dt;
            // Time past the delay is not carried over. A delay of 0.05 with frames of 0.03 runs
            // out on the second update, and the first step comes on the third.
            if (m_delay <= 0.0f)
                onDelayOver();
            return 0;
        }
        return step(dt);
    }
    case MSG_SET_FINISH_CALLBACK:
        copyCallback(m_finishCallback, data);
        return 0;
    case MSG_FINISH:
        finish();
        return 0;
    default:
        return 0;
    }
}

KC_BOT_TRANSFORM::KC_BOT_TRANSFORM(KS_TRANSFORM3* target, const KS_TRANSFORM3& destination, float duration,
                                   float delay)
    : KC_BOT_TWEEN("bot_transform", duration, delay), m_target(target)
{
    // The destination is fixed here, so later changes to the object passed in or its parents do
    // not affect the tween.
    destination.composeWithParents(m_destination);
    // A delayed tween takes its start in onDelayOver instead, because the target may move while it
    // waits.
    if (m_delay <= 0.0f && m_target)
        m_start = *m_target;
}

void KC_BOT_TRANSFORM::setStartCallback(const KCCallback* callback)
{
    if (!callback)
        return;
    m_startCallback = *callback;
    // onDelayOver will not run for a bot without a delay, so the callback has to fire here.
    if (m_delay <= 0.0f)
        KCCallback::call(&m_startCallback);
}

void KC_BOT_TRANSFORM::finish()
{
    if (m_target)
    {
        m_target->pivot = m_destination.pivot;
        m_target->position = m_destination.position;
        m_target->rotation = m_destination.rotation;
        m_target->scale = m_destination.scale;
        // Dropped before the callback, so another finish neither writes the target again nor
        // repeats the callback. A bot without a target finishes without calling it.
        m_target = nullptr;
        KCCallback::call(&m_finishCallback);
    }
    m_finished = true;
    // Keeps the elapsed time beyond the duration: 2 s gives 5, and a zero duration gives 1.
    m_elapsed = m_duration > 0.0f ? m_duration * 2.0f + 1.0f : 1.0f;
}

void KC_BOT_TRANSFORM::onDelayOver()
{
    if (m_target)
        m_start = *m_target;
    KCCallback::call(&m_startCallback);
}

int KC_BOT_TRANSFORM::step(float dt)
{
    // Time is added before interpolating, so the first step already moves. With 1 s and frames of
    // 0.25, t runs 0.25, 0.5, 0.75, 1, and the fifth step finishes.
    m_elapsed += dt;
    // A zero duration is over at once: elapsed / 0 would be NaN.
    if (m_elapsed > m_duration || m_duration <= 0.0f)
    {
        finish();
        return RESULT_FINISHED;
    }
    const float t = m_elapsed / m_duration;
    if (m_target)
    {
        lerpInto(m_target->position, m_start.position, m_destination.position, t);
        lerpInto(m_target->scale, m_start.scale, m_destination.scale, t);
        lerpInto(m_target->rotation, m_start.rotation, m_destination.rotation, t);
        lerpInto(m_target->pivot, m_start.pivot, m_destination.pivot, t);
    }
    return 0;
}

// The speed is amplitude / period because summing cos(elapsed / period) times that speed gives
// about amplitude * sin(elapsed / period), a swing reaching roughly the amplitude when undamped.
// One full cycle takes 2 * pi * period seconds. A zero period gives speed 0, so the first update
// ends the swing before anything divides by the period.
KC_BOT_SWING::KC_BOT_SWING(float* value, float amplitude, float period, float damping)
    : m_value(value), m_initial(value ? *value : 0.0f), m_amplitude(amplitude), m_period(period),
      m_damping(damping), m_speed(period != 0.0f ? amplitude / period : 0.0f)
{
    m_name = "bot_swing";
    m_priority = kTopPriority;
    m_drawLayer = 0;
}

int KC_BOT_SWING::handleMessage(int message, float, float, float, intptr_t)
{
    switch (message)
    {
    case MSG_UPDATE:
    {
        if (m_speed <= 0.0f)
        {
            // The summed steps rarely end exactly at the starting value, so it is written back.
            if (m_value)
                *m_value = m_initial;
            return RESULT_FINISHED;
        }
        const float dt = gFrameTime;
        m_elapsed += dt;
        if (m_value)
            *m_value += std::cos(m_elapsed / m_period) * m_speed * dt;
        // Damping lowers the speed linearly: amplitude 10 and period 2 start at 5, and damping 1
        // uses that up in about 5 s. With damping 0 the swing runs until MSG_FINISH.
        m_speed -= m_damping * dt;
        return 0;
    }
    case MSG_FINISH:
        // A zero speed makes the next update report the end.
        m_speed = 0.0f;
        if (m_value)
            *m_value = m_initial;
        return 0;
    default:
        return 0;
    }
}

KC_BOT_MOVE::KC_BOT_MOVE(KS_TRANSFORM3* transform, float duration, float speed, const KS_VECTOR3f& target,
                         float delay)
    : KC_BOT_TWEEN("bot_move", duration, delay), m_transform(transform), m_target(target)
{
    if (m_transform)
        m_start = m_transform->position;
    if (m_duration == 0.0f)
    {
        if (speed == 0.0f)
            m_duration = 1.0f;
        else
            m_duration = m_target.minus(m_start).length() / speed;
    }
    // A zero distance leaves a zero duration; elapsed * (1 / 0) would then
    // be 0 * inf = NaN, so such a move is simply complete.
    m_inverseDuration = m_duration > 0.0f ? 1.0f / m_duration : 0.0f;
}

void KC_BOT_MOVE::finish()
{
    if (m_transform)
    {
        m_transform->position = m_target;
        // As in the transform bot, clearing the pointer first limits the callback to one call.
        m_transform = nullptr;
        KCCallback::call(&m_finishCallback);
    }
    m_finished = true;
    m_elapsed = m_duration > 0.0f ? m_duration * 2.0f + 1.0f : 1.0f;
}

void KC_BOT_MOVE::onDelayOver()
{
    if (m_transform)
        m_start = m_transform->position;
}

int KC_BOT_MOVE::step(float dt)
{
    if (m_elapsed > m_duration)
    {
        finish();
        return RESULT_FINISHED;
    }
    const float t = m_duration > 0.0f ? m_elapsed * m_inverseDuration : 1.0f;
    // Unlike the transform bot, this interpolates before adding time, so the first step stays at
    // the start. With 1 s and frames of 0.25, t runs from 0 to 1 over five steps and the sixth
    // finishes.
    if (m_transform)
        lerpVector3(m_transform->position, m_start, m_target, t);
    m_elapsed += dt;
    return 0;
}

KC_BOT_SLEEP::KC_BOT_SLEEP(int* target, const KCCallback* callback, float time, int value)
    : m_target(target), m_value(value), m_remaining(time)
{
    m_name = "bot_sleep";
    m_priority = kTopPriority;
    m_drawLayer = 0;
    if (callback)
        m_callback = *callback;
}

void KC_BOT_SLEEP::fire()
{
    m_remaining = 0.0f;
    // Set before the callback, so a finish message sent from inside it cannot fire the bot again.
    m_fired = true;
    if (m_target)
        *m_target = m_value;
    KCCallback::call(&m_callback);
}

int KC_BOT_SLEEP::handleMessage(int message, float, float, float, intptr_t data)
{
    switch (message)
    {
    case MSG_UPDATE:
        if (m_fired)
            return RESULT_FINISHED;
        m_remaining -= gFrameTime;
        // A time of zero or less fires on the first update.
        if (m_remaining > 0.0f)
            return 0;
        fire();
        return RESULT_FINISHED;
    case MSG_SET_FINISH_CALLBACK:
        copyCallback(m_callback, data);
        return 0;
    case MSG_FINISH:
        if (!m_fired)
            fire();
        return 0;
    default:
        return 0;
    }
}

} // namespace KES

KES::KC_BOT_TRANSFORM* createBotTransform(KES::KS_TRANSFORM3* target, const KES::KS_TRANSFORM3& destination,
                                          float duration, float delay)
{
    return new KES::KC_BOT_TRANSFORM(target, destination, duration, delay);
}

KES::KC_BOT_MOVE* createBotMove(KES::KS_TRANSFORM3* transform, float duration, float speed, float x, float y,
                                float z, float delay)
{
    return new KES::KC_BOT_MOVE(transform, duration, speed, KES::KS_VECTOR3f(x, y, z), delay);
}

KES::KC_BOT_SLEEP* createBotSleep(int* target, const KCCallback* callback, float time, int value)
{
    return new KES::KC_BOT_SLEEP(target, callback, time, value);
}

KES::KT_BOT_SLEEP<KES::KS_TRANSFORM3_AUTO>* createSleepTemplateBot(KES::KS_TRANSFORM3_AUTO* target,
                                                                   const KCCallback* callback, float delay,
                                                                   const KES::KS_TRANSFORM3_AUTO& value)
{
    // The bot keeps its own copy of value, so the caller's object may change or go away during the
    // delay.
    return new KES::KT_BOT_SLEEP<KES::KS_TRANSFORM3_AUTO>(target, callback, delay, value);
}

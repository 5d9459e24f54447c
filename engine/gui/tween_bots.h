#pragma once

#include "engine/core/callback.h"
#include "engine/core/lifecycle.h"
#include "engine/core/value_types.h"
#include "engine/gui/engine_object.h"
#include "engine/gui/transform_auto.h"

// Tween bots: each interpolates one thing after a delay it counts itself,
// and reports its end through a KCCallback copy (message 38 sets it). They
// are ticked before ordinary objects and never drawn. Firing a callback
// passes no argument, so its function receives its user value.
namespace KES
{

// What the tweens share: a delay counted down first, then one step a frame
// until the tween finishes; a finish callback; a jump to the end on demand.
class KC_BOT_TWEEN : public KC_BASE
{
  public:
    // 1: count the delay down or take one step; -113 once finished. 38: set
    // the finish callback. 45: jump to the end now. Anything else: 0.
    int handleMessage(int message, float x, float y, float z, intptr_t data) final;

    void setFinishCallback(const KCCallback* callback);

  protected:
    KC_BOT_TWEEN(const char* name, float duration, float delay);

    // Once, on the frame the delay runs out (that frame takes no step).
    virtual void onDelayOver() {}
    // One frame past the delay: 0, or -113 once it has finished.
    virtual int step(float dt) = 0;
    // Puts the target at its end and marks the tween finished.
    virtual void finish() = 0;

    float m_delay = 0.0f;
    float m_elapsed = 0.0f;
    float m_duration = 0.0f;
    KCCallback m_finishCallback;
    bool m_finished = false;
};

// Moves, scales, turns and re-pivots a transform towards a destination.
class KC_BOT_TRANSFORM : public KC_BOT_TWEEN
{
  public:
    // The destination is taken in world terms (composed with its parents)
    // now; with no delay the start is the target as it stands now.
    KC_BOT_TRANSFORM(KS_TRANSFORM3* target, const KS_TRANSFORM3& destination, float duration, float delay);

    // Fires at once when there is no delay left.
    void setStartCallback(const KCCallback* callback);

  private:
    void onDelayOver() override;
    int step(float dt) override;
    void finish() override;

    KS_TRANSFORM3* m_target = nullptr;
    KS_TRANSFORM3 m_start;
    KS_TRANSFORM3 m_destination;
    KCCallback m_startCallback;
};

// A damped swing of one float around its value at construction.
class KC_BOT_SWING : public KC_BASE
{
  public:
    KC_BOT_SWING(float* value, float amplitude, float period, float damping);

    // 1: one step; -113 (value restored) once the swing has died out.
    // 45: stop now and restore the value. Anything else: 0.
    int handleMessage(int message, float x, float y, float z, intptr_t data) override;

  private:
    float* m_value = nullptr;
    float m_initial = 0.0f;
    float m_amplitude = 0.0f;
    float m_period = 0.0f;
    float m_damping = 0.0f;
    float m_elapsed = 0.0f;
    float m_speed = 0.0f;
};

// Moves a transform's position (x, y, z) in a straight line to a point.
class KC_BOT_MOVE : public KC_BOT_TWEEN
{
  public:
    // A duration of 0 is worked out from the speed: the distance from where
    // the transform stands now, divided by the speed; 1 s when the speed is
    // 0 as well.
    KC_BOT_MOVE(KS_TRANSFORM3* transform, float duration, float speed, const KS_VECTOR3f& target,
                float delay);

    float getDuration() const { return m_duration; }

  private:
    void onDelayOver() override;
    int step(float dt) override;
    void finish() override;

    KS_TRANSFORM3* m_transform = nullptr;
    KS_VECTOR3f m_start;
    KS_VECTOR3f m_target;
    float m_inverseDuration = 0.0f;
};

// Waits, then writes a value through an int pointer and fires its callback.
class KC_BOT_SLEEP : public KC_BASE
{
  public:
    KC_BOT_SLEEP(int* target, const KCCallback* callback, float time, int value);

    // 1: count down; 38: set the callback; 45: write and fire now.
    int handleMessage(int message, float x, float y, float z, intptr_t data) override;

  private:
    void fire();

    int* m_target = nullptr;
    int m_value = 0;
    float m_remaining = 0.0f;
    KCCallback m_callback;
    bool m_fired = false;
};

// Waits, then copies a whole stored value into its target and fires its
// callback. Used on KS_TRANSFORM3_AUTO to place windows after a delay.
template <class T> class KT_BOT_SLEEP : public KC_BASE
{
  public:
    KT_BOT_SLEEP(T* target, const KCCallback* callback, float delay, const T& value)
        : m_target(target), m_value(value), m_delay(delay)
    {
        m_name = "bot_sleep_template";
        m_priority = kTopPriority;
        m_drawLayer = 0;
        if (callback)
            m_callback = *callback;
    }

    // 1: count down; 38: set the callback. Anything else: 0.
    int handleMessage(int message, float, float, float, intptr_t data) override
    {
        if (message == MSG_SET_FINISH_CALLBACK)
        {
            if (data)
                m_callback = *reinterpret_cast<const KCCallback*>(data);
            return 0;
        }
        if (message != MSG_UPDATE)
            return 0;
        m_delay -= gFrameTime;
        if (m_delay > 0.0f)
            return 0;
        if (m_target)
            *m_target = m_value;
        KCCallback::call(&m_callback);
        return RESULT_FINISHED;
    }

  private:
    T* m_target = nullptr;
    T m_value;
    float m_delay = 0.0f;
    KCCallback m_callback;
};

} // namespace KES

KES::KC_BOT_TRANSFORM* createBotTransform(KES::KS_TRANSFORM3* target, const KES::KS_TRANSFORM3& destination,
                                          float duration, float delay);
KES::KC_BOT_MOVE* createBotMove(KES::KS_TRANSFORM3* transform, float duration, float speed, float x, float y,
                                float z, float delay);
// target and callback may be null.
KES::KC_BOT_SLEEP* createBotSleep(int* target, const KCCallback* callback, float time, int value);
KES::KT_BOT_SLEEP<KES::KS_TRANSFORM3_AUTO>* createSleepTemplateBot(KES::KS_TRANSFORM3_AUTO* target,
                                                                   const KCCallback* callback, float delay,
                                                                   const KES::KS_TRANSFORM3_AUTO& value);

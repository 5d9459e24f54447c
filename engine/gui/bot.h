#pragma once

#include "engine/core/value_types.h"
#include "engine/gui/bot_container.h"
#include "engine/gui/engine_object.h"

// A timed behaviour: waits for its start delay, then runs every frame until
// it has done its job and reports -113 to the container holding it.
//
// The start delay is a KCTimer in the bot's own container, which also holds
// whatever the bot runs itself (legs, interpolations). When the timer fires,
// onStart runs; the first tick comes one update later.
class KCBot : public KES::KC_BASE
{
  public:
    typedef void (*FinishFunction)(void* user);

    explicit KCBot(float delay);
    ~KCBot() override = default;

    // 1: one frame (waiting or running). 45: finish now, returns 0. 2 and
    // everything else: 0.
    int handleMessage(int message, float x, float y, float z, intptr_t data) override;

    void setFinishCallback(void* user, FinishFunction function);
    bool isStarted() const { return m_started; }
    float getDelay() const { return m_delay; }

  protected:
    virtual void onStart() {}
    virtual int tick(float dt) = 0;
    virtual void finish() = 0;

    void callFinishCallback();

    // Declared first so it outlives nothing it might call back into.
    KCBotContainer m_bots;

  private:
    static void startRoutine(void* self);

    void* m_finishUser = nullptr;
    FinishFunction m_finishFunction = nullptr;
    bool m_started = false;
    float m_delay = 0.0f;
};

// Moves a transform's x and y from one point to another (z untouched).
class KCBot_Move : public KCBot
{
  public:
    // The transform is placed at from at once.
    KCBot_Move(KES::KS_TRANSFORM3* transform, const KES::KS_VECTOR3f& from, const KES::KS_VECTOR3f& to,
               float duration, float delay);

  protected:
    int tick(float dt) override;
    // Jumps to the end at the next tick.
    void finish() override;

  private:
    KES::KS_TRANSFORM3* m_transform = nullptr;
    KES::KS_VECTOR3f m_from;
    KES::KS_VECTOR3f m_to;
    float m_duration = 0.0f;
    float m_elapsed = 0.0f;
};

// Moves a transform back and forth between two points, one KCBot_Move leg
// at a time, until it is finished. Its finish callback runs once per
// completed leg, never when the loop ends.
class KCBot_MoveLoop : public KCBot
{
  public:
    KCBot_MoveLoop(KES::KS_TRANSFORM3* transform, const KES::KS_VECTOR3f& from, const KES::KS_VECTOR3f& to,
                   float duration, float delay, float legDelay);

  protected:
    void onStart() override;
    // -113 once its container is empty.
    int tick(float dt) override;
    // Deletes its legs (and its start timer when it has not started yet).
    void finish() override;

  private:
    static void legEnd(void* self);
    void addLeg(const KES::KS_VECTOR3f& from, float delay);

    KES::KS_TRANSFORM3* m_transform = nullptr;
    KES::KS_VECTOR3f m_from;
    KES::KS_VECTOR3f m_to;
    KES::KS_VECTOR3f m_target;
    // Whether the current leg heads for the end point (else the start point).
    bool m_towardsEnd = true;
    float m_duration = 0.0f;
    float m_legDelay = 0.0f;
};

#pragma once

#include "engine/gui/engine_object.h"

// A one-shot timer: after its duration of frame time it calls its function
// once and reports itself finished.
class KCTimer : public KES::KC_BASE
{
  public:
    typedef void (*Function)(void* user);

    KCTimer(float duration, void* user, Function function);

    // 1: count the frame time, fire when due (-113). 45: fire at the next
    // update, however long the duration. Anything else: 0.
    int handleMessage(int message, float x, float y, float z, intptr_t data) override;

    float getDuration() const { return m_duration; }
    float getElapsed() const { return m_elapsed; }
    bool isActive() const { return m_active; }

  private:
    void* m_user = nullptr;
    Function m_function = nullptr;
    float m_duration = 0.0f;
    float m_elapsed = 0.0f;
    bool m_active = true;
};

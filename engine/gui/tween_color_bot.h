#pragma once

#include "engine/core/callback.h"
#include "engine/core/value_types.h"
#include "engine/gui/engine_object.h"

namespace KES
{
class KC_MESH;

// Fades a mesh's colour (every vertex) to a target colour, channel by
// channel, after a delay. The start colour is the mesh's first vertex at
// the moment the delay runs out.
class KC_BOT_COLOR : public KC_BASE
{
  public:
    KC_BOT_COLOR(KC_MESH* mesh, float duration, const KS_COLOR& target, float delay);

    // 1: one step; 38: set the finish callback; 45: jump to the target now.
    int handleMessage(int message, float x, float y, float z, intptr_t data) override;

  private:
    void capture();
    void finish();

    KC_MESH* m_mesh = nullptr;
    KS_COLOR m_target;
    // Target minus start, per channel.
    int m_diffRed = 0;
    int m_diffGreen = 0;
    int m_diffBlue = 0;
    int m_diffAlpha = 0;
    KS_COLOR m_start;
    float m_elapsed = 0.0f;
    float m_duration = 0.0f;
    float m_remaining = 0.0f;
    float m_delay = 0.0f;
    KCCallback m_finishCallback;
    bool m_finished = false;
};

} // namespace KES

KES::KC_BOT_COLOR* createBotColor(KES::KC_MESH* mesh, float duration, const KES::KS_COLOR& target,
                                  float delay);

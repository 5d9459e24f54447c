#pragma once

#include "engine/core/value_types.h"
#include "engine/gui/tween_bots.h"

namespace KES
{
class KC_MESH;

// Fades a mesh's colour (every vertex) to a target colour, channel by
// channel, after a delay. The start colour is the mesh's first vertex at
// the moment the delay runs out.
class KC_BOT_COLOR : public KC_BOT_TWEEN
{
  public:
    KC_BOT_COLOR(KC_MESH* mesh, float duration, const KS_COLOR& target, float delay);

  private:
    void capture();
    void onDelayOver() override { capture(); }
    int step(float dt) override;
    // Once only.
    void finish() override;

    KC_MESH* m_mesh = nullptr;
    KS_COLOR m_target;
    // Target minus start, per channel.
    int m_diffRed = 0;
    int m_diffGreen = 0;
    int m_diffBlue = 0;
    int m_diffAlpha = 0;
    KS_COLOR m_start;
    float m_remaining = 0.0f;
};

} // namespace KES

KES::KC_BOT_COLOR* createBotColor(KES::KC_MESH* mesh, float duration, const KES::KS_COLOR& target,
                                  float delay);

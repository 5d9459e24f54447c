#pragma once

#include "engine/gui/bot.h"

namespace KES
{
class G_ANIMATION;
}

// Plays a frame animation from its start once the bot's delay is over and
// ends when the animation stops playing. A null animation never ends.
class KCBot_Animation : public KCBot
{
  public:
    KCBot_Animation(KES::G_ANIMATION* animation, float delay);

  protected:
    void onStart() override;
    int tick(float dt) override;
    // Nothing: the animation ends by its own rules.
    void finish() override {}

  private:
    KES::G_ANIMATION* m_animation = nullptr;
};

class KCPropertyMap;

// "delay" from the map.
KCBot_Animation* createAnimationBotFromMap(const KCPropertyMap& map, KES::G_ANIMATION* animation);

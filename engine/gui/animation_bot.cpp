/*
 * Ties a frame animation to a bot's life: onStart plays it from 0, and each tick updates it before
 * reading its playing flag, so the tick that stops the animation also ends the bot.
 */
#include "engine/gui/animation_bot.h"

#include "engine/data/property_map.h"
#include "engine/graphics/animation.h"

KCBot_Animation::KCBot_Animation(KES::G_ANIMATION* animation, float delay)
    : KCBot(delay), m_animation(animation)
{
    setName("bot_animation");
}

void KCBot_Animation::onStart()
{
    if (m_animation)
        m_animation->play(0.0f);
}

int KCBot_Animation::tick(float)
{
    if (!m_animation)
        return 0;
    m_animation->update();
    return m_animation->m_playing ? 0 : KES::RESULT_FINISHED;
}

KCBot_Animation* createAnimationBotFromMap(const KCPropertyMap& map, KES::G_ANIMATION* animation)
{
    return new KCBot_Animation(animation, map.get("delay").getFloat());
}

/*
 * Fades a mesh from its current colour to a target colour, using the delay and messages of the
 * shared tween base. capture takes the start colour and signed channel differences, step sets the
 * colour for the elapsed time, and finish sets the exact target and fires the callback.
 */
#include "engine/gui/tween_color_bot.h"

#include "engine/core/lifecycle.h"
#include "engine/graphics/mesh.h"

namespace KES
{

KC_BOT_COLOR::KC_BOT_COLOR(KC_MESH* mesh, float duration, const KS_COLOR& target, float delay)
    : KC_BOT_TWEEN("bot_color", duration, delay), m_mesh(mesh), m_target(target), m_remaining(duration)
{
    if (m_delay <= 0.0f)
        capture();
}

void KC_BOT_COLOR::capture()
{
    if (m_mesh && m_mesh->m_vertices && m_mesh->m_vertexCount > 0)
        m_start = m_mesh->getColor();
    else
        m_start = m_target;
    // Signed, since a channel may fall: 200 to 50 gives -150.
    m_diffRed = int(m_target.red()) - int(m_start.red());
    m_diffGreen = int(m_target.green()) - int(m_start.green());
    m_diffBlue = int(m_target.blue()) - int(m_start.blue());
    m_diffAlpha = int(m_target.alpha()) - int(m_start.alpha());
}

void KC_BOT_COLOR::finish()
{
    // Keeps the callback to one call; it fires even without a mesh.
    if (m_finished)
        return;
    m_remaining = 0.0f;
    m_finished = true;
    if (m_mesh)
        m_mesh->setColor(m_target);
    KCCallback::call(&m_finishCallback);
}

namespace
{
uint8_t channelAt(uint8_t start, int difference, float elapsed, float duration)
{
    const int value =
        static_cast<int>(static_cast<float>(start) + static_cast<float>(difference) * elapsed / duration);
    return static_cast<uint8_t>(value & 0xFF);
}
} // namespace

int KC_BOT_COLOR::step(float dt)
{
    // Also covers a zero duration, so the division below never sees 0.
    if (!(m_remaining > 0.0f) || !(m_duration > 0.0f))
    {
        finish();
        return RESULT_FINISHED;
    }
    if (m_mesh)
    {
        m_mesh->setColor(KS_COLOR(channelAt(m_start.alpha(), m_diffAlpha, m_elapsed, m_duration),
                                  channelAt(m_start.red(), m_diffRed, m_elapsed, m_duration),
                                  channelAt(m_start.green(), m_diffGreen, m_elapsed, m_duration),
                                  channelAt(m_start.blue(), m_diffBlue, m_elapsed, m_duration)));
    }
    // Time is added after colouring, so the first step shows the start colour. With 1 s and frames
    // of 0.25, the fifth step finishes.
    m_elapsed += dt;
    m_remaining -= dt;
    return 0;
}

} // namespace KES

KES::KC_BOT_COLOR* createBotColor(KES::KC_MESH* mesh, float duration, const KES::KS_COLOR& target,
                                  float delay)
{
    return new KES::KC_BOT_COLOR(mesh, duration, target, delay);
}

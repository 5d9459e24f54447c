#include "game/screens/level_score_window.h"

#include "engine/gui/gui_root.h"
#include "engine/gui/label.h"
#include "game/logic/game.h"
#include "game/screens/format_into_buffer.h"
#include "game/screens/game_action.h"
#include "game/screens/label_lookup.h"
#include "game/screens/screen_factory.h"
#include "game/screens/window_settings.h"

std::string SG_WINDOW_LEVEL_SCORE::setting(const std::string& key) const
{
    const auto it = m_settings.find(key);
    return it == m_settings.end() ? std::string() : it->second;
}

void SG_WINDOW_LEVEL_SCORE::onSettings(const pugi::xml_node& element)
{
    readKeyValueSettings(element, m_settings);
    // Particle effects follow the popup once the particle library is part of
    // the build; a name it lacks is skipped.
}

void SG_WINDOW_LEVEL_SCORE::setBonusText(const std::wstring& text)
{
    if (KES::KC_GUI_WLABEL* label = labelOf(m_guiRoot, kTextLabel))
        label->setText(text);
    m_sound = setting("sound_bonus");
}

void SG_WINDOW_LEVEL_SCORE::setThrowResult(int kind, int count)
{
    std::wstring text;
    switch (kind)
    {
    case 0:
        text = localizedSetting(m_settings, "word_strike");
        m_sound = setting("sound_strike");
        break;
    case 1:
        text = localizedSetting(m_settings, "word_spare");
        m_sound = setting("sound_spare");
        break;
    case 2:
    {
        const std::wstring format = localizedSetting(m_settings, "word_other");
        text = formatIntoBuffer(format.size() + 5, format, count);
        m_sound = setting("sound_other");
        break;
    }
    default:
        break;
    }
    if (KES::KC_GUI_WLABEL* label = labelOf(m_guiRoot, kTextLabel))
        label->setText(text);
}

void SG_WINDOW_LEVEL_SCORE::onShowBegin()
{
    doGameAction("level_block_input");
}

void SG_WINDOW_LEVEL_SCORE::onShowStarted()
{
    if (!m_sound.empty())
        if (gcGame* game = screensGame())
            game->playSound(m_sound);
}

void SG_WINDOW_LEVEL_SCORE::onShown()
{
    hideScreen(m_name);
}

void SG_WINDOW_LEVEL_SCORE::onHidden()
{
    doGameAction("level_unblock_input");
}

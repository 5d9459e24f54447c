/*
 * Fills a score popup's label, picks its sound and ties it to the level while it shows. A caller
 * first sets the result through setBonusText or setThrowResult, which leave a sound name in
 * m_sound; onShowStarted plays that sound, so the result has to be set before the show starts.
 * Level input is blocked in onShowBegin and given back in onHidden. The words, the sound names and
 * the particle effect's name come from the settings read in onSettings.
 */
#include "game/screens/level_score_window.h"

#include "engine/graphics/particle_library.h"
#include "engine/graphics/particles.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/label.h"
#include "game/logic/game.h"
#include "game/logic/game_context.h"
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

SG_WINDOW_LEVEL_SCORE::~SG_WINDOW_LEVEL_SCORE()
{
    // The effect belongs to the particle library and can hang under another parent by now, so it
    // is detached only while this window is still its parent. Left attached, it would point to a
    // transform that is gone.
    KCParticles* particles = effect();
    if (particles != nullptr && particles->getTransform() != nullptr &&
        particles->getTransform()->parent == getCurrentTransform())
        particles->setParentTransform(nullptr);
}

KCParticles* SG_WINDOW_LEVEL_SCORE::effect() const
{
    const std::string name = setting("particles");
    KCParticleLibrary* effects = gGameContext::getParticleLibrary();
    return name.empty() || effects == nullptr ? nullptr : effects->getEffect(name);
}

void SG_WINDOW_LEVEL_SCORE::onSettings(const pugi::xml_node& element)
{
    readKeyValueSettings(element, m_settings);
    // The effect follows the popup; a name the library lacks is skipped.
    if (KCParticles* particles = effect())
        particles->setParentTransform(getCurrentTransform());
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
        // The size follows the template, whose length depends on the language: one of 10
        // characters asks for 15.
        text = formatIntoBuffer(format.size() + 5, format, count);
        m_sound = setting("sound_other");
        break;
    }
    // For another kind the text stays empty and blanks the label, while m_sound keeps its earlier
    // value.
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
    if (KCParticles* particles = effect())
        particles->start();
}

void SG_WINDOW_LEVEL_SCORE::onShown()
{
    hideScreen(m_name);
}

void SG_WINDOW_LEVEL_SCORE::onHidden()
{
    doGameAction("level_unblock_input");
}

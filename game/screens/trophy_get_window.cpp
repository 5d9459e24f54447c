/*
 * Shows earned trophies in a popup, one for each show, from a queue filled by addTrophy. A show
 * that takes a trophy from the queue fills the widgets and pauses the level, and the matching hide
 * resumes it; m_pausedLevel links the two. Closing the popup also saves the game.
 */
#include "game/screens/trophy_get_window.h"

#include "engine/core/text.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/image.h"
#include "engine/gui/label.h"
#include "engine/gui/window_manager.h"
#include "game/logic/game.h"
#include "game/logic/trophy.h"
#include "game/screens/game_action.h"
#include "game/screens/localized_text.h"
#include "game/screens/screen_factory.h"
#include "game/screens/trophy_display.h"

namespace
{
KCWindow* createTrophyGetWindow()
{
    return new gcWindow_TrophyGet();
}
} // namespace

KCWindowCreator gcWindow_TrophyGet::registerType(const std::string& name)
{
    return registerWindowCreator(name, &createTrophyGetWindow);
}

// The queue keeps the bare pointer and this class never deletes it, so the trophy must live until
// it has been shown.
void gcWindow_TrophyGet::addTrophy(KES::G_TROPHY* trophy)
{
    if (trophy != nullptr)
        m_queue.push_back(trophy);
}

void gcWindow_TrophyGet::onGuiLoaded(const pugi::xml_node&)
{
    if (m_guiRoot == nullptr)
        return;
    // A widget that is missing or of another class gives null, and the show skips it.
    m_image = dynamic_cast<KES::KC_GUI_IMAGE*>(m_guiRoot->findById(kImage));
    m_nameLabel = dynamic_cast<KES::KC_GUI_WLABEL*>(m_guiRoot->findById(kName));
    m_descriptionLabel = dynamic_cast<KES::KC_GUI_WLABEL*>(m_guiRoot->findById(kDescription));
    m_bonusLabel = dynamic_cast<KES::KC_GUI_WLABEL*>(m_guiRoot->findById(kBonus));
}

void gcWindow_TrophyGet::onShowBegin()
{
    // Shown with nothing queued, the window keeps what it showed last.
    if (m_queue.empty())
        return;
    // The newest goes first: with A and then B queued, this show presents B and the next one A.
    KES::G_TROPHY* trophy = m_queue.back();
    m_queue.pop_back();
    m_shown = trophy;
    if (m_nameLabel != nullptr)
        m_nameLabel->setText(localizedText(trophy->name));
    if (m_descriptionLabel != nullptr)
        m_descriptionLabel->setText(localizedText(trophy->desc));
    if (m_bonusLabel != nullptr)
    {
        // The label's own text is the format and is kept before the first overwrite. Read again
        // later, it would already hold the previous trophy's bonus.
        if (m_bonusTemplate.empty())
            m_bonusTemplate = m_bonusLabel->getText();
        wchar_t buffer[256] = {};
        formatWideBuffer(buffer, 256, m_bonusTemplate.c_str(), trophy->bonus);
        m_bonusLabel->setText(buffer);
    }
    showPicture(m_image, trophy->getImageOpen());
    // Each show that presents a trophy holds the level once; a show with
    // nothing queued holds nothing, so its hide must not resume a pause
    // that belongs to another window (the pause menu's).
    doGameAction("level_pause");
    m_pausedLevel = true;
}

void gcWindow_TrophyGet::onHidden()
{
    if (!m_pausedLevel)
        return;
    // Cleared so that a later hide without a new trophy does not resume the level a second time.
    m_pausedLevel = false;
    doGameAction("level_resume");
}

void gcWindow_TrophyGet::onButton(int widgetId)
{
    if (widgetId != kClose)
        return;
    hideScreen(m_name);
    if (gcGame* game = screensGame())
        game->save();
}

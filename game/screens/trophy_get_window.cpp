#include "game/screens/trophy_get_window.h"

#include "engine/core/text.h"
#include "engine/data/string_table.h"
#include "engine/graphics/animation.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/image.h"
#include "engine/gui/label.h"
#include "engine/gui/window_manager.h"
#include "game/logic/game.h"
#include "game/logic/game_context.h"
#include "game/logic/trophy.h"
#include "game/screens/screen_factory.h"

namespace
{
KCWindow* createTrophyGetWindow()
{
    return new gcWindow_TrophyGet();
}

std::wstring localized(const std::string& key)
{
    std::wstring text;
    if (KCStringTable* strings = gGameContext::getStringTable())
        strings->getWideFromString(text, key);
    return text;
}

void doAction(const char* action)
{
    if (gcGame* game = screensGame())
        game->doAction(action);
}
} // namespace

KCWindowCreator gcWindow_TrophyGet::registerType(const std::string& name)
{
    return registerWindowCreator(name, &createTrophyGetWindow);
}

void gcWindow_TrophyGet::addTrophy(KES::G_TROPHY* trophy)
{
    if (trophy != nullptr)
        m_queue.push_back(trophy);
}

void gcWindow_TrophyGet::onGuiLoaded(const pugi::xml_node&)
{
    if (m_guiRoot == nullptr)
        return;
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
    KES::G_TROPHY* trophy = m_queue.back();
    m_queue.pop_back();
    m_shown = trophy;
    if (m_nameLabel != nullptr)
        m_nameLabel->setText(localized(trophy->name));
    if (m_descriptionLabel != nullptr)
        m_descriptionLabel->setText(localized(trophy->desc));
    if (m_bonusLabel != nullptr)
    {
        if (m_bonusTemplate.empty())
            m_bonusTemplate = m_bonusLabel->getText();
        wchar_t buffer[256] = {};
        formatWideBuffer(buffer, 256, m_bonusTemplate.c_str(), trophy->bonus);
        m_bonusLabel->setText(buffer);
    }
    if (m_image != nullptr)
    {
        KES::G_ANIMATION& picture = trophy->getImageOpen();
        m_image->setTexture(picture.getTextureName());
        if (KES::G_ANIMATION* shown = m_image->getAnimation())
            shown->setTexelFromRect(picture.getTexel());
    }
    doAction("level_pause");
}

void gcWindow_TrophyGet::onHidden()
{
    doAction("level_resume");
}

void gcWindow_TrophyGet::onButton(int widgetId)
{
    if (widgetId != kClose)
        return;
    hideScreen(m_name);
    if (gcGame* game = screensGame())
        game->save();
}

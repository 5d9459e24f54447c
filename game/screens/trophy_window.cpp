/*
 * Fills the cells of a paged trophy grid and turns its pages by arrows, or by swipe on mobile
 * platforms. The window is the delegate of its pages: createItem makes the cells, and page changes
 * come back to onPageChanged, which brings arrows and dots in line. A cell keeps its trophy's
 * name, not the trophy, and looks it up again at each refresh, so a show presents the current
 * achieved state. Hiding the window leads back to the main menu.
 */
#include "game/screens/trophy_window.h"

#include <pugixml.hpp>

#include "engine/core/text.h"
#include "engine/gui/button.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/image.h"
#include "engine/gui/label.h"
#include "engine/gui/page_dots.h"
#include "game/logic/game_context.h"
#include "game/logic/trophy.h"
#include "game/screens/localized_text.h"
#include "game/screens/screen_factory.h"
#include "game/screens/trophy_display.h"
#include "game/screens/window_pages.h"

namespace
{
KCWindow* createTrophyWindow()
{
    return new gcWindow_Trophy();
}

KES::G_TROPHY* trophyNamed(const std::string& name)
{
    // Null without a trophy manager, which fill treats like an unknown name: the cell keeps the
    // look it has.
    KCTrophyManager* trophies = gGameContext::getTrophyManager();
    return trophies != nullptr ? trophies->findTrophy(name) : nullptr;
}

// The arrow's look follows whether there is a page its way; the pointer pass
// puts the hover look back at once when the pointer is over it.
void setArrow(KES::KC_GUI_BUTTON5* arrow, bool usable)
{
    if (arrow == nullptr)
        return;
    if (usable)
        arrow->setNormalState();
    else
        arrow->setDisabledState();
    arrow->pointerMoveTree();
}
} // namespace

// Items ----------------------------------------------------------------------

gcPagesItem_Trophy::gcPagesItem_Trophy(const pugi::xml_node& node, int index, const KCStringTable* strings)
    : KCPagesItem(node, index, strings)
{
    // An element without a name leaves m_trophyName empty, and refresh skips such a cell.
    const pugi::xml_attribute name = node.attribute("name_tr");
    if (!name)
        return;
    m_trophyName = name.value();
    if (m_gui != nullptr)
    {
        m_image = dynamic_cast<KES::KC_GUI_IMAGE*>(m_gui->findById(kImage));
        m_nameLabel = dynamic_cast<KES::KC_GUI_WLABEL*>(m_gui->findById(kName));
        m_descriptionLabel = dynamic_cast<KES::KC_GUI_WLABEL*>(m_gui->findById(kDescription));
        m_bonusLabel = dynamic_cast<KES::KC_GUI_WLABEL*>(m_gui->findById(kBonus));
        // The text the label loads with is the bonus pattern. It must be saved before the first
        // fill overwrites it, or a refresh would format an earlier result.
        if (m_bonusLabel != nullptr)
            m_bonusTemplate = m_bonusLabel->getText();
    }
    fill(trophyNamed(m_trophyName));
}

void gcPagesItem_Trophy::refresh()
{
    if (!m_trophyName.empty())
        fill(trophyNamed(m_trophyName));
}

void gcPagesItem_Trophy::fill(KES::G_TROPHY* trophy)
{
    // A name that no trophy has keeps what the pages file shows.
    if (m_gui == nullptr || trophy == nullptr)
        return;
    showPicture(m_image, trophy->isAchieved() ? trophy->getImageOpen() : trophy->getImageClose());
    if (m_nameLabel != nullptr)
        m_nameLabel->setText(localizedText(trophy->name));
    if (m_descriptionLabel != nullptr)
        m_descriptionLabel->setText(localizedText(trophy->desc));
    if (m_bonusLabel != nullptr)
    {
        std::wstring bonus;
        formatWString(bonus, m_bonusTemplate, trophy->bonus);
        m_bonusLabel->setText(bonus);
    }
}

// Window ---------------------------------------------------------------------

KCWindowCreator gcWindow_Trophy::registerType(const std::string& name)
{
    return registerWindowCreator(name, &createTrophyWindow);
}

gcWindow_Trophy::gcWindow_Trophy()
{
    // Must come before onLoad reads the pages file, as the cells are made by this window's
    // createItem.
    m_pages.setDelegate(this);
}

gcWindow_Trophy::~gcWindow_Trophy()
{
    // The pages are a member: the window's event objects must not delete them.
    if (m_pagesAdded)
        removeEventObject(&m_pages);
}

KCPagesItem* gcWindow_Trophy::createItem(const pugi::xml_node& node, int index)
{
    return new gcPagesItem_Trophy(node, index, gGameContext::getStringTable());
}

void gcWindow_Trophy::onPageChanged(int page)
{
    updateArrows();
    if (m_dots)
        m_dots->setCurrentPage(page);
}

void gcWindow_Trophy::onLoad(const pugi::xml_node& element)
{
    const pugi::xml_node pages = element.child("gPages");
    if (!pages)
        return;
    m_pages.loadFromFile(pages.attribute("file").as_string());
    attachPagesToWindow(*this, m_pages, pages, m_pagesAdded);
}

void gcWindow_Trophy::onGuiLoaded(const pugi::xml_node&)
{
    const bool mobile = gGameContext::isMobilePlatform();
    // Swipe and arrows exclude each other: where swipe is on, both arrows are hidden and disabled,
    // and updateArrows leaves them alone.
    m_pages.setSwipeEnabled(mobile);
    for (int id : {kPrevious, kNext})
        if (KES::KC_GUI_OBJECT* arrow = m_guiRoot->findById(id))
        {
            arrow->setVisible(!mobile);
            arrow->setEnabled(!mobile);
        }
}

void gcWindow_Trophy::onSettings(const pugi::xml_node& element)
{
    // The dots take their page count from the pages at this point, so the pages must be loaded
    // before the settings are read.
    m_dots = makeSettingsPageDots(*this, m_pages, element);
}

void gcWindow_Trophy::updateArrows()
{
    if (m_pages.isSwipeEnabled())
        return;
    setArrow(dynamic_cast<KES::KC_GUI_BUTTON5*>(m_guiRoot->findById(kNext)), m_pages.hasNextPage());
    setArrow(dynamic_cast<KES::KC_GUI_BUTTON5*>(m_guiRoot->findById(kPrevious)), m_pages.hasPreviousPage());
}

void gcWindow_Trophy::onShowBegin()
{
    // A show need not follow a page change, so the arrows are not left to onPageChanged alone.
    updateArrows();
    m_pages.refreshItems();
}

void gcWindow_Trophy::refresh()
{
    m_pages.refreshItems();
}

void gcWindow_Trophy::onOpen()
{
    // The pages load with the window's event objects.
    if (m_dots)
        m_dots->loadResources();
}

void gcWindow_Trophy::onClose()
{
    // The dots object itself stays, so a later onOpen can load its resources again.
    if (m_dots)
        m_dots->releaseResources();
}

void gcWindow_Trophy::draw()
{
    KCWindow::draw();
    if (m_dots)
        m_dots->draw();
}

void gcWindow_Trophy::onButton(int widgetId)
{
    switch (widgetId)
    {
    case kPrevious:
        m_pages.previousPage();
        return;
    case kNext:
        m_pages.nextPage();
        return;
    case kClose:
        // Only hides; the way back to the main menu is in onHidden, so it does not depend on this
        // button.
        hideScreen(m_name);
        return;
    default:
        return;
    }
}

void gcWindow_Trophy::onHidden()
{
    returnToMainMenu(nullptr);
}

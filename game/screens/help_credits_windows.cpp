#include "game/screens/help_credits_windows.h"

#include <pugixml.hpp>

#include "engine/gui/gui_root.h"
#include "engine/gui/page_number.h"
#include "game/logic/game_context.h"
#include "game/screens/screen_factory.h"
#include "game/screens/window_pages.h"

SG_WINDOW_HELP::~SG_WINDOW_HELP()
{
    // The pages are a member: the window's event objects must not delete them.
    if (m_pagesAdded)
        removeEventObject(&m_pages);
}

void SG_WINDOW_HELP::onLoad(const pugi::xml_node& element)
{
    const pugi::xml_node pages = element.child("gPages");
    if (!pages)
        return;
    m_pages.loadFromXml(pages, gGameContext::getStringTable());
    if (const pugi::xml_attribute gui = pages.attribute("gui"))
    {
        m_hasPageNumber = true;
        m_pageNumberId = gui.as_int();
    }
    attachPagesToWindow(*this, m_pages, pages, m_pagesAdded);
}

void SG_WINDOW_HELP::onGuiLoaded(const pugi::xml_node&)
{
    setVisible(kBack, false);
    if (m_hasPageNumber)
        m_pages.setPageNumberWidget(dynamic_cast<KCGUI_PageNumber*>(m_guiRoot->findById(m_pageNumberId)));
}

void SG_WINDOW_HELP::setVisible(int widgetId, bool visible)
{
    // A hidden button must not take the pointer either: it would answer
    // presses where nothing shows, and its leave report would end the
    // pointer pass before the button under it is reached.
    showButton(m_guiRoot, widgetId, visible);
}

void SG_WINDOW_HELP::onButton(int widgetId)
{
    switch (widgetId)
    {
    case kClose:
        hideScreen(m_name);
        return;
    case kBack:
        m_pages.previousPage();
        setVisible(kBack, false);
        setVisible(kNext, true);
        return;
    case kNext:
        m_pages.nextPage();
        setVisible(kBack, true);
        setVisible(kNext, false);
        return;
    default:
        return;
    }
}

void SG_WINDOW_CREDITS::onButton(int widgetId)
{
    if (widgetId == kClose)
        hideScreen(m_name);
}

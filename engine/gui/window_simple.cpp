/*
 * Turns the blank-separated ids of the settings element into a set, and hides the window through
 * its manager when onButton receives one of them.
 */
#include "engine/gui/window_simple.h"

#include <pugixml.hpp>

#include "engine/core/text.h"
#include "engine/gui/window_manager.h"

void KCWindow_Simple::onSettings(const pugi::xml_node& element)
{
    for (const std::string& id : splitString(element.attribute("hide_buttons").as_string(), ' '))
        if (!id.empty())
            m_hideButtons.insert(stringToInt(id));
}

void KCWindow_Simple::onButton(int widgetId)
{
    if (m_manager && m_hideButtons.count(widgetId) != 0)
        m_manager->hide(m_name);
}

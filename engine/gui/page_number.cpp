/*
 * Shows the position in a paged list as dots and turns pages through two buttons. The page count
 * and current page live in m_dots alone; updateButtons() derives the button states from them and
 * runs after this class changes either. A click found in the release pass moves the dots, then
 * sets the buttons, then runs the callback. To its holder the widget reports its own m_event in
 * place of the button's.
 */
#include "engine/gui/page_number.h"

#include <pugixml.hpp>

#include "engine/gui/button.h"
#include "engine/gui/widget_xml.h"

using KES::KC_GUI_BUTTON5;
using KES::KS_GUI_EVENT;

namespace
{

// A missing element gives null, so either button may be absent and the methods below test each
// one.
KC_GUI_BUTTON5* buttonFromXml(const pugi::xml_node& element, KES::KS_TRANSFORM3* parent)
{
    if (!element)
        return nullptr;
    auto* button =
        new KC_GUI_BUTTON5(element.attribute("ID").as_int(), element.attribute("TEXTURE").as_string());
    if (const pugi::xml_node transform = element.child("TRANSFORM"))
        button->getTransform()->setFromText(transform.text().as_string());
    button->getTransform()->parent = parent;
    return button;
}

} // namespace

KCGUI_PageNumber::KCGUI_PageNumber(const pugi::xml_node& element)
    : KC_GUI_OBJECT(element.attribute("ID").as_int())
{
    if (const pugi::xml_attribute draw = element.attribute("DRAW_PAGINATION"))
        m_drawPagination = draw.as_bool();
    m_dots.setTexture(element.attribute("FILE").as_string());
    m_dots.setParentTransform(m_transform);
    if (const pugi::xml_node buttons = element.child("BUTTONS"))
    {
        const pugi::xml_node first =
            buttons.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
        m_previous = buttonFromXml(first, m_transform);
        if (first)
            m_next = buttonFromXml(first.next_sibling(), m_transform);
    }
    // The page count is still 0 here, so both buttons start disabled.
    updateButtons();
}

KCGUI_PageNumber::~KCGUI_PageNumber()
{
    // Deleted here, while m_transform, the parent of their transforms, still exists.
    delete m_previous;
    delete m_next;
}

void KCGUI_PageNumber::setCallback(void* user, PageCallback callback)
{
    m_callbackUser = user;
    m_callback = callback;
}

void KCGUI_PageNumber::setPageCount(int count)
{
    m_dots.setPageCount(count);
    updateButtons();
}

void KCGUI_PageNumber::setCurrentPage(int page)
{
    m_dots.setCurrentPage(page);
    updateButtons();
}

void KCGUI_PageNumber::updateButtons()
{
    const int page = m_dots.getCurrentPage();
    if (m_next)
    {
        // Pages count from 0: on page 2 of 3, 2 + 1 >= 3 disables the button. A count of 0
        // disables it as well.
        if (page + 1 >= m_dots.getPageCount())
            m_next->setDisabledState();
        else
            m_next->setNormalState();
        // The pointer pass follows the state change so that the button can respond to a pointer
        // already resting on it.
        m_next->pointerMoveTree();
    }
    if (m_previous)
    {
        if (page == 0)
            m_previous->setDisabledState();
        else
            m_previous->setNormalState();
        m_previous->pointerMoveTree();
    }
}

KS_GUI_EVENT* KCGUI_PageNumber::onPress()
{
    // The next button gets the pass only when the previous one reports nothing.
    KS_GUI_EVENT* hit = m_previous ? m_previous->pressTree() : nullptr;
    if (!hit && m_next)
        hit = m_next->pressTree();
    return hit ? &m_event : nullptr;
}

KS_GUI_EVENT* KCGUI_PageNumber::onPointerMove()
{
    KS_GUI_EVENT* hit = m_previous ? m_previous->pointerMoveTree() : nullptr;
    if (!hit && m_next)
        hit = m_next->pointerMoveTree();
    return hit ? &m_event : nullptr;
}

KS_GUI_EVENT* KCGUI_PageNumber::update()
{
    KS_GUI_EVENT* hit = m_previous ? m_previous->updateTree() : nullptr;
    if (!hit && m_next)
        hit = m_next->updateTree();
    return hit ? &m_event : nullptr;
}

KS_GUI_EVENT* KCGUI_PageNumber::onRelease()
{
    KS_GUI_EVENT* hit = m_previous ? m_previous->releaseTree() : nullptr;
    // An event other than a click from the previous button still lets the next button have its
    // turn.
    if (hit && hit->code == KES::kGuiEventClicked)
        m_dots.previousPage();
    else
    {
        hit = m_next ? m_next->releaseTree() : nullptr;
        if (!hit || hit->code != KES::kGuiEventClicked)
            return nullptr;
        m_dots.nextPage();
    }
    updateButtons();
    // Runs last, because a callback such as KCPages::onIndicatorTurned() reads getCurrentPage()
    // and must find the new page.
    if (m_callback)
        m_callback(m_callbackUser);
    return &m_event;
}

void KCGUI_PageNumber::draw()
{
    if (!m_visible)
        return;
    // The flag leaves out the dots only; the buttons still draw and turn pages.
    if (m_drawPagination)
        m_dots.draw();
    if (m_previous)
        m_previous->drawTree();
    if (m_next)
        m_next->drawTree();
}

void KCGUI_PageNumber::loadResources()
{
    m_dots.loadResources();
    if (m_previous)
        m_previous->loadResourcesTree();
    if (m_next)
        m_next->loadResourcesTree();
    updateButtons();
}

void KCGUI_PageNumber::releaseResources()
{
    m_dots.releaseResources();
    if (m_previous)
        m_previous->releaseResourcesTree();
    if (m_next)
        m_next->releaseResourcesTree();
}

void KCGUI_PageNumber::setAlpha(float alpha)
{
    if (m_previous)
        m_previous->setAlphaTree(alpha);
    if (m_next)
        m_next->setAlphaTree(alpha);
}

KES::KC_GUI_OBJECT* createPageNumberFromXml(const pugi::xml_node& element)
{
    if (!element.attribute("ID"))
        return nullptr;
    auto* widget = new KCGUI_PageNumber(element);
    applyCommonWidgetAttributes(widget, element);
    return widget;
}

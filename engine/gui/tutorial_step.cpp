/*
 * Builds one tutorial step from its XML element and answers the sequence's questions about it. The
 * constructor reads the event names, the element lists and the widgets once; afterwards pointer,
 * update, draw and resource calls go straight to the step's own widget root. Press and move report
 * any widget hit, while release reports only the skip button.
 */
#include "engine/gui/tutorial_step.h"

#include <algorithm>

#include <pugixml.hpp>

#include "engine/core/text.h"
#include "engine/gui/gui_object.h"
#include "engine/gui/widget_xml.h"

namespace
{
std::vector<std::string> childAttributes(const pugi::xml_node& list, const char* attribute)
{
    std::vector<std::string> values;
    // A missing list element is a null node without children, so the result is empty. A child
    // lacking the attribute still adds an empty string.
    for (pugi::xml_node child : list.children())
        if (child.type() == pugi::node_element)
            values.push_back(child.attribute(attribute).as_string());
    return values;
}
} // namespace

KCTutorialStep::KCTutorialStep(int index, const pugi::xml_node& element, const KCStringTable* strings)
    : m_openEvent(element.attribute("open").as_string()),
      m_completeEvent(element.attribute("compleat").as_string()), m_index(index),
      m_checkpoint(element.attribute("checkpoint").as_bool(false))
{
    // Empty names are dropped, so a missing "hide" attribute cannot make an empty event name match
    // in isHideEvent.
    for (const std::string& name : splitString(element.attribute("hide").as_string(), '|'))
        if (!name.empty())
            m_hideEvents.push_back(name);
    m_enabledElements = childAttributes(element.child("enabled_elements"), "name");
    m_disableList = childAttributes(element.child("disable_gui"), "value");
    m_hideList = childAttributes(element.child("hide_gui"), "value");
    if (pugi::xml_node gui = element.child("GUI"))
    {
        loadGuiFromXml(&m_gui, gui);
        // Labels can be translated only after the widgets exist, hence after loading.
        if (strings)
            localizeGui(m_gui.getRoot(), strings);
    }
}

bool KCTutorialStep::isHideEvent(const std::string& name) const
{
    return std::find(m_hideEvents.begin(), m_hideEvents.end(), name) != m_hideEvents.end();
}

bool KCTutorialStep::onPress()
{
    return m_gui.press() != nullptr;
}

bool KCTutorialStep::onPointerMove()
{
    return m_gui.pointerMove() != nullptr;
}

bool KCTutorialStep::onRelease()
{
    KES::KS_GUI_EVENT* event = m_gui.release();
    // The null test must come first, because a release may hit no widget.
    return event != nullptr && event->id == kSkipButtonId;
}

void KCTutorialStep::update()
{
    m_gui.update();
}

void KCTutorialStep::draw()
{
    m_gui.draw();
}

void KCTutorialStep::loadResources()
{
    m_gui.loadResources();
}

void KCTutorialStep::releaseResources()
{
    m_gui.releaseResources();
}

#include "game/logic/level_info.h"

#include <pugixml.hpp>

#include "engine/core/text.h"

int gLevelInfo::getSum() const
{
    int sum = 0;
    for (int value : m_values)
        sum += value;
    return sum;
}

bool gLevelInfo::readXml(const pugi::xml_node& element)
{
    if (!element)
        return false;
    if (pugi::xml_attribute open = element.attribute("is_open"))
        m_isOpen = open.as_bool();
    m_values.clear();
    for (pugi::xml_node child = element.child("progress"); child; child = child.next_sibling())
    {
        if (child.type() != pugi::node_element)
            continue;
        m_values.push_back(parseIntC(child.attribute("val").value()));
    }
    return true;
}

void gLevelInfo::writeXml(pugi::xml_node element) const
{
    element.append_attribute("is_open") = m_isOpen;
    for (int value : m_values)
        element.append_child("progress").append_attribute("val") = value;
}

#include "game/screens/window_pages.h"

#include <pugixml.hpp>

#include "engine/gui/pages.h"
#include "engine/gui/window.h"

void attachPagesToWindow(KCWindow& window, KCPages& pages, const pugi::xml_node& element, bool& attached)
{
    pages.setParentTransform(window.getCurrentTransform());
    const pugi::xml_attribute x = element.attribute("pos_x");
    const pugi::xml_attribute y = element.attribute("pos_y");
    if (x && y)
        pages.setPosition(float(x.as_int()), float(y.as_int()));
    if (attached)
        return;
    window.addEventObject(&pages);
    attached = true;
}

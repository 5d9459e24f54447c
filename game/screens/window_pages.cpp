/*
 * Places a window's paged list and its page dots from XML attributes, with the window's current
 * transform as the parent of both.
 */
#include "game/screens/window_pages.h"

#include <pugixml.hpp>

#include "engine/gui/page_dots.h"
#include "engine/gui/pages.h"
#include "engine/gui/window.h"

void attachPagesToWindow(KCWindow& window, KCPages& pages, const pugi::xml_node& element, bool& attached)
{
    pages.setParentTransform(window.getCurrentTransform());
    const pugi::xml_attribute x = element.attribute("pos_x");
    const pugi::xml_attribute y = element.attribute("pos_y");
    // One coordinate alone is ignored. Both are read as whole numbers, so "12.7" places the list
    // at 12.
    if (x && y)
        pages.setPosition(float(x.as_int()), float(y.as_int()));
    // Transform and position are set again on each call, but a second registration would list the
    // same pages twice among the window's event objects.
    if (attached)
        return;
    window.addEventObject(&pages);
    attached = true;
}

std::unique_ptr<KCPageDots> makeSettingsPageDots(KCWindow& window, const KCPages& pages,
                                                 const pugi::xml_node& element)
{
    const pugi::xml_attribute texture = element.attribute("page_number");
    if (!texture)
        return nullptr;
    auto dots = std::make_unique<KCPageDots>(texture.as_string());
    if (const pugi::xml_attribute pos = element.attribute("pos"))
    {
        KES::KS_POINTf at;
        at.setFromText(pos.as_string());
        dots->setPosition(at.x, at.y);
    }
    dots->setParentTransform(window.getCurrentTransform());
    dots->setPageCount(pages.getPageCount());
    return dots;
}

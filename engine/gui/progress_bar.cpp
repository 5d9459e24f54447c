#include "engine/gui/progress_bar.h"

#include <pugixml.hpp>

#include "engine/core/callback.h"

namespace KES
{

void KC_BASEPROGRESS::setPercent(float percent)
{
    float fraction = percent / 100.0f;
    if (!(fraction > 0.0f))
        fraction = 0.0f;
    else if (fraction > 1.0f)
        fraction = 1.0f;
    m_fraction = fraction;
    m_full = m_fraction >= 1.0f;
    m_value = (m_max - m_min) * m_fraction + m_min;
    refresh();
}

KC_GUI_PROGRESS_BAR::KC_GUI_PROGRESS_BAR() : KC_BASEPROGRESS(-1)
{
    m_typeId = kGuiTypeProgressBar;
    m_bar.setTransform(m_transform);
    m_fill.setTransform(m_transform);
}

KC_GUI_PROGRESS_BAR::~KC_GUI_PROGRESS_BAR()
{
    releaseResources();
}

void KC_GUI_PROGRESS_BAR::loadXml(const pugi::xml_node& element)
{
    m_bar.loadXml(element);
    m_fill.loadXml(element);
    // Loading may give the sprites transforms of their own: they follow the
    // widget.
    m_bar.setTransform(m_transform);
    m_fill.setTransform(m_transform);
    m_event.id = element.attribute("ID").as_int();
}

void KC_GUI_PROGRESS_BAR::loadResources()
{
    m_bar.acquireTexture();
    m_fill.acquireTexture();
    if (m_size.x == -1.0f && m_size.y == -1.0f)
        m_size = KS_POINTf(m_bar.getWidth() * 0.5f, m_bar.getHeight());
    m_bar.setSizeFromPoint(m_size);
    m_bar.setGridFrame(2, 1, 0);
    refresh();
}

void KC_GUI_PROGRESS_BAR::refresh()
{
    m_fill.setSize(m_size.x * m_fraction, m_size.y);
    m_fill.setTexel(0.5f, 0.0f, 0.5f + m_fraction * 0.5f, 1.0f);
    // Pinned at the middle of its left edge, half a bar to the right: the
    // fill starts where the bar starts and grows to the right.
    m_fill.setHotSpot(3, m_size.x * 0.5f, 0.0f);
    if (!m_full)
    {
        m_armed = true;
        return;
    }
    if (m_armed)
    {
        m_armed = false;
        KCCallback::call(m_fullCallback, reinterpret_cast<intptr_t>(this));
    }
}

void KC_GUI_PROGRESS_BAR::draw()
{
    m_bar.drawWithParents();
    m_fill.drawWithParents();
}

void KC_GUI_PROGRESS_BAR::releaseResources()
{
    m_bar.releaseTexture();
    m_fill.releaseTexture();
}

void KC_GUI_PROGRESS_BAR::setAlpha(float alpha)
{
    m_bar.setAlpha(alpha);
    m_fill.setAlpha(alpha);
}

} // namespace KES

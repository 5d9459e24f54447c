/*
 * Wraps one G_ANIMATION as a widget: the element configures it, the widget's transform places it,
 * and size, texture and alpha calls go straight through to it.
 */
#include "engine/gui/image.h"

#include <pugixml.hpp>

#include "engine/graphics/animation.h"
#include "engine/graphics/mesh.h"

namespace KES
{

KC_GUI_IMAGE::KC_GUI_IMAGE(const pugi::xml_node& element)
    : KC_GUI_OBJECT(element.attribute("ID").as_int()), m_animation(new G_ANIMATION())
{
    m_typeId = kGuiTypeImage;
    m_animation->setTransform(m_transform);
    m_animation->loadXml(element);
    // Comes after loadXml so that the attribute has the last word on the hot spot.
    if (const pugi::xml_attribute hotSpot = element.attribute("HOT_SPOT"))
        m_animation->setHotSpot(hotSpotFromName(hotSpot.as_string()), 0.0f, 0.0f);
}

KC_GUI_IMAGE::~KC_GUI_IMAGE()
{
    // The animation draws on this widget's transform, which the base
    // destructor deletes afterwards.
    delete m_animation;
}

KS_GUI_EVENT* KC_GUI_IMAGE::update()
{
    // Advances even while the widget is invisible; the null answer lets the update pass go on to
    // other widgets.
    m_animation->update();
    return nullptr;
}

void KC_GUI_IMAGE::draw()
{
    if (m_visible)
        m_animation->drawWithParents();
}

float KC_GUI_IMAGE::getWidth()
{
    return m_animation->getWidth();
}
float KC_GUI_IMAGE::getHeight()
{
    return m_animation->getHeight();
}
KS_TEXTURE* KC_GUI_IMAGE::getTexture()
{
    return m_animation->getTexture();
}

void KC_GUI_IMAGE::loadResources()
{
    m_animation->acquireTexture();
    // Puts the widget's remembered alpha back on the animation after each load.
    setAlpha(m_alpha);
}

void KC_GUI_IMAGE::releaseResources()
{
    m_animation->releaseTexture();
}
void KC_GUI_IMAGE::setAlpha(float alpha)
{
    m_animation->setAlpha(alpha);
}
const std::string& KC_GUI_IMAGE::getTextureName() const
{
    return m_animation->getTextureName();
}
void KC_GUI_IMAGE::setTexture(const std::string& name)
{
    m_animation->setTextureName(name);
}

} // namespace KES

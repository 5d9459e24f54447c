/*
 * Builds a radio list out of page items that each carry an optional check box. An item forwards
 * loading, drawing and pointer input to its box and reports a release as handled only if the box
 * changed state. The list answers a click by checking that item's box and unchecking the others,
 * and remembers the item as the selection.
 */
#include "game/screens/options_pages.h"

#include <pugixml.hpp>

#include "engine/graphics/mesh.h"
#include "engine/gui/checkbox.h"
#include "engine/gui/engine_object.h"

// Items ----------------------------------------------------------------------

gOptionsPagesItem::gOptionsPagesItem(const pugi::xml_node& element, int index)
    : KCPagesItem(element, index, nullptr)
{
    if (const pugi::xml_attribute strip = element.attribute("checkbox"))
    {
        m_checkBox = new KES::KC_GUI_CHECKBOX5(index, strip.as_string());
        // The box follows the item's transform, so it moves along when the list places or scrolls
        // its items.
        m_checkBox->getTransform()->parent = &m_transform;
    }
}

gOptionsPagesItem::~gOptionsPagesItem()
{
    // The item owns its box; getCheckBox only lends the pointer.
    delete m_checkBox;
}

void gOptionsPagesItem::loadResources()
{
    KCPagesItem::loadResources();
    if (m_checkBox)
        m_checkBox->loadResourcesTree();
}

void gOptionsPagesItem::releaseResources()
{
    KCPagesItem::releaseResources();
    if (m_checkBox)
        m_checkBox->releaseResourcesTree();
}

void gOptionsPagesItem::draw()
{
    if (m_checkBox && m_checkBox->isLoaded())
        m_checkBox->drawTree();
}

void gOptionsPagesItem::update()
{
    if (m_checkBox)
        m_checkBox->updateTree();
}

int gOptionsPagesItem::onPress(int)
{
    if (!m_checkBox || !m_checkBox->isLoaded())
        return 0;
    return m_checkBox->pressTree() ? KES::RESULT_HANDLED : 0;
}

int gOptionsPagesItem::onPointerMove()
{
    if (!m_checkBox || !m_checkBox->isLoaded())
        return 0;
    return m_checkBox->pointerMoveTree() ? KES::RESULT_HANDLED : 0;
}

int gOptionsPagesItem::onRelease(int)
{
    if (!m_checkBox || !m_checkBox->isLoaded())
        return 0;
    // The state is compared across the release, so letting go without toggling the box returns 0
    // and does not count as a choice.
    const bool before = m_checkBox->isChecked();
    m_checkBox->releaseTree();
    return m_checkBox->isChecked() != before ? KES::RESULT_HANDLED : 0;
}

int gOptionsPagesItem::handleMessage(int message, float x, float y, float z, intptr_t data)
{
    switch (message)
    {
    case KES::MSG_WIDTH:
        // Without a box or a loaded quad the cell size is 0; a fractional size is cut, so 63.5
        // answers 63.
        return m_checkBox && m_checkBox->getQuad() ? int(m_checkBox->getQuad()->getWidth()) : 0;
    case KES::MSG_HEIGHT:
        return m_checkBox && m_checkBox->getQuad() ? int(m_checkBox->getQuad()->getHeight()) : 0;
    default:
        return KCPagesItem::handleMessage(message, x, y, z, data);
    }
}

// Pages ----------------------------------------------------------------------

KCPagesItem* gOptionsPages::createItem(const pugi::xml_node& node, int index)
{
    return new gOptionsPagesItem(node, index);
}

void gOptionsPages::checkOnly(KCPagesItem* item)
{
    // All items are visited, not just the old selection, so stray checks are cleared too. An item
    // without a box is skipped here but can still become m_selected.
    for (KCPagesItem* each : m_items)
        if (auto* option = dynamic_cast<gOptionsPagesItem*>(each))
            if (KES::KC_GUI_CHECKBOX5* box = option->getCheckBox())
                box->setChecked(each == item, true);
    m_selected = item;
}

void gOptionsPages::onItemClicked(KCPagesItem* item)
{
    // A click on the checked box unchecked it for a moment: it is checked
    // again here, so one choice always stays.
    checkOnly(item);
}

void gOptionsPages::selectById(int id)
{
    // The id is a position in m_items: with three items 0 to 2 are taken, while -1, 3 or
    // kNoSelection leave the present choice standing. getSelectedId answers the item's own index,
    // so a stored id finds the same item again only while index and position agree.
    if (id < 0 || size_t(id) >= m_items.size())
        return;
    checkOnly(m_items[size_t(id)]);
}

int gOptionsPages::getSelectedId() const
{
    return m_selected ? m_selected->getIndex() : kNoSelection;
}

void gOptionsPages::draw()
{
    KCPages::draw();
    // The message goes to the items of all pages; handleMessage answers just the two size messages
    // itself and hands this one to the base class.
    for (KCPagesItem* item : m_items)
        item->handleMessage(KES::MSG_DRAW, 0, 0, 0, 0);
}
